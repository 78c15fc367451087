// How a rival rides: the run-in from its spawn point, its own speed after
// that, frozen with the road, removed once behind, and its rider's animation.
#include "tests/game/rivals/RivalsFixture.h"

#include "game/finish/Goal.h"
#include "game/player/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace up::test {
namespace {

class DrivingTest : public RivalsFixture {
protected:
    void SetUp() override {
        RivalsFixture::SetUp();
        StartRun();
        Ride(VehicleType::Skateboard, 40);
        bot = CallRider();
        ASSERT_TRUE(bot);
    }
    void PlaceAt(float z) {
        Vector3 p = bot->transform().position();
        bot->transform().SetPosition({p.x, p.y, z});
    }
    Bot* bot = nullptr;
};

TEST_F(DrivingTest, RunInRushesFromTheSpawnPointAndFadesToItsOwnSpeedByTwenty) {
    const float s = bot->speed, spawn = bots->zStartPos;
    struct Case { float z, expected; };
    for (Case c : {Case{spawn, -3 * s}, Case{spawn - 1, s * (1 - 4 * (spawn - 21) / (spawn - 20))},
                   Case{(spawn + 20) / 2, -s}, Case{20, s}, Case{5, s}, Case{-10, s}}) {
        EXPECT_NEAR(bot->RunInSpeed(c.z), c.expected, 1e-3f) << "z " << c.z;
    }
    // One frame at z = 45 moves it by the player's speed less the run-in speed.
    PlaceAt(45);
    speed->actualSpeed = speed->currentSpeed;  // held for the frame
    float expected = 45 - (speed->actualSpeed - bot->RunInSpeed(45)) * kFrame;
    Frame();
    EXPECT_NEAR(bot->transform().position().z, expected, 0.02f);
}

// The marker is not drawn by the world's shaders: it is lowered on the CPU by
// the same bend, so it stays over the rider as the road curves away.
TEST_F(DrivingTest, TheMarkerFollowsTheBentRoad) {
    ASSERT_TRUE(manager->useCurvature && bot->hud);
    for (float z : {60.0f, 35.0f, 12.0f}) {
        PlaceAt(z);
        Frame();
        Vector3 hud = bot->hud->position();
        EXPECT_NEAR(hud.y, bot->hudYPos - manager->Bend(hud.z), 1e-4f) << "z " << z;
        EXPECT_FLOAT_EQ(hud.z, bot->transform().position().z);
    }
    EXPECT_GT(manager->Bend(60), 1) << "far ahead the road has visibly dropped";
    EXPECT_EQ(manager->Bend(5), 0) << "near the player it is flat";
}

TEST_F(DrivingTest, CloseToThePlayerItDriftsByTheSpeedDifferenceAndStandsWithTheRoad) {
    PlaceAt(10);
    Run(0.5f);
    float z = bot->transform().position().z;
    EXPECT_NEAR(z, 10 - (speed->actualSpeed - bot->speed) * 0.5f, 0.5f);
    world->isMoving = false;
    Run(0.5f);
    EXPECT_FLOAT_EQ(bot->transform().position().z, z) << "frozen while the road stands";
}

TEST_F(DrivingTest, LiveRidersBehindThePlayerAreRemovedWrecksAreNot) {
    Bot* wreck = CallRider();
    ASSERT_TRUE(wreck);
    wreck->KnockOff(true, 0, true, 10, 5);
    for (Bot* b : {bot, wreck}) {
        Vector3 p = b->transform().position();
        b->transform().SetPosition({p.x, p.y, -20.5f});
    }
    Ref<GameObject> live(&bot->gameObject()), dead(&wreck->gameObject());
    Frame();
    Frame();
    EXPECT_FALSE(live) << "alive at -20.5: removed";
    EXPECT_TRUE(dead) << "knocked off: it keeps going with the road";
    // A live rider just short of the line stays.
    Bot* near = CallRider();
    ASSERT_TRUE(near);
    Vector3 p = near->transform().position();
    near->transform().SetPosition({p.x, p.y, -19.5f});
    speed->actualSpeed = speed->currentSpeed = 0;
    Frame();
    EXPECT_TRUE(Ref<GameObject>(&near->gameObject()));
}

TEST_F(DrivingTest, TheRidersAnimationFollowsTheRivalsOwnSpeed) {
    Vehicle* v = bot->vehicle();
    ASSERT_TRUE(v && v->manAnim && v->hasHumanAnimation);
    // The blend (or the playback speed) at a fraction f of the vehicle's speed range.
    auto shown = [&] { return v->useBlendTree ? v->manAnim->GetFloat("Blend") : v->manAnim->speed; };
    auto expected = [&](float f) {
        return v->useBlendTree ? f : Mathf::Lerp(v->animSpeedMultiplierRang.x, v->animSpeedMultiplierRang.y, f);
    };
    bot->speed = v->speedRange.x;  // the slow end of its range
    speed->actualSpeed = speed->currentSpeed = v->speedRange.y + 20;  // the player far faster
    Frame();
    EXPECT_NEAR(shown(), expected(0), 1e-4f) << "the rival's speed, not the player's";
    bot->speed = Mathf::Lerp(v->speedRange.x, v->speedRange.y, 0.5f);
    Frame();
    EXPECT_NEAR(shown(), expected(0.5f), 1e-4f);
    // The player's own vehicle still follows the actual speed.
    Vehicle* own = movement->currentVehicle.Get();
    ASSERT_TRUE(own && own->manAnim);
    float f = Mathf::InverseLerp(own->speedRange.x, own->speedRange.y, speed->actualSpeed);
    float ownShown = own->useBlendTree ? own->manAnim->GetFloat("Blend") : own->manAnim->speed;
    EXPECT_NEAR(ownShown, own->useBlendTree ? f : Mathf::Lerp(own->animSpeedMultiplierRang.x, own->animSpeedMultiplierRang.y, f), 1e-4f);
}

// The finish barrier comes toward a live rider faster than it rides away:
// there it falls over, its bodies thrown with the finish, and nothing is paid.
TEST_F(DrivingTest, ALiveRiderAtTheBarrierFallsOverOntoTheFinishUnpaid) {
    for (Bot* b : Riders()) Destroy(&b->gameObject());
    bots->botIndicators.clear();
    world->milesProgressed = world->thisLevelLength - 0.02f;
    float seconds = 0;
    while (!Goal::instance && seconds < 20) {
        Frame();
        seconds += kFrame;
    }
    ASSERT_TRUE(Goal::instance) << "the finish segment was never added";
    Goal* goal = Goal::instance.Get();
    while (goal->barrier->transform().position().z > bots->zStartPos + 20 && seconds < 40) {
        Frame();
        seconds += kFrame;
    }
    // A rider by hand, as the marker check would make it.
    bots->StartMethod();
    for (auto& m : bots->botIndicators) m->dist = 1e9f;
    bots->botIndicators.front()->dist = 0;
    Frame();
    std::vector<Bot*> riders = Riders();
    ASSERT_EQ(riders.size(), 1u);
    Bot* b = riders[0];
    Vehicle* v = b->vehicle();
    ASSERT_TRUE(v && v->vessel && v->ragdoll);
    Ref<GameObject> marker(&b->bgArrow->transform().parent()->gameObject());
    float coins = money->money;
    int pickups = HapticCount(HapticKind::LightImpact), successes = HapticCount(HapticKind::Success);
    while (b->isAlive && seconds < 60) {
        Frame();
        seconds += kFrame;
    }
    ASSERT_FALSE(b->isAlive) << "never reached the barrier";
    EXPECT_EQ(v->vessel->transform().parent(), &goal->transform());
    Rigidbody* hip = v->ragdoll->GetHip();
    ASSERT_TRUE(hip);
    EXPECT_EQ(hip->transform().parent(), &goal->transform());
    EXPECT_EQ(b->side(), 0) << "a fall-over throws to neither side";
    for (auto& body : v->ragdoll->ragdollBodies) {
        EXPECT_EQ(body->gameObject().layer, 14) << body->gameObject().name;
    }
    EXPECT_EQ(v->vessel->layer, 14);
    Frame();
    EXPECT_GT(hip->velocity().z, 0) << "thrown forward over the runway";
    EXPECT_GT(hip->velocity().y, 0);
    EXPECT_FALSE(marker) << "the marker goes";
    // Only the road's coins (one light haptic each) were paid meanwhile.
    EXPECT_FLOAT_EQ(money->money - coins, float(HapticCount(HapticKind::LightImpact) - pickups) * money->currentMultiplier);
    EXPECT_EQ(HapticCount(HapticKind::Success), successes);
    EXPECT_EQ(bots->knockedOffCount, 0);
}

// With the finish already nearer than the spawn point, passed markers bring
// no rider: the farthest is dropped and the others wait a frame each.
TEST_F(DrivingTest, MarkersPassedTogetherBothSpawnUnlessTheFinishIsTooNear) {
    for (Bot* b : Riders()) Destroy(&b->gameObject());
    ASSERT_EQ(bots->botIndicators.size(), 2u);
    world->milesProgressed = world->thisLevelLength * 0.9f;  // past both
    Frame();
    EXPECT_EQ(Riders().size(), 2u) << "two markers passed in one frame, two riders";
    EXPECT_TRUE(bots->botIndicators.empty());

    bots->StartMethod();
    world->milesProgressed = world->thisLevelLength - 0.02f;
    float seconds = 0;
    while ((!Goal::instance || !Goal::instance->IsPastBarrier(bots->zStartPos)) && seconds < 40) {
        world->milesProgressed = std::min(world->milesProgressed, world->thisLevelLength - 0.02f);
        for (auto& m : bots->botIndicators) m->dist = 1e9f;  // held back until the finish is near
        Frame();
        seconds += kFrame;
    }
    ASSERT_TRUE(Goal::instance && Goal::instance->IsPastBarrier(bots->zStartPos));
    for (Bot* b : Riders()) Destroy(&b->gameObject());
    Frame();
    ASSERT_EQ(bots->botIndicators.size(), 3u);
    Ref<BotIndicator> nearest = bots->botIndicators.front(), farthest = bots->botIndicators.back();
    for (auto& m : bots->botIndicators) m->dist = 0;
    Frame();
    EXPECT_EQ(bots->botIndicators.size(), 2u) << "one marker a frame";
    EXPECT_FALSE(farthest) << "the farthest is visited first";
    EXPECT_TRUE(nearest);
    Frame();
    Frame();
    EXPECT_TRUE(bots->botIndicators.empty());
    EXPECT_TRUE(Riders().empty()) << "no rider comes this close to the finish";
}

}  // namespace
}  // namespace up::test
