// The first-run tutorial: shown over the standing player on the very first
// launch until a drag starts the run; removed on its first frame afterwards.
#include "tests/game/flow/ShellFixture.h"

#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/ui/Onboarding.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"

namespace up::test {
namespace {

// These tests build the game around a stored "OnboardingShown" flag and check whether the tutorial
// or the menu comes up. Launch builds the scene, keeps a reference to the tutorial and runs one
// frame, because that first frame is where the choice is made. The input tests then drive the
// pointer at one road point and read World's isMoving to tell whether the run has begun. The store
// outlives a scene, so a second launch sees what the first one saved.
constexpr float kRoadX = 270, kRoadY = 300;

class OnboardingTest : public ShellFixture {
protected:
    void Launch() {
        BuildGame();
        // Taken before the frame: with the flag stored, the first frame removes the component, and
        // Onboarding::instance could no longer be followed.
        tutorial = Onboarding::instance->tutorial;
        Frame();
        ui = UIManager::instance.Get();
    }
    bool Running() const { return World::instance->isMoving; }
    UIManager* ui = nullptr;
    Ref<GameObject> tutorial;
};

TEST_F(OnboardingTest, FirstLaunchShowsTheTutorialAndTheFirstDragStartsTheRun) {
    store.SetString("LastTicks", std::to_string(kNowTicks - kHourTicks));
    Launch();
    ASSERT_TRUE(Onboarding::instance);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_FALSE(ui->MenuActive());
    EXPECT_TRUE(ui->ingameUI->activeSelf());
    EXPECT_FALSE(ShopGenerator::instance->parent->activeSelf()) << "no upgrades over the tutorial";
    EXPECT_EQ(Money::instance->lastTicks, 0) << "no offline earnings on the first launch";
    // A tap that neither moves nor lasts starts nothing, however often.
    for (int i = 0; i < 3; ++i) {
        Press(kRoadX, kRoadY);
        Run(0.3f);
        Release(kRoadX, kRoadY);
        Run(0.5f);
    }
    EXPECT_FALSE(Running());
    EXPECT_EQ(store.GetString("OnboardingShown", "False"), "False");
    ASSERT_TRUE(Onboarding::instance);
    // The first sideways drag.
    Press(kRoadX, kRoadY);
    Frame();
    MoveTo(kRoadX + 30, kRoadY);
    Frame();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(ui->MenuActive());
    EXPECT_EQ(store.GetString("OnboardingShown", ""), "True");
    Frame();
    EXPECT_FALSE(tutorial) << "the overlay is removed";
    EXPECT_FALSE(Onboarding::instance) << "and the component with it";
}

TEST_F(OnboardingTest, ALaunchLeftBeforeTheDragShowsTheTutorialAgain) {
    Launch();
    Run(2);
    EXPECT_EQ(store.GetString("OnboardingShown", "False"), "False");
    // The old scene steps aside so that the second launch builds into an empty one, with the same
    // store.
    Scene::SetCurrent(nullptr);
    Scene next;
    Scene::SetCurrent(&next);
    Launch();
    EXPECT_TRUE(tutorial && tutorial->activeSelf());
    // The local scene dies when this body ends, so the fixture's scene must be current again
    // before that.
    Scene::SetCurrent(&scene);
}

TEST_F(OnboardingTest, LaterLaunchesShowTheMenuAndRemoveTheTutorialOnTheFirstFrame) {
    store.SetString("OnboardingShown", "True");
    Launch();
    EXPECT_TRUE(ui->MenuActive());
    EXPECT_FALSE(Running());
    EXPECT_FALSE(tutorial) << "gone after the first frame";
    EXPECT_FALSE(Onboarding::instance);
}

TEST_F(OnboardingTest, SwitchedOffTheTutorialNeverShowsWhateverTheSaveSays) {
    // Launch cannot be used here: the switch has to be cleared after the build but before the
    // first frame reads it.
    BuildGame();
    Onboarding::instance->showOnboarding = false;
    tutorial = Onboarding::instance->tutorial;
    Frame();
    EXPECT_TRUE(UIManager::instance->MenuActive());
    EXPECT_FALSE(tutorial);
    EXPECT_EQ(store.GetString("OnboardingShown", "False"), "False");
}

}  // namespace
}  // namespace up::test
