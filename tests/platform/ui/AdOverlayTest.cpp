// The test-ad overlay: a full-screen dark panel under its card and the close
// control where the ad service says it is (normalised, origin top-left).
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/ui/Image.h"

using namespace up;

namespace {

TEST(AdOverlay, CoversTheScreenAndPlacesTheCloseControl) {
    test::UITestScene ui;  // sets the content folder for the font and sprites
    AdOverlayView view;
    view.visible = true;
    view.secondsLeft = 2.2f;
    view.closeRect = {0.8f, 0.05f, 0.1f, 0.05f};  // 54 x 48 pixels near the top-right
    UIDrawList l;
    UISystem::BuildAdOverlay(view, {540, 960}, l);
    ASSERT_GE(l.vertices.size(), 4u);
    // First: the dark panel over everything.
    EXPECT_EQ(l.vertices[0].position, Vector2(0, 0));
    EXPECT_EQ(l.vertices[2].position, Vector2(540, 960));
    EXPECT_LT(l.vertices[0].color.r, 0.2f);
    EXPECT_GT(l.vertices[0].color.a, 0.85f);
    // Something is drawn inside the close rect: x 432..486, y (from the bottom) 864..912.
    int inside = 0;
    for (size_t i = 4; i < l.vertices.size(); ++i) {
        Vector2 p = l.vertices[i].position;
        inside += p.x >= 432 && p.x <= 486 && p.y >= 864 && p.y <= 912;
    }
    EXPECT_GE(inside, 4);

    UIDrawList hidden;
    view.visible = false;
    UISystem::BuildAdOverlay(view, {540, 960}, hidden);
    EXPECT_TRUE(hidden.vertices.empty());
}

TEST(AdOverlay, BlocksPointerEventsToTheInterfaceBelow) {
    test::UITestScene ui;
    GameObject* b = ui.Element("Button", nullptr, {.5f, .5f}, {400, 400});
    b->AddComponent<Image>();
    AdOverlayView view;
    view.visible = true;
    UISystem::SetAdOverlay(view);
    UIPointerState p;
    p.position = {270, 480};
    p.present = true;
    UISystem::Update(ui.scene, p, ui.screen);
    EXPECT_TRUE(UISystem::IsPointerOverUI());
    view.visible = false;
    UISystem::SetAdOverlay(view);
    p.position = {5, 5};
    UISystem::Update(ui.scene, p, ui.screen);
    EXPECT_FALSE(UISystem::IsPointerOverUI());
}

}  // namespace
