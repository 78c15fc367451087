// Saved numbers that a damaged or edited save can hold: every one is taken
// into the game within its range, and what the game saves again is sound.
#include "tests/game/flow/ShellFixture.h"

#include <cmath>
#include <limits>

#include "game/economy/Money.h"
#include "game/player/Speed.h"
#include "game/world/World.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Plants saved numbers in the in-memory store, builds the game scene from them and compares what
// Money, Speed and World then hold with the value wanted. Values must be in the store before
// Start(), whose first frame completes the set-up that the checks read. The table test gives each
// row a new store and scene and also checks what is saved back, while the second test works near
// the upper limits in the fixture's own scene.
class SavedValuesTest : public ShellFixture {
protected:
    void Start() {
        store.SetString("OnboardingShown", "True");
        BuildGame();
        Frame();
        ASSERT_TRUE(Money::instance && Speed::instance && World::instance);
    }
};

TEST_F(SavedValuesTest, ImpossibleValuesReadAsTheDefaultOrTheNearestValidOne) {
    struct Case { float coins, multiplier, miles; int gems, stage; float wantCoins, wantMultiplier, wantMiles; int64_t wantGems; int wantStage; };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int intMax = std::numeric_limits<int>::max();
    // Infinity counts as damage and reads as 0, while a finite but huge 3e38 is cut to the
    // maximum.
    Case cases[] = {
        {nan, nan, nan, -1, -1, 0, 0, 0, 0, 0},
        {inf, inf, -inf, intMax, intMax, 0, 0, 0, intMax, World::kMaxLevelIndex},
        {-250, -2, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 0, 0, 0, 0, 0},
        {3e38f, 1e30f, 3e38f, 5, 7, Money::kMaxCoins, Speed::kMaxMultiplier, World::kMaxTotalMiles, 5, 7},
        {1234.5f, 1.5f, 12.25f, 16777217, 41, 1234.5f, 1.5f, 12.25f, 16777217, 41},  // all sound: kept as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // Drops what the previous row saved. Start() writes the onboarding key again for the same
        // reason.
        store = MemoryKeyValueStore();
        store.SetFloat("Coins", c.coins);
        store.SetFloat("SpeedMultiplier", c.multiplier);
        store.SetFloat("TotalMilesTraveled", c.miles);
        store.SetInt("Gems", c.gems);
        store.SetInt("CurrentStage", c.stage);
        Scene::SetCurrent(nullptr);
        Scene levelScene;
        // Frame() runs on the current scene, so the row's scene must be current before Start().
        Scene::SetCurrent(&levelScene);
        Start();
        Money& money = *Money::instance;
        EXPECT_EQ(money.money, c.wantCoins);
        EXPECT_EQ(money.gems, c.wantGems);
        EXPECT_EQ(Speed::instance->currentMultiplier, c.wantMultiplier);
        EXPECT_TRUE(std::isfinite(World::instance->CalculateMilesRequiredForLevel(0)));
        EXPECT_EQ(World::instance->GetTotalMilesTraveled(), c.wantMiles);
        EXPECT_EQ(World::instance->currentLevelIndex, c.wantStage);
        // What goes back into the save is the sound value.
        money.SaveCurrencies();
        // No row wants -1, so a key that was never written fails here.
        EXPECT_EQ(store.GetFloat("Coins", -1), c.wantCoins);
        EXPECT_EQ(store.GetInt("Gems", -1), c.wantGems);
        PhysicsWorld::Release(levelScene);
        Scene::SetCurrent(&scene);
    }
}

TEST_F(SavedValuesTest, GemsAndLevelsStayWholeAndNeverWrapAtTheTop) {
    store.SetInt("Gems", 16777217);  // 2^24 + 1: the first whole number a float cannot hold
    store.SetInt("CurrentStage", World::kMaxLevelIndex);
    Start();
    Money& money = *Money::instance;
    // Through a float, 16777217 would round to 16777216 and the sum could not come out as
    // 16777218.
    money.AddGems(1, true);
    EXPECT_EQ(store.GetInt("Gems", 0), 16777218);
    EXPECT_EQ(money.txt_Gems->text, "16777218");

    // 50 below the top plus 100 would pass it by 50; the total has to stop at the maximum.
    money.gems = Money::kMaxGems - 50;
    money.AddGems(100, true);  // the level-end reward near the top
    EXPECT_EQ(money.gems, Money::kMaxGems);
    EXPECT_EQ(store.GetInt("Gems", 0), std::numeric_limits<int>::max());

    World::instance->IncreaseLevel();
    EXPECT_EQ(World::instance->currentLevelIndex, World::kMaxLevelIndex);
    EXPECT_EQ(store.GetInt("CurrentStage", 0), World::kMaxLevelIndex);
}

}  // namespace
}  // namespace up::test
