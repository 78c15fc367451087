// The menu's run start: a held finger that moves more than 1 % of the screen
// width or stays down more than 0.5 s starts the run, unless something blocks it.
#include "tests/game/flow/ShellFixture.h"

#include <functional>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/Goal.h"
#include "game/flow/Manager.h"
#include "game/player/Speed.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/core/FloatText.h"

namespace up::test {
namespace {

// Pixels on the 540 x 960 test screen: the road, where no interface element lies.
constexpr float kRoadX = 270, kRoadY = 300;

class RunStartTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store.SetString("OnboardingShown", "True");  // a later launch: the menu shows
    }
    void StartMenu() {
        BuildGame();
        Frame();
        ASSERT_TRUE(UIManager::instance->MenuActive());
        ASSERT_FALSE(World::instance->isMoving);
    }
    bool Started() const { return World::instance->isMoving && !UIManager::instance->MenuActive(); }
};

TEST_F(RunStartTest, AHeldDragOrALongHoldStartsTheRun) {
    struct Case {
        const char* name;
        float moveBy;   // pixels sideways after the press
        float holdFor;  // seconds held in all
        bool starts;
    } cases[] = {
        {"drag of 1.5 % of the width", 8, 0.1f, true},
        {"hold of 0.6 s without moving", 0, 0.6f, true},
        {"drag of 0.75 % released after 0.4 s", 4, 0.4f, false},
    };
    for (const Case& c : cases) {
        InNewScene([&] {
            Pointer::Reset();
            BuildGame();
            Frame();
            ASSERT_TRUE(UIManager::instance->MenuActive()) << c.name;
            Press(kRoadX, kRoadY);
            Frame();
            MoveTo(kRoadX + c.moveBy, kRoadY);
            Run(c.holdFor);
            Release(kRoadX + c.moveBy, kRoadY);
            Run(1.0f);  // nothing more happens after the release
            EXPECT_EQ(Started(), c.starts) << c.name;
        });
    }
}

TEST_F(RunStartTest, NoBlockedHoldEverStartsTheRun) {
    struct Case {
        const char* name;
        std::function<void()> block;
    } cases[] = {
        {"pointer over an interface area", [] { Manager::instance->mouseOverUI = true; }},
        {"offline-earnings popup or powerup offer open", [] { Money::instance->offlineEarningsPopupActive = true; }},
        {"skin shop showing", [] { UIManager::instance->menuShopView->SetActive(true); }},
        {"menu not showing", [] { UIManager::instance->EnableGameUI(); }},
        {"the finish segment exists", [this] { Spawn("GoalPrefab"); }},
    };
    for (const Case& c : cases) {
        InNewScene([&] {
            Pointer::Reset();
            BuildGame();
            Frame();
            c.block();
            Frame();
            Press(kRoadX, kRoadY);
            Frame();
            MoveTo(kRoadX + 60, kRoadY);  // 11 % of the width
            Run(2.0f);
            EXPECT_FALSE(World::instance->isMoving) << c.name;
            Release(kRoadX + 60, kRoadY);
            Frame();
        });
    }
}

TEST_F(RunStartTest, HoldingTheSettingsButtonBlocksThroughTheRealPointerGuard) {
    StartMenu();
    // The settings button sits at the top right: (976, 1676) units = (488, 838) pixels.
    Press(488, 838);
    Frame();
    EXPECT_TRUE(Manager::instance->mouseOverUI);
    Run(2.0f);
    EXPECT_FALSE(Started());
    // Sliding off the button onto the road clears the guard, and the long hold then counts.
    MoveTo(kRoadX, kRoadY);
    Frame();
    EXPECT_FALSE(Manager::instance->mouseOverUI);
    Frame();
    EXPECT_TRUE(Started());
}

TEST_F(RunStartTest, AGuardedElementHiddenUnderTheFingerReleasesTheGuard) {
    StartMenu();
    Press(488, 838);  // on the settings button
    Frame();
    ASSERT_TRUE(Manager::instance->mouseOverUI);
    UIManager::instance->ShowSettings(false);  // e.g. a powerup offer hides it
    Frame();
    EXPECT_FALSE(Manager::instance->mouseOverUI) << "no exit event reaches a hidden element";
}

TEST_F(RunStartTest, StartingTheRunSwitchesTheInterfaceMovesTheRoadAndReportsTheLevel) {
    store.SetInt("CurrentStage", 4);
    StartMenu();
    Speed& speed = *Speed::instance;
    ASSERT_EQ(speed.currentSpeed, 0) << "the menu shows a standstill until the run applies the target";
    UIManager& ui = *UIManager::instance;
    Run(3.0f);  // a later start: the reference of the ad interval must be the start, not the scene's
    Press(kRoadX, kRoadY);
    Frame();
    MoveTo(kRoadX + 20, kRoadY);
    Frame();
    ASSERT_TRUE(Started());
    EXPECT_TRUE(ui.ingameUI->activeSelf());
    EXPECT_FALSE(ui.menuUI->activeSelf());
    EXPECT_NEAR(Ads::instance->timeAtLastAdVideo, float(Time::time), 2 * kFrame);
    EXPECT_GT(Ads::instance->timeAtLastAdVideo, 3.0f);
    // The speed in the event is the target the run applied, not the menu's zero.
    EXPECT_GT(speed.currentSpeed, 0);
    ASSERT_EQ(analytics.events.size(), 2u);  // the vehicle switch-on at set-up, then the level start
    const RecordedAnalyticsEvent& e = analytics.events.back();
    EXPECT_EQ(e.event, AnalyticsEvent::LevelStarted);
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.speed, "Speed_" + FloatToText(speed.currentSpeed));
    EXPECT_EQ(e.text, "Vehicle_1");
    // Once running, the check never fires again.
    Run(1.0f);
    EXPECT_EQ(analytics.events.size(), 2u);
}

}  // namespace
}  // namespace up::test
