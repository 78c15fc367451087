// The first finish segment: crossing it completes the level once, and until
// the launch and the end-of-level screen exist it stops the road, raises the
// level and reloads the game scene.
#include "game/finish/Goal.h"
#include "game/flow/Manager.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

class Finish : public WorldFixture {};

TEST_F(Finish, CrossingTheLineCompletesTheLevelOnceAndReloads) {
    Manager* manager = scene.CreateGameObject("Manager")->AddComponent<Manager>();
    manager->SetEnabled(false);  // only its flags and the way back to the menu are used here
    std::vector<int> loads;
    scene.sceneLoader = [&](Scene&, int index) {
        loads.push_back(index);
        return true;
    };
    World* w = MakeBuiltWorld(2);
    w->thisLevelLength = 0.15f;
    w->isMoving = true;
    speed->actualSpeed = 60;
    int frames = 0;
    while (!(Goal::instance && Goal::instance->zPos < 0) && frames++ < 20000) Frame();
    ASSERT_TRUE(Goal::instance);
    Frame();  // the goal sees itself past z = 0

    EXPECT_TRUE(manager->levelCompleted);
    EXPECT_FALSE(w->isMoving);
    EXPECT_TRUE(w->confetti && w->confetti->isPlaying());
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 0.15f);
    EXPECT_TRUE(loads.empty());

    for (int i = 0; i < 100 && loads.empty(); ++i) Frame();
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 0.15f) << "saved once";
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3);
}

}  // namespace
}  // namespace up::test
