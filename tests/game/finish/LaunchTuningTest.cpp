// How far the thrown rider gets over the runway: the player on foot reaches
// the barrier at a given speed, the real rider ragdoll is launched, lands on
// the runway and comes to rest. A slow finish lights only the first tiles,
// one near 80 % of the top road speed reaches the far ones, and every flight
// ends within a few seconds of landing.
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {
namespace {

struct Finish {
    float mph;              // actual speed at the barrier
    int firstTile, lastTile;  // the tile lit last lies in this range (0 = the first tile)
};

class LaunchTuning : public FinishFixture, public ::testing::WithParamInterface<Finish> {};

TEST_P(LaunchTuning, SpeedAtTheBarrierDecidesHowFarTheRiderGets) {
    const Finish f = GetParam();
    Passive<Manager>("Manager")->useCurvature = false;
    World* world = Passive<World>("World");
    world->maxWorldSpeed = 120;
    world->isMoving = true;
    Passive<Speed>("Speed")->actualSpeed = f.mph;
    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    movement->VehicleSetup();
    GameObject* g = Spawn("GoalPrefab");
    Goal* goal = g->GetComponent<Goal>();
    goal->zPos = 1 - goal->barrier->transform().localPosition().z;
    g->transform().SetLocalPosition({0, 0, goal->zPos});
    Frame();
    for (int i = 0; i < 200 && !movement->isFlying; ++i) {
        goal->Move(f.mph / 60);  // the road at that speed
        Frame();
    }
    ASSERT_TRUE(movement->isFlying) << "launched at the barrier";

    const float launchedAt = float(Time::time);
    float landedAt = -1;
    while (movement->isFlying && Time::time < launchedAt + 30) {
        Frame();
        Rigidbody* hip = movement->currentVehicle->ragdoll->GetHip();
        if (landedAt < 0 && Time::time > launchedAt + 0.3 && hip->transform().position().y < 0.6f) landedAt = float(Time::time);
    }
    ASSERT_FALSE(movement->isFlying) << "the rider comes to rest on the runway";
    ASSERT_TRUE(goal->highestReachedMultiplier);
    int tile = 0;
    while (goal->multipliers[size_t(tile)].Get() != goal->highestReachedMultiplier.Get()) ++tile;
    EXPECT_GE(tile, f.firstTile);
    EXPECT_LE(tile, f.lastTile);
    EXPECT_LT(Time::time - landedAt, 4.5) << "at rest within a few seconds of landing";
}

// Tiles are 8 long from just beyond the barrier; 24 of them.
INSTANTIATE_TEST_SUITE_P(Speeds, LaunchTuning,
                         ::testing::Values(Finish{10, 0, 1},    // the weakest launch: the first tile
                                           Finish{20, 1, 4},    // a first level's speed: the first few tiles
                                           Finish{60, 9, 17},   // half way and more
                                           Finish{96, 18, 23}), // 80 % of the top road speed: the far end
                         [](const auto& info) { return std::to_string(int(info.param.mph)) + "mph"; });

}  // namespace
}  // namespace up::test
