// Coins from the real coin template: still in normal play, the magnet pull,
// spin and glow in coin frenzy, and the pick-up with its sparkle.
#include <cmath>

#include "game/world/Coin.h"
#include "game/world/CoinEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Steps coins through frames while the rider's power-up flags are switched, and reads their
// position, rotation and glow. MakeCoin places a copy of the template in the scene and hands back
// one coin, and Bloom reads that coin's glow from its material. The tests set the flags on the
// fixture's shared movement object, which the coins follow from frame to frame. Picking a coin up
// is tested by calling Popout directly, without a collision.
class Coins : public WorldFixture {
protected:
    // A coin copy under a plain holder at `pos`; returns its first coin.
    Coin* MakeCoin(const Vector3& pos) {
        GameObject* holder = scene.CreateGameObject("Holder");
        holder->transform().SetPosition(pos);
        GameObject* copy = Instantiate(Template("CoinPrefab"), &holder->transform());
        std::vector<Coin*> coins = copy->GetComponentsInChildren<Coin>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_FALSE(coins.empty());
        return coins.empty() ? nullptr : coins[0];
    }
    // Reads the first material of the coin's renderer. A value of 1 is the resting state; frenzy
    // raises it from there.
    static float Bloom(Coin* c) {
        return c->mr->materials()[0]->GetFloat(Material::kBloom());
    }
};

TEST_F(Coins, StayPutUnlitAndUnturnedInNormalPlay) {
    Coin* c = MakeCoin({1, 0, 10});
    Vector3 start = c->transform().position();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(c->transform().position(), start);
    // For a unit quaternion w = 1 means no rotation at all, so this one number covers all three
    // axes.
    EXPECT_FLOAT_EQ(c->transform().rotation().w, 1.0f);
    EXPECT_FLOAT_EQ(Bloom(c), 1.0f);
}

TEST_F(Coins, MagnetPullsNearCoinsToTheRiderAtRoadHeight) {
    movement->hasMagnetPowerup = true;
    // Rider and coin both start above the road, at 0.3 and 0.4, so a height of exactly 0 shows
    // that the pull aims at the road and not at the rider's own height.
    vehicle->transform().SetPosition({0.5f, 0.3f, 0});
    Coin* near = MakeCoin({2, 0.4f, 8});
    // The reach is measured sideways from the rider's x of 0.5, so this coin sits half a unit
    // beyond it. It has the same z as the near one, which leaves the sideways distance as the
    // reason it stays.
    Coin* wide = MakeCoin({0.5f + near->magnetDist.x + 0.5f, 0, 8});
    Vector3 wideStart = wide->transform().position();
    float lastDist = 1e9f;
    for (int i = 0; i < 120; ++i) {
        Frame();
        Vector3 p = near->transform().position();
        // Checked from the first frame on: the height drops to the road at once, while the
        // distance along the ground closes over several frames.
        EXPECT_EQ(p.y, 0.0f) << "frame " << i;
        float d = glm::length(Vector2(p.x, p.z) - Vector2(0.5f, 0));
        // The coin may pause but must not move away or overshoot; the small allowance is for float
        // rounding.
        EXPECT_LE(d, lastDist + 1e-4f);
        lastDist = d;
    }
    EXPECT_NEAR(lastDist, 0.0f, 1e-3f) << "the pull ends at the rider";
    EXPECT_EQ(wide->transform().position(), wideStart) << "beyond the sideways reach nothing moves";
}

TEST_F(Coins, FrenzySpinsAndPulsesThenStraightens) {
    movement->hasCoinFrenzyPowerup = true;
    Coin* c = MakeCoin({0, 0, 10});
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {
        Frame();
        lo = std::min(lo, Bloom(c));
        hi = std::max(hi, Bloom(c));
    }
    // q and -q are the same rotation, so the sign of w is dropped before comparing it with 1.
    EXPECT_LT(std::fabs(c->transform().rotation().w), 0.9999f) << "the coin turned";
    EXPECT_GE(lo, 1.0f - 1e-5f);
    EXPECT_LE(hi, 1.0f + c->glowIntensity + 1e-5f);
    // Guards against a glow that stays flat, which would pass both limits above. With an intensity
    // of 2, say, the peak must lie above 2.6 and at most at 3.
    EXPECT_GT(hi, 1.0f + 0.8f * c->glowIntensity) << "the glow peaks within one pulse";
    // A single frame without the flag must undo both effects; nothing fades out.
    movement->hasCoinFrenzyPowerup = false;
    Frame();
    EXPECT_FLOAT_EQ(std::fabs(c->transform().rotation().w), 1.0f);
    EXPECT_FLOAT_EQ(Bloom(c), 1.0f);
}

TEST_F(Coins, PopoutLeavesASparkleThatGoesAfterASecond) {
    Coin* c = MakeCoin({1, 0, 3});
    GameObject* copy = &c->transform().parent()->gameObject();
    // The template can hold several coins, so the count is compared before and after instead of
    // expecting none to be left.
    int before = int(copy->GetComponentsInChildren<Coin>().size());
    // Position and Ref are both taken before Popout, because `c` must not be used after the next
    // frame has deleted the coin.
    Vector3 at = c->transform().position();
    Ref<Coin> ref(c);
    c->Popout();
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(int(copy->GetComponentsInChildren<Coin>().size()), before - 1) << "its neighbours stay";
    std::vector<CoinEffect*> effects = scene.FindObjectsOfType<CoinEffect>();
    ASSERT_EQ(effects.size(), 1u);
    // The sparkle hangs under no parent, so it does not depend on the coin or its holder staying
    // in the scene.
    EXPECT_EQ(effects[0]->transform().parent(), nullptr);
    EXPECT_EQ(effects[0]->transform().position(), at + Vector3(0, 0.7f, 0));
    for (int i = 0; i < 50; ++i) Frame();  // 0.83 s
    EXPECT_EQ(scene.FindObjectsOfType<CoinEffect>().size(), 1u);
    // 15 more frames bring the total since Popout to 66, about 1.1 s at 60 frames a second, just
    // past the sparkle's one second.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_TRUE(scene.FindObjectsOfType<CoinEffect>().empty());
}

}  // namespace
}  // namespace up::test
