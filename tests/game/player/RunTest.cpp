// One level ridden on the real road: the player's templates with the world's,
// the run started as the menu starts it, no steering. The start is snappy and
// the first level lasts what the level-length formula promises.
#include "tests/game/player/PlayerFixture.h"

#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

class RunTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* managers = scene.CreateGameObject("Managers");
        manager = PassiveOn<Manager>(managers);  // the run is started by the test, not by a menu
        managers->AddComponent<Haptics>();
        money = PassiveOn<Money>(managers);
        world = Spawn("WorldPrefab")->GetComponent<World>();
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        Spawn("CameraPrefab");
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        // Set-up in the managers' order, then the run start.
        movement->VehicleSetup();
        world->GenerateStartSegments(false);
        world->StartMethod();
        Frame();
        speed->ApplySpeed();
        world->isMoving = true;
        movement->currentVehicle->StartWalking();
    }
    Manager* manager = nullptr;
    Money* money = nullptr;
    World* world = nullptr;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
};

TEST_F(RunTest, FirstLevelStartsSnappilyAndLastsAboutEightyThreeSeconds) {
    EXPECT_NEAR(world->thisLevelLength, 1.15f * 20 / 50, 1e-4f) << "base speed 20 mph";
    Run(1.2f);
    EXPECT_GT(speed->actualSpeed, 19) << "up to speed in about a second";
    EXPECT_EQ(speed->txt_Speed->text, Speed::SpeedText(speed->actualSpeed));

    float seconds = 1.2f;
    while (!manager->levelCompleted && seconds < 120) {
        Frame();
        seconds += kFrame;
    }
    ASSERT_TRUE(manager->levelCompleted) << "the finish line was never crossed";
    EXPECT_GT(seconds, 73);
    EXPECT_LT(seconds, 86);
    EXPECT_GT(money->money, 0) << "coins on the middle of the road were collected";
}

}  // namespace
}  // namespace up::test
