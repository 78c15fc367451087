// The finish: the barrier stops the road and launches the rider; the flight
// ends only with the rider down, at rest, past the runway's start and at
// least a second after the launch.
#include "tests/game/player/PlayerFixture.h"
#include "tests/game/player/OneBodyRider.h"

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
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace up::test {
namespace {

// The world (moving the road at most 120 mph), the haptics, the speed (its
// hooks off: the actual speed stays where a test puts it), the camera and the
// real player on a runway box, and a passive goal whose barrier stands
// `barrierZ` ahead.
class LaunchFixture : public PlayerFixture {
protected:
    // Sets up everything a launch touches. The runway is given by its centre, so a centre at y
    // -0.5 with height 1 puts its top at y 0, where the riders land. Call it once per test, before
    // using the pointers below.
    void BuildLaunch(const Vector3& runwayCentre, const Vector3& runwaySize, float barrierZ) {
        GameObject* managers = scene.CreateGameObject("Managers");
        world = PassiveOn<World>(managers);
        world->maxWorldSpeed = 120;
        managers->AddComponent<Haptics>();
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        // A running Speed would overwrite the actualSpeed from which a test derives its launch
        // force.
        speed->SetEnabled(false);
        Spawn("CameraPrefab");
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        GameObject* floor = scene.CreateGameObject("Runway");
        floor->transform().SetPosition(runwayCentre);
        floor->AddComponent<BoxCollider>()->size = runwaySize;
        GameObject* goalObject = scene.CreateGameObject("Goal");
        goal = PassiveOn<Goal>(goalObject);
        // A child of the goal, yet placed in world coordinates; the tests move the barrier alone
        // to trigger or hold back a launch.
        goal->barrier = Ref<GameObject>(scene.CreateGameObject("Barrier", &goalObject->transform()));
        goal->barrier->transform().SetPosition({0, 0, barrierZ});
    }

    // These four point at components that belong to the scene; they are null until BuildLaunch()
    // has run.
    World* world = nullptr;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Goal* goal = nullptr;
};

// Uses a rider of a single 1 kg body, so an impulse equals the velocity it gives and the expected
// numbers can be read off directly. The vehicle is set up and one frame run before each test, with
// the barrier still 30 ahead.
class FinishTest : public LaunchFixture {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        BuildLaunch({0, -0.5f, 0}, {20, 1, 400}, 30);
        world->isMoving = true;
        // A straight line from 0 to 1 makes the force grow evenly with speed. Speed 10 gives 120,
        // and 53 lies (53 - 10) / 86 = 0.5 of the way to 96, which gives 410.
        movement->launchForceActivationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        movement->VehicleSetup();
        hip = MountOneBodyRider(*movement, 1, 0.3f);
        Frame();
    }
    // Puts the hip down at rest at z, `seconds` after now.
    void RestHipAt(float z, float y = 0.15f) {
        // The default height 0.15 is half the rider's 0.3, which sets it on the runway's top at y
        // 0. A larger y lets it fall from there.
        hip->transform().SetPosition({0, y, z});
        // Without this the hip would keep its launch velocity and leave the chosen spot at once.
        hip->SetVelocity({0, 0, 0});
        hip->SetAngularVelocity({0, 0, 0});
    }
    int Haptic(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    Rigidbody* hip = nullptr;
};

TEST_F(FinishTest, BarrierStopsTheRoadAndLaunchesTheRider) {
    speed->actualSpeed = 53;  // halfway from 10 to 96 mph: force 410
    Frames(3);
    EXPECT_FALSE(movement->isFlying) << "barrier still ahead";
    // Behind the rider now, so the next frame has to see the barrier as reached.
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    EXPECT_TRUE(movement->isFlying);
    EXPECT_FALSE(world->isMoving);
    EXPECT_FALSE(speed->speedDisplay->gameObject().activeSelf()) << "readout hidden";
    EXPECT_EQ(Haptic(HapticKind::Success), 1);
    // The launch happens inside the frame just run, so its time may differ from the clock by one
    // frame at most.
    EXPECT_NEAR(movement->timeAtLaunch, float(Time::time), kFrame + 1e-4f);
    EXPECT_EQ(movement->currentVehicle->transform().parent(), nullptr) << "the vehicle is left behind";
    ASSERT_TRUE(CameraFollow::instance);
    EXPECT_TRUE(CameraFollow::instance->IsFollowing());
    EXPECT_EQ(CameraFollow::instance->transform().parent(), nullptr);

    Vector3 v = hip->velocity();
    EXPECT_NEAR(v.z, 410, 5) << "impulse 410 forward on a 1 kg hip";
    // The upward share is 0.7 x 410 = 287; the bound of 226 leaves room for the gravity already
    // applied.
    EXPECT_GT(v.y, 0.6f * 410 - 20) << "and 0.7 of it upward, less a step of gravity";
    EXPECT_FLOAT_EQ(v.x, 0) << "flight stays in the road's plane";
    Frames(5);
    EXPECT_FLOAT_EQ(hip->transform().position().x, 0);
    EXPECT_GT(CameraFollow::instance->transform().position().z, -7.5f) << "the camera goes after the rider";
}

TEST_F(FinishTest, FlightCameraRisesWidensAndLeansTowardARiderThrownFromTheSide) {
    ASSERT_TRUE(CameraFollow::instance);
    CameraFollow& follow = *CameraFollow::instance;
    follow.sideFollow = 0.8f;
    // Moved before the launch, because the rider keeps the sideways position it is thrown from.
    movement->currentVehicle->transform().SetLocalPosition({1.5f, 0, 0});
    Frame();
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    ASSERT_TRUE(movement->isFlying);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    float highestHip = 0, widest = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        highestHip = std::max(highestHip, hip->transform().position().y);
        widest = std::max(widest, cam->fieldOfView);
        // Checked on each frame of the flight, since a dip in the middle would not show in the
        // final position.
        EXPECT_GE(follow.transform().position().y, 3.5f - 1e-4f) << "never below its lowest height";
    }
    ASSERT_GT(highestHip, 65) << "a 1 kg hip flies high";
    EXPECT_NEAR(widest, 40, 1e-3f) << "at height 65 and above: the widest view";
    EXPECT_NEAR(hip->transform().position().x, 1.5f, 1e-4f) << "thrown from the side, it stays there";
    // Keeps x and the distance flown and changes only the height, so the camera narrows because of
    // the height alone.
    hip->transform().SetPosition({1.5f, 0.15f, hip->transform().position().z});
    hip->SetVelocity({0, 0, 0});
    // The camera eases toward its goal, so it needs this time to come within the tight tolerances
    // below.
    Run(4);
    EXPECT_NEAR(cam->fieldOfView, 30, 1e-3f) << "on the ground: the narrowest view";
    // 0.8 x 1.5 = 1.2: the camera covers the sideFollow share of the rider's offset and does not
    // centre on it.
    EXPECT_NEAR(follow.transform().position().x, 0.8f * 1.5f, 0.05f) << "leaning most of the way toward the rider";
}

TEST_F(FinishTest, FlightEndsOnlyDownAtRestPastTheRunwayAndAfterASecond) {
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    ASSERT_TRUE(movement->isFlying);
    const float start = goal->GetMultiplierStartPos();

    RestHipAt(start + 0.5f);  // short of the runway's start + 1
    // Two seconds also use up the minimum flight time, so from here on only position, height and
    // motion can keep the flight going.
    Run(2);
    EXPECT_TRUE(movement->isFlying) << "resting before the runway never ends the flight";

    RestHipAt(start + 5, 6);  // high above the runway
    Frames(10);
    EXPECT_TRUE(movement->isFlying) << "still in the air";
    // Long enough to drop from height 6 and come to rest.
    Run(3);
    EXPECT_FALSE(movement->isFlying) << "down and at rest";
    // The closing rumble must come once, although frames go on running after the flight has ended.
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 1);
}

TEST_F(FinishTest, FlightCannotEndInTheFirstSecond) {
    goal->barrier->transform().SetPosition({0, 0, -0.5f});
    Frame();
    // Down, at rest and past the runway's start: every condition but the time is met.
    RestHipAt(goal->GetMultiplierStartPos() + 5);
    Run(0.8f);
    EXPECT_TRUE(movement->isFlying);
    // 0.8 + 0.5 = 1.3 s since the launch, so the one-second minimum has passed.
    Run(0.5f);
    EXPECT_FALSE(movement->isFlying);
}

}  // namespace
}  // namespace up::test

namespace up::test {
namespace {

// Every vehicle of the real player template launches its real rider: its
// own ragdoll, or the humanoid ragdoll template made at the world origin.
class EveryVehicleLaunch : public LaunchFixture {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        // Centred at z 100 and 240 long, the runway spans z -20 to 220. Its width of 6 leaves room
        // for riders set 1.5 to the side.
        BuildLaunch({0, -0.5f, 100}, {6, 1, 240}, 40);
    }
};

TEST_F(EveryVehicleLaunch, ThrowsItsRiderAndLeavesTheVesselBehind) {
    for (int i = 0; i < kVehicleTypeCount; ++i) {
        const VehicleType t = VehicleType(i);
        SCOPED_TRACE(ToString(t));
        // The previous round left the barrier at its vehicle. It has to be ahead again before the
        // next vehicle is enabled, or that one could launch too early.
        goal->barrier->transform().SetPosition({0, 0, 40});
        movement->EnableVehicle(t);
        Vehicle& v = *movement->currentVehicle;
        ASSERT_EQ(v.type, t);
        // A rider comes either from the vehicle's own ragdoll or from a template; the second kind
        // has its ragdoll checked only after the launch.
        ASSERT_TRUE(v.hasHumanoid ? bool(v.ragdoll) : bool(v.humanoidRagdollPrefab)) << "no rider to throw";
        const bool onFoot = t == VehicleType::Humanoid;
        ASSERT_EQ(bool(v.vessel), !onFoot) << "every vehicle but the feet has a body to leave behind";
        // The previous launch stopped the road, so each round has to set it moving again.
        world->isMoving = true;
        speed->actualSpeed = 10;  // the weakest launch: force 120
        Frame();
        // The offset tells the two kinds of rider apart: one from the seat starts near x 1.5, one
        // made from the template at x 0.
        v.transform().SetLocalPosition({1.5f, 0, 0});
        Frame();
        // 0.01 inside the vehicle's own barrierOffset, so vehicles of different lengths all
        // trigger on the next frame.
        goal->barrier->transform().SetPosition({0, 0, v.transform().position().z + v.barrierOffset - 0.01f});
        Frame();
        ASSERT_TRUE(movement->isFlying);
        ASSERT_TRUE(v.ragdoll);
        Rigidbody* hip = v.ragdoll->GetHip();
        ASSERT_NE(hip, nullptr);
        EXPECT_FALSE(hip->isKinematic);
        EXPECT_TRUE(hip->constraints.freezePositionX);
        EXPECT_FALSE(v.GetComponent<Collider>()->enabled()) << "the vessel stops touching things";
        if (!onFoot) {
            EXPECT_EQ(v.vessel->transform().parent(), nullptr) << "the vessel is left where it was";
        }
        EXPECT_EQ(v.transform().parent(), nullptr);
        // Kept from the launch frame to be compared with the landing position, which shows any
        // sideways drift in flight.
        const float hipX = hip->transform().position().x;
        if (!v.hasHumanoid) {
            EXPECT_NEAR(hipX, 0, 1e-3f) << "the thrown humanoid starts at the world origin";
        } else {
            EXPECT_NEAR(hipX, 1.5f, 0.2f) << "the rider leaves from its seat";
        }
        EXPECT_GT(hip->velocity().z, 0);
        EXPECT_GT(hip->velocity().y, 0);

        // Limits the wait to 12 seconds of game time, so a rider that never settles fails the test
        // and does not hang it.
        float t0 = float(Time::time);
        while (movement->isFlying && float(Time::time) - t0 < 12) Frame();
        EXPECT_FALSE(movement->isFlying) << "the rider never came to rest";
        EXPECT_NEAR(hip->transform().position().x, hipX, 1e-4f) << "the flight stays in its vertical plane";
        EXPECT_LT(hip->transform().position().z, 40) << "the weakest launch lands near the barrier";

        // Put the player back together for the next vehicle: the scene's other
        // vehicles stay children of the player; this one is spent.
        Destroy(&v.gameObject());
        Destroy(&v.ragdoll->gameObject());
        Destroy(&hip->gameObject());
        // The launch left the vessel without a parent, so destroying the vehicle does not take it
        // along. On foot there is none.
        if (v.vessel) Destroy(v.vessel.Get());
        // Cleared before the frame so that the player does not go on working with the spent
        // vehicle.
        movement->currentVehicle = {};
        Frame();
    }
}

TEST_F(EveryVehicleLaunch, LaunchImpulseIsForceForwardAndSevenTenthsUpOnTheHip) {
    // The forces are passed straight to Launch(), without barrier or speed. Zero checks that no
    // hidden minimum is added.
    struct Case { VehicleType type; float force; } cases[] = {
        {VehicleType::Humanoid, 0}, {VehicleType::Skateboard, 100}, {VehicleType::UFO, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        movement->EnableVehicle(c.type);
        Frames(2);
        Vehicle& v = *movement->currentVehicle;
        v.Launch(c.force);
        EXPECT_FLOAT_EQ(movement->timeAtLaunch, float(Time::time));
        Rigidbody* hip = v.ragdoll->GetHip();
        // Velocity times mass gives back the impulse, so one check fits riders of any weight. For
        // 700 that is 700 forward and 490 up.
        const float m = hip->mass;
        // The tolerance grows with the force, 0.7 at 700, but stays at 0.001 for a force of zero.
        EXPECT_NEAR(hip->velocity().z * m, c.force, 1e-3f * std::max(1.f, c.force));
        EXPECT_NEAR(hip->velocity().y * m, 0.7f * c.force, 1e-3f * std::max(1.f, c.force));
        EXPECT_FLOAT_EQ(hip->velocity().x, 0);
        // Starts at 1 because entry 0 is taken to be the hip. The velocities are read before any
        // frame runs, so neither gravity nor the joints have moved the other bodies yet.
        for (size_t i = 1; i < v.ragdoll->ragdollBodies.size(); ++i)
            EXPECT_FLOAT_EQ(glm::length(v.ragdoll->ragdollBodies[i]->velocity()), 0) << "the hip alone takes the impulse";
        Frame();
    }
}

}  // namespace
}  // namespace up::test
