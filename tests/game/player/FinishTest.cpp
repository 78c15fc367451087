// The finish: the barrier stops the road and launches the rider; the flight
// ends only with the rider down, at rest, past the runway's start and at
// least a second after the launch.
#include "tests/game/player/PlayerFixture.h"

#include <algorithm>

#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/player/CameraFollow.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace up::test {
namespace {

class FinishTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* managers = scene.CreateGameObject("Managers");
        world = managers->AddComponent<World>();
        world->SetEnabled(false);
        world->maxWorldSpeed = 120;
        world->isMoving = true;
        managers->AddComponent<Haptics>();
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        speed->SetEnabled(false);  // the actual speed stays where the test puts it
        Spawn("CameraPrefab");
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        movement->launchForceActivationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        movement->VehicleSetup();

        // A one-body rider on the vehicle, as the ragdoll gives it.
        GameObject* rider = scene.CreateGameObject("TestRider", &movement->currentVehicle->transform());
        rider->transform().SetLocalPosition({0, 1, 0});
        hip = rider->AddComponent<Rigidbody>();
        rider->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        movement->currentVehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());

        GameObject* floor = scene.CreateGameObject("Runway");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 400};

        GameObject* goalObject = scene.CreateGameObject("Goal");
        goal = goalObject->AddComponent<Goal>();
        goal->SetEnabled(false);
        goal->barrier = Ref<GameObject>(scene.CreateGameObject("Barrier", &goalObject->transform()));
        goal->barrier->transform().SetPosition({0, 0, 30});
        Frame();
    }
    // Puts the hip down at rest at z, `seconds` after now.
    void RestHipAt(float z, float y = 0.15f) {
        hip->transform().SetPosition({0, y, z});
        hip->SetVelocity({0, 0, 0});
        hip->SetAngularVelocity({0, 0, 0});
    }
    int Haptic(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    World* world = nullptr;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Rigidbody* hip = nullptr;
    Goal* goal = nullptr;
};

TEST_F(FinishTest, BarrierStopsTheRoadAndLaunchesTheRider) {
    speed->actualSpeed = 53;  // halfway from 10 to 96 mph: force 410
    Frames(3);
    EXPECT_FALSE(movement->isFlying) << "barrier still ahead";
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    EXPECT_TRUE(movement->isFlying);
    EXPECT_FALSE(world->isMoving);
    EXPECT_FALSE(speed->speedDisplay->gameObject().activeSelf()) << "readout hidden";
    EXPECT_EQ(Haptic(HapticKind::Success), 1);
    EXPECT_NEAR(movement->timeAtLaunch, float(Time::time), kFrame + 1e-4f);
    EXPECT_EQ(movement->currentVehicle->transform().parent(), nullptr) << "the vehicle is left behind";
    ASSERT_TRUE(CameraFollow::instance);
    EXPECT_TRUE(CameraFollow::instance->IsFollowing());
    EXPECT_EQ(CameraFollow::instance->transform().parent(), nullptr);

    Vector3 v = hip->velocity();
    EXPECT_NEAR(v.z, 410, 5) << "impulse 410 forward on a 1 kg hip";
    EXPECT_GT(v.y, 0.6f * 410 - 20) << "and 0.7 of it upward, less a step of gravity";
    EXPECT_FLOAT_EQ(v.x, 0) << "flight stays in the road's plane";
    Frames(5);
    EXPECT_FLOAT_EQ(hip->transform().position().x, 0);
    EXPECT_GT(CameraFollow::instance->transform().position().z, -7.5f) << "the camera goes after the rider";
}

TEST_F(FinishTest, FlightEndsOnlyDownAtRestPastTheRunwayAndAfterASecond) {
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    ASSERT_TRUE(movement->isFlying);
    const float start = goal->GetMultiplierStartPos();

    RestHipAt(start + 0.5f);  // short of the runway's start + 1
    Run(2);
    EXPECT_TRUE(movement->isFlying) << "resting before the runway never ends the flight";

    RestHipAt(start + 5, 6);  // high above the runway
    Frames(10);
    EXPECT_TRUE(movement->isFlying) << "still in the air";
    Run(3);
    EXPECT_FALSE(movement->isFlying) << "down and at rest";
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 1);
}

TEST_F(FinishTest, FlightCannotEndInTheFirstSecond) {
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    RestHipAt(goal->GetMultiplierStartPos() + 5);
    Run(0.8f);
    EXPECT_TRUE(movement->isFlying);
    Run(0.5f);
    EXPECT_FALSE(movement->isFlying);
}

}  // namespace
}  // namespace up::test
