// From the barrier to the final screen: the rider is launched over the
// runway, lands on it, comes to rest, and the flight end opens the final
// screen with the reward of the tile lit last.
#include "game/economy/Money.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/FinishFixture.h"
#include "tests/game/player/OneBodyRider.h"

namespace up::test {
namespace {

// LaunchAtTheBarrier fills the pointers below, and they are null until it has run. The last test
// sets up its own scene without it, and its locals of the same names hide these members.
class FlightEnd : public FinishFixture {
protected:
    // Level 1 with a one-body rider of a whole rider's mass on the vehicle,
    // launched by the weakest throw at the barrier just ahead.
    void LaunchAtTheBarrier() {
        store.SetInt("CurrentStage", 0);
        Passive<Manager>("Manager")->useCurvature = false;
        world = Passive<World>("World");
        world->maxWorldSpeed = 120;
        world->isMoving = true;
        money = Passive<Money>("Money");
        Passive<UIManager>("UIManager");
        Passive<Speed>("Speed")->actualSpeed = 10;  // the weakest launch
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        movement->launchForceActivationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        movement->VehicleSetup();
        hip = MountOneBodyRider(*movement, 17.5f, 0.4f);
        eol = Spawn("EndOfLevelPrefab")->GetComponent<EndOfLevel>();

        // The finish segment with its barrier just ahead of the vehicle; the road brings it closer.
        GameObject* g = Spawn("GoalPrefab");
        goal = g->GetComponent<Goal>();
        float barrierLocal = goal->barrier->transform().localPosition().z;
        // Cancels the barrier's own offset so that it starts 0.5 ahead of the origin: with an
        // offset of 4, zPos is -3.5 and -3.5 + 4 = 0.5.
        goal->zPos = 0.5f - barrierLocal;
        g->transform().SetLocalPosition({0, 0, goal->zPos});
        Frame();
        // At most 30 steps of 0.1 bring the road 3 closer, well over the gap of 0.5. The cap keeps
        // a barrier that does not launch the rider from hanging the test.
        for (int i = 0; i < 30 && !movement->isFlying; ++i) {
            goal->Move(0.1f);
            Frame();
        }
        ASSERT_TRUE(movement->isFlying);
        EXPECT_FALSE(world->isMoving);
    }

    World* world = nullptr;
    Money* money = nullptr;
    Movement* movement = nullptr;
    Rigidbody* hip = nullptr;
    EndOfLevel* eol = nullptr;
    Goal* goal = nullptr;
};

TEST_F(FlightEnd, RestingRiderOpensTheFinalScreenWithTheTileLitLast) {
    LaunchAtTheBarrier();
    // A failed ASSERT in the helper returns from the helper alone. Without this check the test
    // would go on with a rider that never took off.
    if (HasFatalFailure()) return;

    // The loop below gives up after 15 s of game time, so a rider that does not come to rest fails
    // the assertion after it instead of looping for ever.
    float launchedAt = float(Time::time);
    while (movement->isFlying && Time::time < launchedAt + 15) Frame();
    ASSERT_FALSE(movement->isFlying) << "the rider comes to rest on the runway";
    EXPECT_LT(Time::time - launchedAt, 6) << "within a few seconds of the launch";
    if (movement->lastPassedChest) {  // its offer comes first; declined, the final screen follows
        EXPECT_FALSE(eol->finalScreenShown());
        Run(0.5f);
        ChestPopup::instance->But_Deny();
        Run(1.0f);
    }

    ASSERT_TRUE(goal->highestReachedMultiplier);
    const int reward = goal->highestReachedMultiplier->coinReward;
    // The rider's hip may be up to 2.2 short of the tile's own position: a tile at z = 50 needs
    // the hip beyond 47.8.
    EXPECT_GT(hip->transform().position().z + 2.2f, goal->highestReachedMultiplier->transform().position().z)
        << "the reached tile is one the rider passed";
    EXPECT_TRUE(eol->finalScreenShown());
    EXPECT_TRUE(eol->anim_EOLScreen->gameObject().activeInHierarchy());
    EXPECT_EQ(eol->txt_Header->text, "Level 1 Completed!");
    EXPECT_EQ(eol->txt_CoinsEarnt->text, "<sprite=0> +" + std::to_string(reward));
    EXPECT_FLOAT_EQ(money->money, float(reward));
    EXPECT_FLOAT_EQ(money->gems, 100);
    // The stage is counted from 0 in the store and from 1 on screen: stage 0 is announced as Level
    // 1, and finishing it saves 1.
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 1);
    EXPECT_EQ(Platform::levelsCompleted, 1);
}

TEST_F(FlightEnd, TheViewAtRestHoldsTheRiderAndThePayingTileWithItsLabel) {
    Spawn("CameraPrefab");
    LaunchAtTheBarrier();
    if (HasFatalFailure()) return;
    float launchedAt = float(Time::time);
    while (movement->isFlying && Time::time < launchedAt + 15) Frame();
    ASSERT_FALSE(movement->isFlying);
    const Multiplier* tile = goal->PayingTile();
    ASSERT_TRUE(tile);
    // Inside the middle 80 % of the 540 x 960 view, in front of the camera.
    const Camera& cam = *Camera::main();
    // The margins are a tenth of each side: 54 and 540 - 54 = 486 across, 96 and 960 - 96 = 864
    // down. The depth is tested as well, since a point behind the camera can still project to x
    // and y inside the view.
    auto expectInView = [&](const Vector3& world, const char* what) {
        Vector3 s = cam.WorldToScreenPoint(world);
        EXPECT_GT(s.z, 0) << what;
        EXPECT_TRUE(s.x > 54 && s.x < 486 && s.y > 96 && s.y < 864) << what << " at " << s.x << ", " << s.y;
    };
    expectInView(tile->txtAnchor->position(), "the paying tile's label point");
    expectInView(tile->transform().position(), "the paying tile");
    expectInView(hip->transform().position(), "the rider");
}

TEST_F(FlightEnd, ARiderRestingShortOfTheRunwayEndsTheFlightWithTheFirstTilesReward) {
    store.SetInt("CurrentStage", 0);
    Passive<Manager>("Manager")->useCurvature = false;
    World* world = Passive<World>("World");
    world->maxWorldSpeed = 120;
    world->isMoving = true;
    Money* money = Passive<Money>("Money");
    Passive<UIManager>("UIManager");
    Passive<Speed>("Speed")->actualSpeed = 10;
    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    movement->VehicleSetup();
    GameObject* rider = scene.CreateGameObject("TestRider", &movement->currentVehicle->transform());
    Rigidbody* hip = rider->AddComponent<Rigidbody>();
    // VehicleSetup has to come first, as the rider is parented to currentVehicle, and the ragdoll
    // has to be in place before the launch.
    movement->currentVehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());
    EndOfLevel* eol = Spawn("EndOfLevelPrefab")->GetComponent<EndOfLevel>();
    Goal* goal = Spawn("GoalPrefab")->GetComponent<Goal>();
    goal->zPos = 30;
    goal->transform().SetLocalPosition({0, 0, goal->zPos});
    Frame();
    movement->CollideBarrier();
    ASSERT_TRUE(movement->isFlying);
    // The rider stops dead before the runway, as a weak launch into the barrier leaves it.
    rider->transform().SetParent(nullptr, true);
    rider->transform().SetPosition({0, 0.3f, goal->GetMultiplierStartPos() - 5});
    // Kinematic, so neither gravity nor leftover speed moves the body from its place 5 short of
    // the runway.
    hip->isKinematic = true;

    // Still flying after 3.5 s and ended after 5.5 s: the two checks bracket the moment at which a
    // motionless rider ends the flight.
    Run(3.5f);
    EXPECT_TRUE(movement->isFlying) << "a rest of a few seconds first";
    Run(2.0f);
    ASSERT_FALSE(movement->isFlying) << "the flight ends wherever the rider lies";
    EXPECT_EQ(goal->highestReachedMultiplier.Get(), nullptr);
    // With no tile reached the payout falls back to the front of the list, so even this flight
    // pays.
    const int firstTile = goal->multipliers.front()->coinReward;
    EXPECT_TRUE(eol->finalScreenShown());
    EXPECT_EQ(eol->txt_CoinsEarnt->text, "<sprite=0> +" + std::to_string(firstTile));
    EXPECT_FLOAT_EQ(money->money, float(firstTile));
}

}  // namespace
}  // namespace up::test
