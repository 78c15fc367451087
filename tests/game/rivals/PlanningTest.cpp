// Where the three rivals of a level are announced and on what they ride.
#include "tests/game/rivals/RivalsFixture.h"

#include <map>
#include <set>

#include "game/finish/LeaderBoard.h"
#include "game/ui/UIManager.h"
#include "platform/core/ColorUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"

namespace up::test {
namespace {

class PlanningTest : public RivalsFixture {};

TEST(RivalPlan, MarkerFractionsAreAQuarterApartAroundTheCentre) {
    for (float r : {0.4f, 0.5f, 0.6f}) {
        std::vector<float> f = BotManager::MarkerFractions(r);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_FLOAT_EQ(f[0], r - 0.25f);
        EXPECT_FLOAT_EQ(f[1], r);
        EXPECT_FLOAT_EQ(f[2], r + 0.25f);
    }
}

TEST_F(PlanningTest, ThreeMarkersInOrderWithinTheMiddleOfTheLevelOnTheBar) {
    UIManager* ui = UIManager::instance.Get();
    ASSERT_TRUE(ui && ui->stageProgressIndicator);
    Transform* bar = ui->stageProgressIndicator->transform().parent();
    const float length = world->thisLevelLength;
    ASSERT_GT(length, 0);
    // Planned again and again: the centre is drawn anew each time, old markers go.
    for (int plan = 0; plan < 40; ++plan) {
        if (plan > 0) {
            bots->StartMethod();
            Frame();
        }
        ASSERT_EQ(bots->botIndicators.size(), 3u);
        EXPECT_EQ(scene.FindObjectsOfType<BotIndicator>(true).size(), 3u) << "earlier markers are destroyed";
        float last = -1;
        for (auto& ref : bots->botIndicators) {
            BotIndicator* m = ref.Get();
            ASSERT_TRUE(m && m->rect);
            float f = m->dist / length;
            EXPECT_GE(f, 0.15f - 1e-4f);
            EXPECT_LE(f, 0.85f + 1e-4f);
            EXPECT_GT(m->dist, last) << "increasing distance";
            if (last >= 0) {
                EXPECT_NEAR(m->dist - last, 0.25f * length, 1e-4f);
            }
            last = m->dist;
            // On the bar, behind the player's marker, at its fraction.
            EXPECT_EQ(m->transform().parent(), bar);
            EXPECT_NEAR(m->rect->anchoredPosition().x, ui->BarPosition(f), 1e-2f);
            EXPECT_FLOAT_EQ(m->rect->anchoredPosition().y, ui->stageProgressIndicator->anchoredPosition().y);
        }
        EXPECT_LT(bots->botIndicators.back()->transform().GetSiblingIndex(),
                  ui->stageProgressIndicator->transform().GetSiblingIndex());
    }
}

// m = u x t rounded half to even, k in 1 .. m - 1, index = clamp(t - k, 0, 23).
TEST(RivalPlan, SpawnRuleRoundsHalvesToEvenAndClampsToTheVehicleRange) {
    struct Case { int t; float u; int m; };
    for (Case c : {Case{5, 0.5f, 2}, Case{7, 0.5f, 4}, Case{3, 0.5f, 2}, Case{1, 0.7f, 1}, Case{1, 0.2f, 0},
                   Case{0, 0.7f, 0}, Case{24, 0.2f, 5}, Case{24, 0.7f, 17}, Case{10, 0.25f, 2}}) {
        EXPECT_EQ(BotManager::StepSpread(c.t, c.u), c.m) << "t " << c.t << " u " << c.u;
    }
    struct Index { int t, k, index; };
    for (Index c : {Index{0, 1, 0}, Index{1, 1, 0}, Index{3, 1, 2}, Index{24, 1, 23}, Index{24, 16, 8}, Index{5, 9, 0}}) {
        EXPECT_EQ(BotManager::RivalVehicleIndex(c.t, c.k), c.index) << "t " << c.t << " k " << c.k;
    }
}

TEST(RivalPlan, StepsDownAreOneForSmallSpreadsAndCoverTheRangeOtherwise) {
    Random::InitState(3);
    for (int m : {-1, 0, 1, 2}) {
        for (int i = 0; i < 50; ++i) EXPECT_EQ(BotManager::DrawStepsDown(m), 1) << "m " << m;
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(BotManager::DrawStepsDown(17));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 16) << "m itself is never drawn";
    EXPECT_EQ(seen.size(), 16u);
}

// The whole rule as a rider is made: for t 1..3 exactly one step below; on foot
// the rival walks too; on the last vehicle rivals ride Rocket down to Monowheel.
TEST_F(PlanningTest, RidersComeOnVehiclesBelowThePlayersAndNeverTheLast) {
    StartRun();
    struct Case { VehicleType player; int lowest, highest; };
    for (Case c : {Case{VehicleType::Humanoid, 0, 0}, Case{VehicleType::Hoverboard, 0, 0},
                   Case{VehicleType::RollerSkates, 1, 1}, Case{VehicleType::Skateboard, 2, 2},
                   Case{VehicleType::FuturisticJet, 8, 23}}) {
        Ride(c.player, 30);
        std::set<int> types;
        for (int i = 0; i < 60; ++i) {
            if (bots->botIndicators.empty()) {
                for (Bot* b : Riders()) Destroy(&b->gameObject());
                bots->StartMethod();
                world->milesProgressed = 0;
                Frame();
            }
            Bot* b = CallRider();
            ASSERT_TRUE(b && b->vehicle());
            types.insert(int(b->vehicle()->type));
        }
        EXPECT_GE(*types.begin(), c.lowest) << ToString(c.player);
        EXPECT_EQ(*types.rbegin(), c.highest) << ToString(c.player);
        // The far end of the jet's spread is rare (u near 0.7 and k = 16): seen near it is enough.
        EXPECT_LE(*types.begin(), c.lowest + (c.highest - c.lowest) / 3) << ToString(c.player);
    }
}

TEST_F(PlanningTest, ARiderAppearsAheadDressedAsARivalAtAFractionOfThePlayersTarget) {
    StartRun();
    Ride(VehicleType::Skateboard, 40);
    Bot* b = CallRider();
    ASSERT_TRUE(b);
    Vehicle* v = b->vehicle();
    ASSERT_TRUE(v);
    // Appeared zStartPos ahead (less the first frame's run-in), within 80 % of the road.
    EXPECT_GT(b->transform().position().z, bots->zStartPos - 10);
    EXPECT_LE(std::abs(b->transform().position().x), world->segmentWidth / 2 * 0.8f + 1e-4f);
    EXPECT_GE(b->speed, 40 * bots->playerSpeedPercentRange.x - 1e-3f);
    EXPECT_LE(b->speed, 40 * bots->playerSpeedPercentRange.y + 1e-3f);
    // A trigger on a kinematic body of its own, tagged for the player's dispatch.
    EXPECT_EQ(v->type, VehicleType::RollerSkates) << "one step below the skateboard";
    EXPECT_TRUE(v->gameObject().activeInHierarchy());
    EXPECT_EQ(v->gameObject().tag, "Bot");
    EXPECT_EQ(v->bot.Get(), b);
    EXPECT_EQ(v->transform().parent(), &b->transform());
    Rigidbody* rb = v->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->isKinematic);
    ASSERT_TRUE(v->GetComponent<BoxCollider>());
    EXPECT_TRUE(v->GetComponent<BoxCollider>()->isTrigger);
    // Name and flag from the leaderboard's lists; the marker in the last paint colour.
    const auto& names = LeaderBoard::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), b->txt_Name->text), names.end()) << b->txt_Name->text;
    ASSERT_TRUE(b->img_Icon->sprite);
    const auto& flags = LeaderBoard::instance->countries;
    EXPECT_NE(std::find(flags.begin(), flags.end(), b->img_Icon->sprite), flags.end());
    ASSERT_FALSE(v->mats.empty());
    Color last = v->mats.back()->GetColor("_Color");
    EXPECT_EQ(b->bg->color, last);
    EXPECT_EQ(b->bgArrow->color, last);
    float h, s, val;
    for (auto& m : v->mats) {
        RGBToHSV(m->GetColor("_Color"), h, s, val);
        EXPECT_GE(s, 0.2f - 1e-3f);
        EXPECT_GE(val, 0.3f - 1e-3f);
    }
    // The player's own vehicle of that type keeps its paint.
    Vehicle* own = movement->vehicles[size_t(VehicleType::RollerSkates)].Get();
    EXPECT_NE(own->mats.empty() ? Color::Clear() : own->mats.back()->GetColor("_Color"), last);
}

}  // namespace
}  // namespace up::test
