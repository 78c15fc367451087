// The interface templates drawn by the real renderer in a hidden window: the
// menu with the offline-earnings popup, the settings panel, and the run's HUD
// are written as PNGs (shell_*.png in the working directory) and a few
// regions are checked for the colours they must show. Skipped when no GL
// window can be made on this machine.
#include "tests/game/flow/ShellFixture.h"
#include "tests/game/ScreenshotFixture.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/ui/UIManager.h"
#include "platform/app/Window.h"
#include "platform/render/Renderer.h"

namespace up::test {
namespace {

class InterfaceScreenshotTest : public ScreenshotFixture<ShellFixture> {
protected:
    void StartMenu() {
        store.SetString("OnboardingShown", "True");
        store.SetFloat("Coins", 12345);
        store.SetInt("Gems", 85);
        BuildGame();
        Frame();
    }
};

TEST_F(InterfaceScreenshotTest, MenuWithTheOfflinePopup) {
    StartMenu();
    ads.SetRewardedAvailable(true);
    store.SetString("LastTicks", std::to_string(kNowTicks - 2 * kHourTicks));
    Money::instance->CalculateOfflineEarnings(1000);
    Run(0.5f);
    Shoot("shell_menu_popup.png");
    ExpectNear({760, 795}, {0.247f, 0.663f, 0.961f, 1}, "the double button's face, below its shine");
    ExpectNear({150, 1150}, {1, 1, 1, 1}, "the card");
    // The dim darkens everything around the card.
    Color corner = At({40, 40});
    EXPECT_LT(corner.r + corner.g + corner.b, 1.2f) << "dimmed corner";
}

TEST_F(InterfaceScreenshotTest, MenuWithTheSettingsPanelOpen) {
    StartMenu();
    UIManager::instance->SettingsToggle();
    Run(0.4f);
    Shoot("shell_menu_settings.png");
    // The panel's buttons: slate faces below the settings button, right edge.
    ExpectNear({976 - 50, 1520 + 40}, {0.361f, 0.420f, 0.753f, 1}, "the sound button's face");
    ExpectNear({976 - 50, 1375 + 40}, {0.361f, 0.420f, 0.753f, 1}, "the haptic button's face");
}

TEST_F(InterfaceScreenshotTest, TheRunsProgressBar) {
    StartMenu();
    UIManager::instance->EnableGameUI();
    UIManager::instance->UpdateLevelProgressBar(0.5f, 1.27f, 2.46f);
    Frame();
    Shoot("shell_run.png");
    // The fill covers the left half of the bar (bar centre x 500, width 620, at 392 below the top).
    ExpectNear({500 - 200, 1920 - 392}, {1, 0.788f, 0.29f, 1}, "filled part of the bar");
}

}  // namespace
}  // namespace up::test
