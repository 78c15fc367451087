// The finish segment at work: the finish line completes the level once, the
// barrier is the launch threshold, and the flying rider lights the tiles it
// passes, the last one lit being the reached multiplier.
#include "game/finish/Chest.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {
namespace {

// Places the finish segment by hand and steps frames so that it reacts to where the player or the
// rider is. Two motions are used: the plain tests pull the goal towards the player with
// Goal::Move, which lowers its z, while TileLighting leaves the goal at z 0 and moves a rider's
// hip over the tiles. Changes show only after a frame, so a move is followed by Frame before
// lighting or completion is checked. Lighting also needs movement->isFlying, and it leaves the
// farthest lit tile in highestReachedMultiplier, which gives the coin reward.
class GoalTest : public FinishFixture {
protected:
    void SetUp() override {
        FinishFixture::SetUp();
        manager = Passive<Manager>("Manager");
        manager->useCurvature = false;
        world = Passive<World>("World");
        world->confetti = Ref<ParticleSystem>(scene.CreateGameObject("Confetti")->AddComponent<ParticleSystem>());
        world->isMoving = true;
    }
    // The content's finish segment at world z `z`, set up by one frame.
    Goal* SpawnGoal(float z) {
        GameObject* go = Spawn("GoalPrefab");
        Goal* g = go->GetComponent<Goal>();
        // The goal keeps its own zPos beside the transform, so both get the same value before the
        // first frame.
        g->zPos = z;
        go->transform().SetLocalPosition({0, 0, z});
        Frame();
        return g;
    }

    Manager* manager = nullptr;
    World* world = nullptr;
};

TEST_F(GoalTest, CrossingTheLineCompletesTheLevelOnce) {
    store.SetFloat("TotalMilesTraveled", 1.5f);
    // Crossing adds this length to the saved total, 1.5 + 0.25 = 1.75; a second save would make it
    // 2.
    world->thisLevelLength = 0.25f;
    Goal* goal = SpawnGoal(2);
    EXPECT_FALSE(manager->levelCompleted) << "line still ahead";

    goal->Move(2.5f);  // the line is now behind the player
    Frame();
    EXPECT_TRUE(manager->levelCompleted);
    EXPECT_TRUE(world->confetti->isPlaying());
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 1.75f);
    EXPECT_TRUE(world->isMoving) << "the road goes on until the barrier";

    // The line stays behind the player for 30 more frames, and none of them may complete the level
    // again.
    for (int i = 0; i < 30; ++i) {
        goal->Move(1);
        Frame();
    }
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 1.75f) << "saved once";
    // The fallback -1 comes back only if nothing has written the key.
    EXPECT_EQ(store.GetInt("CurrentStage", -1), -1) << "the level rises on the end-of-level screen, not here";
    EXPECT_TRUE(sceneLoads.empty());
}

TEST_F(GoalTest, BarrierIsTheLaunchThresholdAndTheRunwayStartMovesWithTheGoal) {
    Goal* goal = SpawnGoal(100);
    float barrierZ = goal->barrier->transform().position().z;
    // The threshold itself counts as past: 0.01 short of it does not, exactly on it does.
    EXPECT_FALSE(goal->IsPastBarrier(barrierZ - 0.01f));
    EXPECT_TRUE(goal->IsPastBarrier(barrierZ));
    float start = goal->GetMultiplierStartPos();
    EXPECT_FLOAT_EQ(start, goal->multipliers.front()->transform().position().z - 1.75f);
    // The start has to follow the tiles' present position; a value kept from before the move would
    // be 40 too far ahead.
    goal->Move(40);
    EXPECT_FLOAT_EQ(goal->GetMultiplierStartPos(), start - 40);
    EXPECT_TRUE(goal->IsPastBarrier(barrierZ - 40));
}

TEST_F(GoalTest, RewardLabelsShrinkWithDistanceAndFarOnesAreNotDrawn) {
    // The camera has to stand in the scene before SpawnGoal, whose single frame sizes the labels
    // and switches the far ones off.
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0.9f, 0});  // looking down +z at the labels' height
    Goal* goal = SpawnGoal(0);
    for (const Ref<Multiplier>& ref : goal->multipliers) {
        const Multiplier& m = *ref;
        // With the camera at z 0 looking along +z, a label's world z is its depth.
        float depth = m.txtAnchor->position().z;
        SCOPED_TRACE("label " + std::to_string(depth) + " ahead");
        EXPECT_EQ(m.txt->enabled(), depth <= m.labelMaxDepth);
        if (depth <= m.labelMaxDepth) {
            // The scale falls as one over the depth, so a label twice as far away gets half the
            // scale.
            EXPECT_NEAR(m.txt->transform().localScale().x, m.labelDepthScale / depth, 1e-3f);
        }
    }
}

class TileLighting : public GoalTest {
protected:
    void SetUp() override {
        GoalTest::SetUp();
        // The road stands still, as it does after a launch, so only the hip moves against the
        // tiles.
        world->isMoving = false;
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        movement->VehicleSetup();
        // A one-body rider, as the ragdoll gives it; held in the air so the flight never ends here.
        GameObject* rider = scene.CreateGameObject("TestRider");
        hip = rider->AddComponent<Rigidbody>();
        rider->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        movement->currentVehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());
        goal = SpawnGoal(0);
        MoveHip(0);
    }
    // Each call also puts the hip back at height 3, so any drift in the frames between does not
    // add up.
    void MoveHip(float z) { hip->transform().SetPosition({0, 3, z}); }
    Multiplier& Tile(size_t i) { return *goal->multipliers[i]; }
    int LitCount() {
        int n = 0;
        // A tile is highlighting while its glow rises and highlighted once it rests. Counting
        // either one keeps it lit through the change, and the || adds at most 1 for a tile.
        for (auto& m : goal->multipliers) n += m->isHighlighting || m->isHighlighted;
        return n;
    }

    Movement* movement = nullptr;
    Rigidbody* hip = nullptr;
    Goal* goal = nullptr;
};

TEST_F(TileLighting, TilesLightAsTheFlyingHipComesWithinReach) {
    // The hip stands right over tile 5, so the missing flight is the only thing that keeps the
    // tiles dark.
    MoveHip(Tile(5).transform().position().z);
    Frames(3);
    EXPECT_EQ(LitCount(), 0) << "not flying: nothing lights";
    EXPECT_FALSE(goal->highestReachedMultiplier);

    movement->isFlying = true;
    MoveHip(Tile(0).transform().position().z - 2.3f);
    Frame();
    EXPECT_EQ(LitCount(), 0) << "2.3 short of the tile";
    MoveHip(Tile(0).transform().position().z - 2.1f);
    Frame();
    EXPECT_TRUE(Tile(0).isHighlighting) << "2.1 short: within the 2.2 reach";
    EXPECT_EQ(goal->highestReachedMultiplier.Get(), &Tile(0));
    Color c = Tile(0).mat->color();
    EXPECT_NEAR(c.r, Tile(0).realCol.r, 1e-5f);
    EXPECT_NEAR(c.b, Tile(0).realCol.b, 1e-5f) << "its own colour once reached";
    EXPECT_NEAR(Tile(1).mat->color().r, 0.5f, 1e-5f) << "the next one still grey";

    // Over several tiles at once: all of them light, the farthest is the reached one.
    MoveHip(Tile(4).transform().position().z);
    // One frame has to catch up on every tile the hip jumped over: tile 0 is lit already, 1 to 4
    // join it, which makes five.
    Frame();
    EXPECT_EQ(LitCount(), 5);
    EXPECT_EQ(goal->highestReachedMultiplier.Get(), &Tile(4));
    EXPECT_EQ(goal->ReachedCoinReward(), Tile(4).coinReward);

    // Back over the lit tiles and forward again: nothing lights twice.
    MoveHip(Tile(1).transform().position().z);
    Frames(3);
    MoveHip(Tile(3).transform().position().z);
    Frames(3);
    EXPECT_EQ(goal->highestReachedMultiplier.Get(), &Tile(4)) << "the tile lit last stays the reached one";
    EXPECT_EQ(LitCount(), 5);
}

TEST_F(TileLighting, GlowRisesToItsRestingValueAndStops) {
    movement->isFlying = true;
    Multiplier& t = Tile(2);
    MoveHip(t.transform().position().z);
    Frame();
    ASSERT_TRUE(t.isHighlighting);
    // Read after the first lit frame, so that the difference below spans exactly one step of
    // highlightSpeed * kFrame.
    float before = t.mat->GetFloat("_Bloom");
    Frame();
    EXPECT_NEAR(t.mat->GetFloat("_Bloom") - before, t.highlightSpeed * kFrame, 1e-4f);
    Run(2);
    EXPECT_TRUE(t.isHighlighted);
    EXPECT_FALSE(t.isHighlighting);
    float rest = t.mat->GetFloat("_Bloom");
    // The glow climbs in steps and may end a little above highlightAmount, but by less than one
    // step. With steps of 0.3 from 0 towards 1, for example, it could rest at 1.2.
    EXPECT_GE(rest, t.highlightAmount);
    EXPECT_LT(rest, t.highlightAmount + t.highlightSpeed * kFrame + 1e-4f);
    Run(1);
    EXPECT_FLOAT_EQ(t.mat->GetFloat("_Bloom"), rest) << "at rest";
}

TEST_F(TileLighting, PassingAChestPreviewsItAndHandsItToThePlayer) {
    movement->isFlying = true;
    size_t withChest = 0;
    while (withChest < goal->multipliers.size() && !Tile(withChest).hasChest) ++withChest;
    ASSERT_LT(withChest, 4u) << "the first chest stands on one of the first four tiles";
    // hasChest is a separate flag, so the reference is checked too before it is dereferenced.
    ASSERT_TRUE(Tile(withChest).chest);
    Chest& chest = *Tile(withChest).chest;
    EXPECT_FALSE(movement->lastPassedChest);

    MoveHip(Tile(withChest).transform().position().z);
    Frame();
    EXPECT_EQ(movement->lastPassedChest.Get(), &chest);
    // The handover is there after one frame; the animator gets two more to enter its preview
    // state.
    Frames(2);
    EXPECT_TRUE(chest.anim->IsInState("ChestPreview"));

    // A later chest passed replaces it.
    size_t next = withChest + 1;
    while (next < goal->multipliers.size() && !Tile(next).hasChest) ++next;
    // The loop stops at size() when no further chest exists, and the assert then keeps Tile(next)
    // from reading past the end.
    ASSERT_LT(next, goal->multipliers.size());
    MoveHip(Tile(next).transform().position().z);
    Frame();
    EXPECT_EQ(movement->lastPassedChest.Get(), Tile(next).chest.Get());
}

}  // namespace
}  // namespace up::test
