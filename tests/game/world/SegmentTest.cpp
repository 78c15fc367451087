// What Segment.Setup puts on a road piece: the sized road model, coins,
// ramps, the treadmill strip and the mirrored city, built from the real
// segment templates.
#include <cmath>
#include <map>

#include "game/world/Building.h"
#include "game/world/Coin.h"
#include "game/world/Treadmill.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Builds single segments from the real templates and calls Setup on them directly, so each part
// can be examined without a streaming road. Setup takes length, width, z position, whether a
// treadmill is allowed and whether ramps are allowed, and returns whether it placed a treadmill.
// It also reads the shared speed and the coin frenzy flag, which therefore have to be set before
// the call. Because placement is random, most checks repeat it many times, destroying each segment
// and running a frame before the next.
class SegmentSetup : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        world = MakeWorld(0);  // Setup reads World.maxWorldSpeed
    }

    Segment* Make(const std::string& templateName) {
        // The segment becomes a child of the world, so its local position is relative to the road.
        // The result is null if the template cannot be instantiated.
        GameObject* go = Instantiate(Template(templateName), &world->transform());
        return go ? go->GetComponent<Segment>() : nullptr;
    }

    // Coin copies (groups) on a segment: the objects that hold the Coins.
    static std::vector<Transform*> CoinCopies(Segment* s) {
        std::vector<Transform*> out;
        for (Coin* c : s->gameObject().GetComponentsInChildren<Coin>(true)) {
            Transform* root = c->transform().parent();
            // One copy may hold several coins, so parents are collected without repeats: three
            // coins under one parent count as one copy. This relies on each Coin sitting directly
            // below the root of its copy.
            if (std::find(out.begin(), out.end(), root) == out.end()) out.push_back(root);
        }
        return out;
    }

    // Average coin copies per segment over `n` city-free segments at zPos 100.
    float CoinCopiesPerSegment(float currentSpeed, bool frenzy, int n) {
        speed->currentSpeed = currentSpeed;
        movement->hasCoinFrenzyPowerup = frenzy;
        int total = 0;
        for (int i = 0; i < n; ++i) {
            Segment* s = Make("SegmentStartPrefab");
            s->Setup(32, 5, 100, false, false);
            total += int(CoinCopies(s).size());
            Destroy(&s->gameObject());
            Frame();
        }
        // The flag is shared by the whole fixture, so it is cleared before the next sample is
        // taken. currentSpeed is left as set, and each call writes its own.
        movement->hasCoinFrenzyPowerup = false;
        return float(total) / float(n);
    }

    World* world = nullptr;
};

TEST_F(SegmentSetup, SizesTheRoadModelAndPlacesTheSegment) {
    Segment* s = Make("SegmentCityPrefab");
    ASSERT_TRUE(s && s->model);
    s->Setup(32, 5, 64, false, false);
    // The scale is width, 1, length. Moving the model forward by 32 / 2 = 16 puts the segment's
    // origin at its near edge, which is why neighbours can be placed exactly one length apart.
    EXPECT_EQ(s->model->transform().localScale(), Vector3(5, 1, 32));
    EXPECT_EQ(s->model->transform().localPosition(), Vector3(0, -0.5f, 16));
    EXPECT_EQ(s->transform().localPosition(), Vector3(0, 0, 64));
    EXPECT_EQ(s->zPos, 64);
    s->Move(10.5f);
    EXPECT_FLOAT_EQ(s->zPos, 53.5f);
    EXPECT_EQ(s->transform().localPosition(), Vector3(0, 0, 53.5f));
}

TEST_F(SegmentSetup, NoCoinAtOrBeforeFourUnitsAhead) {
    // A coin stands at step s plus the segment's z. From -20 only steps beyond 24 may hold one,
    // and from 4 the first step, s = 0, lands exactly on the limit and must stay empty.
    for (float z : {-32.0f, -20.0f, -8.0f, 0.0f, 2.0f, 4.0f}) {
        for (int i = 0; i < 40; ++i) {
            Segment* s = Make("SegmentStartPrefab");
            s->Setup(32, 5, z, false, false);
            for (Transform* copy : CoinCopies(s)) EXPECT_GT(copy->position().z, 4.0f) << "segment at " << z;
            Destroy(&s->gameObject());
            Frame();
        }
    }
}

TEST_F(SegmentSetup, DrawsNoCoinNumberWhereNoCoinMayStand) {
    // Behind the player the coin walk only steps: the next random number is
    // the one that follows the step draws alone.
    auto nextAfterStepsOnly = [](uint64_t seed) {
        Random::InitState(seed);
        for (float s = 0; s < 32; s += Random::Range(3.0f, 6.0f)) {
        }
        return Random::NextUInt();
    };
    speed->currentSpeed = 30;  // gaps of 3 to 6
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        uint32_t expected = nextAfterStepsOnly(seed);
        Segment* s = Make("SegmentStartPrefab");  // no city
        // Seeded after Make, so that numbers drawn while the template is instantiated cannot shift
        // the sequence.
        Random::InitState(seed);
        // Treadmill and ramp are both allowed, yet this close neither may draw a number, or the
        // sequences would part.
        s->Setup(32, 5, -28, true, true);  // s + zPos stays below 4 for every s < 32
        EXPECT_EQ(Random::NextUInt(), expected) << "seed " << seed;
        Segment* ahead = Make("SegmentStartPrefab");
        Random::InitState(seed);
        // At z 8 the first step already lies beyond 4, so a coin number is drawn between the step
        // draws and the sequence differs.
        ahead->Setup(32, 5, 8, true, true);
        EXPECT_NE(Random::NextUInt(), expected) << "ahead of the player the walk does draw";
    }
}

TEST_F(SegmentSetup, CoinsThinOutWithSpeedAndTripleInFrenzy) {
    const int n = 300;
    float slow = CoinCopiesPerSegment(30, false, n);
    float mid = CoinCopiesPerSegment(60, false, n);
    float fast = CoinCopiesPerSegment(90, false, n);
    float frenzy = CoinCopiesPerSegment(30, true, n);
    // Expected copies per 32-unit segment: about 7.1 steps x 7/32 = 1.56 slow,
    // 8 x 5/32 = 1.25 mid, 8 x 3/32 = 0.75 fast, 3 x 1.56 = 4.7 in frenzy.
    EXPECT_NEAR(slow, 1.56f, 0.25f);
    EXPECT_NEAR(mid, 1.25f, 0.25f);
    EXPECT_NEAR(fast, 0.75f, 0.2f);
    EXPECT_NEAR(frenzy / slow, 3.0f, 0.45f);
}

TEST_F(SegmentSetup, CoinsLieOnTheRoadAndTurnOnlyInFrenzy) {
    for (bool frenzy : {false, true}) {
        movement->hasCoinFrenzyPowerup = frenzy;
        int turned = 0, copies = 0;
        for (int i = 0; i < 30; ++i) {
            Segment* s = Make("SegmentStartPrefab");
            s->Setup(32, 5, 100, false, false);
            for (Transform* copy : CoinCopies(s)) {
                ++copies;
                // Half of the width 5 is 2.5, and copies keep to the inner 80 percent of it, at
                // most 2.0 from the centre line.
                EXPECT_LE(std::fabs(copy->localPosition().x), 0.8f * 2.5f + 1e-4f);
                EXPECT_EQ(copy->localPosition().y, 0.0f);
                // The w of a unit rotation is the cosine of half the angle, so it is 1 without a
                // turn. The limit ignores turns below about half a degree, and the absolute value
                // is needed because w and -w can stand for the same rotation.
                turned += std::fabs(copy->localRotation().w) < 0.99999f;
            }
            Destroy(&s->gameObject());
            Frame();
        }
        ASSERT_GT(copies, 10);
        if (frenzy)
            EXPECT_GT(turned, copies / 2);
        else
            EXPECT_EQ(turned, 0);
    }
}

TEST_F(SegmentSetup, RampNeedsAllowanceAPercentageAndDistance) {
    struct Case {
        float zPos;
        bool hasRamps;
        int percentage;
        bool expectAny;
    } cases[] = {{100, true, 100, true}, {100, false, 100, false}, {100, true, 0, false}, {20, true, 100, false}};
    for (const Case& c : cases) {
        int ramps = 0;
        for (int i = 0; i < 20; ++i) {
            Segment* s = Make("SegmentStartPrefab");
            // Set between instantiation and Setup, because Setup decides on the ramp. A ramp is
            // centred along the segment, at 32 / 2 = 16.
            s->rampPercentage = c.percentage;
            s->Setup(32, 5, c.zPos, false, c.hasRamps);
            for (Transform* child : s->transform().children())
                if (child->gameObject().CompareTag("Ramp")) {
                    ++ramps;
                    EXPECT_EQ(child->localPosition().z, 16.0f);
                    EXPECT_LE(std::fabs(child->localPosition().x), 1.7f);
                }
            Destroy(&s->gameObject());
            Frame();
        }
        SCOPED_TRACE(testing::Message() << "z " << c.zPos << " ramps " << c.hasRamps << " % " << c.percentage);
        if (c.expectAny)
            EXPECT_EQ(ramps, 20);
        else
            EXPECT_EQ(ramps, 0);
    }
}

TEST_F(SegmentSetup, TreadmillStripIsFiveToNinePiecesOfOneKind) {
    speed->currentSpeed = 10;  // 30 % chance
    std::map<int, int> lengths;
    int strips = 0;
    for (int i = 0; i < 700; ++i) {
        Segment* s = Make("SegmentStartPrefab");
        bool placed = s->Setup(32, 5, 100, true, false);
        std::vector<Transform*> pieces;
        for (Transform* child : s->transform().children())
            if (child->gameObject().GetComponent<Treadmill>()) pieces.push_back(child);
        // The return value must match what was really placed, as it is the caller's way to learn
        // of a strip without searching the children.
        EXPECT_EQ(placed, !pieces.empty());
        if (placed) {
            ++strips;
            lengths[int(pieces.size())]++;
            for (size_t k = 0; k < pieces.size(); ++k) {
                // Pieces start at the near edge and follow every 2 units, so the ninth begins at
                // 16, well within the 32 units of the segment. One x and one tag for the whole
                // strip mean that lane and direction are drawn once, not per piece.
                EXPECT_FLOAT_EQ(pieces[k]->localPosition().z, 2.0f * float(k));
                EXPECT_EQ(pieces[k]->localPosition().x, pieces[0]->localPosition().x);
                EXPECT_EQ(pieces[k]->gameObject().tag, pieces[0]->gameObject().tag);
            }
        }
        Destroy(&s->gameObject());
        Frame();
    }
    // About 210 strips are expected from 700 tries. At 3.84 percent the longest length then turns
    // up about 8 times, enough for the check that every length occurs.
    EXPECT_NEAR(float(strips) / 700.0f, 0.30f, 0.06f);
    for (auto& [len, n] : lengths) {
        EXPECT_GE(len, 5);
        EXPECT_LE(len, 9);
    }
    for (int len = 5; len <= 9; ++len) EXPECT_GT(lengths[len], 0) << "strips of " << len;
    EXPECT_GT(lengths[6], lengths[9]);  // 32 % against 3.84 %
}

TEST_F(SegmentSetup, NoTreadmillOrRampOnTheFirstSegments) {
    // At a 30 percent chance, 60 tries without a treadmill would happen by luck about once in two
    // billion runs. With the ramp at 100 percent and both kinds allowed, distance is the one thing
    // left to prevent them.
    speed->currentSpeed = 10;
    for (int i = 0; i < 60; ++i) {
        Segment* s = Make("SegmentStartPrefab");
        s->rampPercentage = 100;
        EXPECT_FALSE(s->Setup(32, 5, 20, true, true));
        for (Transform* child : s->transform().children()) {
            EXPECT_FALSE(child->gameObject().CompareTag("Ramp"));
            EXPECT_FALSE(child->gameObject().GetComponent<Treadmill>());
        }
        Destroy(&s->gameObject());
        Frame();
    }
}

TEST_F(SegmentSetup, CityRowsAreMirroredAndPaintedWithTheCityMaterial) {
    Segment* s = Make("SegmentCityPrefab");
    s->Setup(32, 5, 100, false, false);
    std::vector<Building*> buildings = s->gameObject().GetComponentsInChildren<Building>(true);
    // x from 6.5 in steps of 7 below 20 (two lanes), z 0 and 16, both sides.
    ASSERT_EQ(buildings.size(), 8u);
    // Buildings come in pairs, right then left, with the inner lane in the first four entries.
    // Both sides get the same random shift rather than a mirrored one: a shift of 0.5 puts the
    // inner pair at 7.0 and -6.0. Height and z are shared by the pair.
    for (size_t i = 0; i + 1 < buildings.size(); i += 2) {
        Vector3 right = buildings[i]->transform().localPosition();
        Vector3 left = buildings[i + 1]->transform().localPosition();
        float rx = right.x - (i < 4 ? 6.5f : 13.5f);
        EXPECT_LE(std::fabs(rx), 1.0f);
        EXPECT_FLOAT_EQ(left.x, rx - (i < 4 ? 6.5f : 13.5f));
        EXPECT_EQ(left.y, right.y);
        EXPECT_EQ(left.z, right.z);
        EXPECT_GE(right.y, -12.0f);
        EXPECT_LE(right.y, -8.0f);
        // The rows at 0 and 16 are placed 20 further on, at 20 and 36, each with a shift of up to
        // 1.
        float rowZ = (i / 2) % 2 == 0 ? 20.0f : 36.0f;
        EXPECT_NEAR(right.z, rowZ, 1.0f);
        for (Building* b : {buildings[i], buildings[i + 1]}) {
            ASSERT_TRUE(b->mr);
            // Compares the material object itself, so the buildings have to share the segment's
            // material and not hold copies of it.
            EXPECT_EQ(b->mr->sharedMaterial(), s->cityMat);
        }
    }
}

}  // namespace
}  // namespace up::test
