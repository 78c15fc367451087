// The HUD laid out on the screens players hold: a 9:16 window, a 9:19.5
// phone with a notch and a home bar, a 9:20 phone and a landscape window.
// In the menu, in the run and on the final screen every key element lies
// whole inside the safe area and no two of them overlap.
#include "tests/game/flow/ShellFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/economy/Button.h"
#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopGenerator.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/LeaderBoard.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

struct ScreenCase {
    const char* name;
    int w, h;
    float safeTop, safeBottom;  // pixels
};
const ScreenCase kScreens[] = {
    {"540x960", 540, 960, 0, 0},
    {"720x1560 with insets 80,60", 720, 1560, 80, 60},
    {"1080x2400", 1080, 2400, 0, 0},
    {"960x540", 960, 540, 0, 0},
};

struct Element {
    std::string name;
    Rect rect;  // screen pixels, origin bottom-left
};

Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}
std::string Describe(const Element& e) {
    auto n = [](float v) { return std::to_string(int(std::lround(v))); };
    const Rect& r = e.rect;
    return e.name + " [" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + "]";
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
Rect ScreenRectOf(const GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}
// A currency pill as the player sees it: the pill and the icon standing over its end.
Rect Pill(const RectTransform& bg) {
    Rect r = bg.screenRect();
    if (Transform* icon = bg.transform().Find("Icon")) r = Union(r, ScreenRectOf(icon->gameObject()));
    return r;
}

class HudLayoutTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A rich player: the pills at the widths a long game reaches.
        store.SetString("OnboardingShown", "True");
        store.SetFloat("Coins", 987654321);
        store.SetInt("Gems", 99999);
    }

    // The elements shown on both screens, then the menu's or the run's own.
    std::vector<Element> SharedElements() const {
        UIManager& ui = *UIManager::instance;
        std::vector<Element> e = {
            {"level label", ui.img_BehindBanner->GetComponent<RectTransform>()->screenRect()},
            {"settings button", ScreenRectOf(*ui.settings)},
            {"coin pill", Pill(*Money::instance->bg_Coins)},
            {"gem pill", Pill(*Money::instance->bg_Gems)},
        };
        const std::vector<Ref<Button>>& row = ShopGenerator::instance->currentRow;
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] && row[i]->gameObject().activeInHierarchy())
                e.push_back({"upgrade button " + std::to_string(i), ScreenRectOf(row[i]->gameObject())});
        return e;
    }
    std::vector<Element> MenuElements() const {
        UIManager& ui = *UIManager::instance;
        std::vector<Element> e = SharedElements();
        e.push_back({"skins button", ScreenRectOf(*ui.menuShopButton)});
        e.push_back({"slide-to-play hint", ScreenRectOf(*ui.slideToPlay)});
        return e;
    }
    std::vector<Element> RunElements() const {
        UIManager& ui = *UIManager::instance;
        std::vector<Element> e = SharedElements();
        // The player's marker rides on the bar: the two are one element.
        e.push_back({"progress bar", Union(ScreenRectOf(*ui.progressBarEnablingParent),
                                           ui.stageProgressIndicator->screenRect())});
        e.push_back({"next-environment icon", ui.previewBG->GetComponent<RectTransform>()->screenRect()});
        e.push_back({"mile count", ui.txt_MileCount->GetComponent<RectTransform>()->screenRect()});
        e.push_back({"speed readout", Speed::instance->txt_Speed->GetComponent<RectTransform>()->screenRect()});
        return e;
    }

    static void ExpectLaidOut(const std::vector<Element>& elements, const std::string& where) {
        const SafeRect safe = Screen::safeArea();
        constexpr float kTol = 0.5f;  // pixels of rounding
        for (const Element& el : elements) {
            const Rect& r = el.rect;
            EXPECT_GT(r.width, 0) << where << ": " << el.name << " has no size";
            EXPECT_TRUE(r.x >= safe.x - kTol && r.x + r.width <= safe.x + safe.width + kTol && r.y >= safe.y - kTol &&
                        r.y + r.height <= safe.y + safe.height + kTol)
                << where << ": " << Describe(el) << " leaves the safe area "
                << Describe({"", {safe.x, safe.y, safe.width, safe.height}});
        }
        for (size_t i = 0; i < elements.size(); ++i)
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(Overlap(elements[i].rect, elements[j].rect))
                    << where << ": " << Describe(elements[i]) << " overlaps " << Describe(elements[j]);
    }
};

TEST_F(HudLayoutTest, MenuFitsTheSafeAreaWithoutOverlaps) {
    for (const ScreenCase& sc : kScreens) {
        SetScreen(sc.w, sc.h, sc.safeTop, sc.safeBottom);
        if (!UIManager::instance) StartInMenu();
        Frame();
        ASSERT_TRUE(UIManager::instance->MenuActive());
        ExpectLaidOut(MenuElements(), std::string("menu at ") + sc.name);
    }
}

TEST_F(HudLayoutTest, RunFitsTheSafeAreaWithoutOverlapsWithTheRiderAtEitherSide) {
    StartInMenu();
    Manager::instance->StartGame();
    Run(0.5f);  // the unlock button's swell on appearing has settled
    ASSERT_FALSE(UIManager::instance->MenuActive());
    Vehicle& vehicle = *Movement::instance->currentVehicle;
    for (const ScreenCase& sc : kScreens) {
        SetScreen(sc.w, sc.h, sc.safeTop, sc.safeBottom);
        for (float x : {-vehicle.xRange, vehicle.xRange}) {
            // The bar full: the player's marker at its end, next to the next environment's icon.
            vehicle.transform().SetLocalPosition({x, 0, 0});
            Frame();
            UIManager::instance->UpdateLevelProgressBar(1, 1.27f, 2.46f);
            ASSERT_TRUE(Speed::instance->txt_Speed->enabled()) << "the road moves: the readout shows";
            ExpectLaidOut(RunElements(), std::string("run at ") + sc.name + ", rider at x " + std::to_string(x));
        }
    }
}

// The skin shop over the menu: the currency pills and the level label above a
// grid of twelve tiles and the row of Back, Random and video buttons.
TEST_F(HudLayoutTest, SkinShopFitsTheSafeAreaWithoutOverlaps) {
    store.SetString("OnboardingShown", "True");
    BuildGame();
    Spawn("SkinShopPrefab");
    Frame();
    Shop::instance->ShopOpen();
    Run(0.5f);
    UIManager& ui = *UIManager::instance;
    Transform& safe = *Shop::instance->shopScreen->transform().Find("Safe");
    for (const ScreenCase& sc : kScreens) {
        SetScreen(sc.w, sc.h, sc.safeTop, sc.safeBottom);
        Frame();
        std::vector<Element> e = {
            {"level label", ui.img_BehindBanner->GetComponent<RectTransform>()->screenRect()},
            {"coin pill", Pill(*Money::instance->bg_Coins)},
            {"gem pill", Pill(*Money::instance->bg_Gems)},
        };
        for (const char* group : {"Grid", "Buttons"})
            for (Transform* child : safe.Find(group)->children())
                if (child->gameObject().activeInHierarchy())
                    e.push_back({child->gameObject().name, ScreenRectOf(child->gameObject())});
        ASSERT_EQ(e.size(), 3u + 12u + 3u) << "the pills, the label, twelve tiles and three buttons";
        ExpectLaidOut(e, std::string("skin shop at ") + sc.name);
    }
}

// The final screen's parts, top to bottom: the header, the rewards card, the
// leaderboard, the gauge with its video button, and "No Thanks".
TEST_F(HudLayoutTest, FinalScreenFitsTheSafeAreaWithoutOverlaps) {
    StartInMenu();
    GameObject* end = Spawn("EndOfLevelPrefab");
    Frame();
    EndOfLevel& eol = *end->GetComponent<EndOfLevel>();
    eol.EnableFinalScreen();
    Run(1.5f);  // popped in, the board's rows in place
    Transform& panel = *eol.anim_EOLScreen->transform().Find("Panel");
    auto part = [&](const char* path) { return ScreenRectOf(panel.Find(path)->gameObject()); };
    for (const ScreenCase& sc : kScreens) {
        SetScreen(sc.w, sc.h, sc.safeTop, sc.safeBottom);
        Frame();
        ExpectLaidOut({{"header", eol.txt_Header->GetComponent<RectTransform>()->screenRect()},
                       {"rewards card", part("Rewards")},
                       {"leaderboard", ScreenRectOf(*LeaderBoard::instance->leaderboardParent)},
                       {"gauge", ScreenRectOf(*eol.tachoOverlay)},
                       {"video button", ScreenRectOf(*eol.buttonOverlay)},
                       {"no thanks", part("NoThanks")}},
                      std::string("final screen at ") + sc.name);
    }
}

}  // namespace
}  // namespace up::test
