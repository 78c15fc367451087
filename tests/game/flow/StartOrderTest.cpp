// The game scene's first frame: switches read from the save, the managers set
// up in their fixed order, and a fresh installation's defaults.
#include "tests/game/flow/ShellFixture.h"

#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/ui/Onboarding.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"

namespace up::test {
namespace {

class StartOrderTest : public ShellFixture {};

TEST_F(StartOrderTest, FreshInstallationStartsInTheTutorialWithSoundAndHapticsOnStored) {
    BuildGame();
    Frame();
    ASSERT_TRUE(Manager::instance);
    EXPECT_TRUE(Manager::instance->soundOn);
    EXPECT_TRUE(Haptics::instance->hapticsOn);
    // Both switches are written back at set-up, so the save holds them from the first frame on.
    ASSERT_TRUE(store.Contains("SoundOn"));
    ASSERT_TRUE(store.Contains("HapticsOn"));
    EXPECT_EQ(store.GetInt("SoundOn", -1), 1);
    EXPECT_EQ(store.GetInt("HapticsOn", -1), 1);
    // The tutorial over the in-game interface, the world stopped, no offline popup.
    UIManager& ui = *UIManager::instance;
    EXPECT_FALSE(ui.MenuActive());
    EXPECT_TRUE(ui.ingameUI->activeSelf());
    EXPECT_FALSE(ui.menuUI->activeSelf());
    ASSERT_TRUE(Onboarding::instance);
    EXPECT_TRUE(Onboarding::instance->tutorial->activeSelf());
    EXPECT_FALSE(World::instance->isMoving);
    EXPECT_FALSE(Money::instance->offlineEarningsPopupActive);
}

TEST_F(StartOrderTest, StoredSwitchesAreOnOnlyWhenExactlyOne) {
    struct Case { int stored; bool on; } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        Scene fresh;
        Scene::SetCurrent(&fresh);
        store.SetInt("SoundOn", c.stored);
        store.SetInt("HapticsOn", c.stored);
        GameObject* go = fresh.CreateGameObject("Managers");
        Manager* manager = go->AddComponent<Manager>();
        Haptics* haptics = go->AddComponent<Haptics>();
        Frame();
        EXPECT_EQ(manager->soundOn, c.on) << c.stored;
        EXPECT_EQ(haptics->hapticsOn, c.on) << c.stored;
        Scene::SetCurrent(&scene);
    }
}

}  // namespace
}  // namespace up::test
