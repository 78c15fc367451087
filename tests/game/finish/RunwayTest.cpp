// The runway of the finish segment: tiles sorted and set up on the goal's
// first frame with colours from the gradient (twice along the runway) and
// coin rewards from the curve, chests every 3 to 6 tiles.
#include <algorithm>
#include <set>

#include "game/finish/Chest.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {
namespace {

class Runway : public FinishFixture {
protected:
    // A goal at the origin with bare tiles at the given world z, set up by one frame.
    Goal* GoalWithTiles(const std::vector<float>& zs, const Gradient& colors, const AnimationCurve& curve) {
        GameObject* root = scene.CreateGameObject("Goal");
        Goal* g = root->AddComponent<Goal>();
        g->multiplierColors = colors;
        g->coinrewardCurve = curve;
        // Created far end first: the set-up must sort them.
        for (size_t i = zs.size(); i-- > 0;) {
            GameObject* t = scene.CreateGameObject("Tile" + std::to_string(i), &root->transform());
            t->transform().SetPosition({0, 0, zs[i]});
            t->AddComponent<Multiplier>();
        }
        Frame();
        return g;
    }
    static Gradient BlackToWhite() {
        return Gradient({{Color::Black(), 0}, {Color::White(), 1}}, {{1, 0}, {1, 1}});
    }
};

TEST_F(Runway, ColourAndRewardFollowTheTilesPlaceOnTheRunway) {
    // First and last tile at 11.75 and 52.25: the range is (10, 50.5).
    // Colours are looked up 3.5 before each tile, rewards over the last tile's 50.5.
    struct Case {
        float z;
        float grey;  // black-to-white gradient: the colour is the looked-up fraction
        int reward;  // linear curve: floor(10 + 1990 x (z - 11.75) / 50.5)
    };
    const Case cases[] = {
        {11.75f, 0.0f, 10},        // before the range: the gradient's start
        {23.75f, 0.50617f, 482},   // a quarter along: half the gradient
        {33.75f, 0.0f, 876},       // exactly half along: the gradient starts again
        {43.875f, 0.5f, 1275},     // three quarters: half the gradient again
        {52.25f, 0.91358f, 1605},  // last tile: (38.75 / 40.5 - 0.5) x 2
    };
    std::vector<float> zs;
    for (const Case& c : cases) zs.push_back(c.z);
    Goal* goal = GoalWithTiles(zs, BlackToWhite(), AnimationCurve::Linear(0, 0, 1, 1));

    ASSERT_EQ(goal->multipliers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Multiplier& m = *goal->multipliers[i];
        SCOPED_TRACE("tile at z " + std::to_string(cases[i].z));
        EXPECT_FLOAT_EQ(m.transform().position().z, cases[i].z) << "sorted by z";
        EXPECT_NEAR(m.realCol.r, cases[i].grey, 1e-4f);
        EXPECT_EQ(m.coinReward, cases[i].reward);
    }
    EXPECT_FLOAT_EQ(goal->GetMultiplierStartPos(), 10.0f) << "first tile less 1.75";
}

TEST_F(Runway, RewardsStayWithinTenToTwoThousandWhateverTheCurve) {
    for (float v : {-0.5f, 1.5f}) {
        Goal* goal = GoalWithTiles({20, 30, 40}, BlackToWhite(), AnimationCurve::Constant(0, 1, v));
        for (const Ref<Multiplier>& m : goal->multipliers) EXPECT_EQ(m->coinReward, v < 0 ? 10 : 2000);
        Destroy(&goal->gameObject());
        Frame();
    }
}

TEST_F(Runway, OneTileRunwayTakesTheGradientStartAndTheCurveAtZero) {
    Gradient g({{Color(0.2f, 0.4f, 0.6f, 1), 0}, {Color::White(), 1}}, {{1, 0}, {1, 1}});
    Goal* goal = GoalWithTiles({40}, g, AnimationCurve::Linear(0, 0.5f, 1, 1));
    ASSERT_EQ(goal->multipliers.size(), 1u);
    EXPECT_NEAR(goal->multipliers[0]->realCol.b, 0.6f, 1e-5f);
    EXPECT_EQ(goal->multipliers[0]->coinReward, 1005) << "floor(10 + 1990 x curve(0))";
}

TEST_F(Runway, ChestsStandThreeToSixTilesApartFromOneOfTheFirstFour) {
    std::string error;
    PrefabRef chest = AssetCache<Prefab>::Get("ChestPrefab", error);
    ASSERT_TRUE(chest) << error;
    std::set<int> firsts, steps;
    std::set<float> sides;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        Random::InitState(seed);
        GameObject* root = scene.CreateGameObject("Goal");
        Goal* goal = root->AddComponent<Goal>();
        for (int i = 0; i < 30; ++i) {
            GameObject* t = scene.CreateGameObject("Tile", &root->transform());
            t->transform().SetPosition({0, 0, 100.0f + 8 * i});
            t->AddComponent<Multiplier>()->chestPrefab = chest;
        }
        Frame();
        int last = -1;
        for (int i = 0; i < 30; ++i) {
            Multiplier& m = *goal->multipliers[size_t(i)];
            ASSERT_EQ(m.hasChest, bool(m.chest)) << "a flagged tile carries its chest";
            if (!m.hasChest) continue;
            if (last < 0)
                firsts.insert(i);
            else
                steps.insert(i - last);
            Vector3 p = m.chest->transform().localPosition();
            sides.insert(p.x);
            EXPECT_FLOAT_EQ(p.y, 0.5f);
            EXPECT_EQ(m.chest->transform().parent(), &m.transform());
            last = i;
        }
        EXPECT_GE(last, 30 - 6) << "no gap longer than 6 at the end";
        Destroy(root);
        Frame();
    }
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(steps, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(sides, (std::set<float>{-1.65f, 1.65f}));
}

TEST_F(Runway, ContentRunwayIsGreyWithRisingRewardLabels) {
    GameObject* go = Spawn("GoalPrefab");
    ASSERT_TRUE(go);
    Goal* goal = go->GetComponent<Goal>();
    goal->zPos = 300;  // where the road streaming appends it
    go->transform().SetLocalPosition({0, 0, 300});
    Frame();

    ASSERT_GE(goal->multipliers.size(), 12u);
    int previous = 0;
    for (size_t i = 0; i < goal->multipliers.size(); ++i) {
        Multiplier& m = *goal->multipliers[i];
        SCOPED_TRACE("tile " + std::to_string(i));
        EXPECT_GE(m.coinReward, previous) << "rewards never fall along the runway";
        EXPECT_GE(m.coinReward, 10);
        EXPECT_LE(m.coinReward, 2000);
        previous = m.coinReward;
        ASSERT_TRUE(m.txt);
        EXPECT_EQ(m.txt->text, std::to_string(m.coinReward) + " <sprite=0>");
        ASSERT_TRUE(m.mat);
        EXPECT_EQ(m.mat, m.mr->sharedMaterial()) << "the tile paints its own material";
        EXPECT_NEAR(m.mat->color().r, 0.5f, 1e-5f);
        EXPECT_NEAR(m.mat->color().g, 0.5f, 1e-5f) << "grey until reached";
        if (i > 0) {
            EXPECT_GT(m.transform().position().z, goal->multipliers[i - 1]->transform().position().z);
        }
    }
    EXPECT_EQ(goal->multipliers.front()->coinReward, 10);
    EXPECT_GE(goal->multipliers.back()->coinReward, 1500) << "the far end pays near the top";
    Color start = goal->multiplierColors.Evaluate(0);
    EXPECT_NEAR(goal->multipliers.front()->realCol.r, start.r, 1e-5f);
    EXPECT_NEAR(goal->multipliers.front()->realCol.g, start.g, 1e-5f);
    EXPECT_LT(goal->GetMultiplierStartPos(), goal->multipliers.front()->transform().position().z);
    EXPECT_GT(goal->GetMultiplierStartPos(), goal->barrier->transform().position().z)
        << "the runway starts beyond the barrier";
}

}  // namespace
}  // namespace up::test
