// Layout rectangles: anchors, pivot, stretch, offsets, the canvas scaler and
// recomputation when something above changes.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/input/Screen.h"

using namespace up;

namespace {

void ExpectRect(const Rect& r, Rect want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

TEST(RectLayout, AnchorsPivotAndStretchTable) {
    // Parent: 400 x 200 around a centred pivot.
    const Rect parent{-200, -100, 400, 200};
    struct Case {
        const char* name;
        Vector2 aMin, aMax, pivot, sizeDelta, pos;
        Rect rect;       // local rect around the pivot
        Vector2 at;      // pivot position in the parent's local units
    };
    const Case cases[] = {
        {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
        {"moved by anchored position", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {30, -10}, {-50, -25, 100, 50}, {30, -10}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {10, -10}, {0, -40, 80, 40}, {-190, 90}},
        {"bottom-right corner, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {0, 0}, {-80, 0, 80, 40}, {200, -100}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        {"stretch inset 20 all round", {0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0}, {-180, -80, 360, 160}, {0, 0}},
        {"horizontal stretch along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 60}, {0, 0}, {-200, -60, 400, 60}, {0, 100}},
        {"anchors spanning the right half", {.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 200, 200}, {0, -100}},
        {"stretched, pivot off centre", {0, 0}, {1, 1}, {.25f, .75f}, {0, 0}, {0, 0}, {-100, -150, 400, 200}, {-100, 50}},
    };
    for (const Case& c : cases) {
        ExpectRect(RectTransform::ComputeRect(parent, c.aMin, c.aMax, c.pivot, c.sizeDelta), c.rect, c.name);
        Vector2 at = RectTransform::ComputePivotPosition(parent, c.aMin, c.aMax, c.pivot, c.pos);
        EXPECT_NEAR(at.x, c.at.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, c.at.y, 1e-3f) << c.name;
    }
}

TEST(RectLayout, ScaleFactorTable) {
    using M = ScreenMatchMode;
    struct Case { Vector2 screen; float match; M mode; float want; };
    const Case cases[] = {
        {{1080, 1920}, 1, M::MatchWidthOrHeight, 1.0f},
        {{540, 960}, 1, M::MatchWidthOrHeight, 0.5f},
        {{1440, 2560}, 1, M::MatchWidthOrHeight, 1.3333333f},
        {{1080, 2400}, 1, M::MatchWidthOrHeight, 1.25f},   // a tall phone matches its height
        {{1080, 2400}, 0, M::MatchWidthOrHeight, 1.0f},    // ... or its width
        {{2160, 1920}, 0.5f, M::MatchWidthOrHeight, 1.4142135f},  // log blend: sqrt(2 * 1)
        {{0, 0}, 1, M::MatchWidthOrHeight, 1.0f},          // no screen yet: safe value
        // Expand fits the whole reference: the narrower ratio wins, whatever the match.
        {{1080, 2400}, 1, M::Expand, 1.0f},       // tall phone: the width
        {{720, 1560}, 1, M::Expand, 0.6666667f},
        {{540, 960}, 0, M::Expand, 0.5f},         // the reference shape: both agree
        {{960, 540}, 0, M::Expand, 0.28125f},     // landscape: the height
        {{0, 0}, 1, M::Expand, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleFactor(c.screen, {1080, 1920}, c.match, c.mode), c.want, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match << " " << ToString(c.mode);
}

TEST(RectLayout, CanvasCoversTheScreenInReferenceUnits) {
    test::UITestScene ui;
    auto* rt = ui.canvasObject->GetComponent<RectTransform>();
    ExpectRect(rt->rect(), {-540, -960, 1080, 1920}, "canvas rect");
    ExpectRect(rt->screenRect(), {0, 0, 540, 960}, "canvas on screen");

    // A wider screen under match-height keeps 1920 units of height.
    Canvas::SetScreenSize({1200, 1920});
    EXPECT_NEAR(rt->rect().width, 1200, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 1920, 1e-3f);
}

TEST(RectLayout, ChildLandsOnScreenThroughScaleAndParents) {
    test::UITestScene ui;
    // A 200x100 panel in the top-right corner, 20 units in from both edges.
    GameObject* panel = ui.Element("Panel", nullptr, {1, 1}, {200, 100}, {-20, -20});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->pivot = {1, 1};
    ExpectRect(prt->screenRect(), {(1080 - 220) * 0.5f, (1920 - 120) * 0.5f, 100, 50}, "panel");

    // A child stretched over the panel's lower half, scaled 2x about its own pivot.
    GameObject* child = ui.scene.CreateGameObject("Half", &panel->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 0.5f};
    crt->sizeDelta = {0, 0};
    ExpectRect(crt->screenRect(), {430, 900, 100, 25}, "lower half");
    child->transform().SetLocalScale({2, 2, 1});
    ExpectRect(crt->screenRect(), {380, 887.5f, 200, 50}, "scaled about its centre");

    // Local <-> screen round trip.
    Vector2 px = crt->LocalToScreen({10, 5});
    Vector2 back = crt->ScreenToLocal(px);
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 5, 1e-3f);
}

TEST(RectLayout, ChildFollowsWhenOnlyTheParentsSizeChanges) {
    test::UITestScene ui;
    GameObject* panel = ui.Element("Panel", nullptr, {.5f, .5f}, {400, 400});
    GameObject* child = ui.scene.CreateGameObject("Fill", &panel->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    EXPECT_NEAR(crt->rect().width, 400, 1e-3f);
    uint64_t serial = crt->layoutSerial();
    EXPECT_EQ(crt->layoutSerial(), serial) << "nothing changed: no new layout";

    panel->GetComponent<RectTransform>()->sizeDelta = {600, 400};  // a plain field: no Transform change
    EXPECT_NEAR(crt->rect().width, 600, 1e-3f);
    EXPECT_NE(crt->layoutSerial(), serial);
}

TEST(RectLayout, OffsetsMoveOneEdgeEach) {
    test::UITestScene ui;
    GameObject* go = ui.scene.CreateGameObject("Band", &ui.canvasObject->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    // Inset by a 96-unit bottom band and a 120-unit top band, as a safe area does.
    rt->SetOffsetMin({rt->offsetMin().x, 96});
    rt->SetOffsetMax({rt->offsetMax().x, -120});
    EXPECT_NEAR(rt->offsetMin().y, 96, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().y, -120, 1e-3f);
    EXPECT_NEAR(rt->offsetMin().x, 0, 1e-3f);
    Rect s = rt->screenRect();  // half a pixel per unit
    EXPECT_NEAR(s.y, 48, 1e-3f);
    EXPECT_NEAR(s.y + s.height, 960 - 60, 1e-3f);
    EXPECT_NEAR(s.width, 540, 1e-3f);
}

TEST(RectLayout, SafeAreaInsetsInUnits) {
    // A 100-pixel bottom bar on a 2000-pixel screen with a 1920-unit reference is 96 units.
    Vector2 in = UISystem::SafeAreaInsetsUnits({0, 100, 1000, 1850}, {1000, 2000}, 2000.0f / 1920.0f);
    EXPECT_NEAR(in.x, 96, 1e-3f);
    EXPECT_NEAR(in.y, 48, 1e-3f);
}

TEST(RectLayout, SafeAreaComesFromTheScreen) {
    Screen::Reset();
    Screen::SetSafeAreaInsets(100, 50);  // top, bottom (the --safe-area option)
    EXPECT_EQ(UISystem::SafeArea(), (Rect{0, 50, 540, 810}));
    Vector2 in = UISystem::SafeAreaInsetsUnits(UISystem::SafeArea(), {540, 960}, 0.5f);
    EXPECT_NEAR(in.x, 100, 1e-3f);
    EXPECT_NEAR(in.y, 200, 1e-3f);
    Screen::Reset();
}

TEST(RectLayout, AnchoredPositionIsTheTransformsLocalPosition) {
    test::UITestScene ui;
    GameObject* go = ui.Element("Popup", nullptr, {.5f, .5f}, {100, 40});
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchoredPosition3D({0, 0, 0});
    rt->SetAnchoredPosition({0, 50});
    EXPECT_EQ(go->transform().localPosition(), Vector3(0, 50, 0));
    Rect s = rt->screenRect();
    EXPECT_NEAR(s.center().x, 270, 1e-3f);
    EXPECT_NEAR(s.center().y, 480 + 25, 1e-3f) << "50 units above the centre";
}

}  // namespace
