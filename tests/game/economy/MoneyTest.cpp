// Coins and gems: credits with the multiplier, the short cash text, the
// labels' backgrounds, and what reaches the save when.
#include "tests/game/flow/ShellFixture.h"

#include <cmath>

#include "game/economy/Money.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Cuts to one decimal and drops a zero decimal: 12345 gives 12.3K and 1000 gives 1K. Rounding to
// nearest would show 999999 as 1000K, more than the player has.
TEST(CashText, ShortFormsAlwaysRoundDown) {
    struct Case { float n; const char* text; } cases[] = {
        {0, "0"},
        {0.99f, "0"},
        {999.99f, "999"},
        {1000, "1K"},
        {1234, "1.2K"},
        {9999, "9.9K"},
        {12345, "12.3K"},
        {999999, "999.9K"},
        {1e6f, "1M"},
        {2.5e9f, "2.5B"},
        // The float nearest 10^12 lies just below it: still billions, and
        // single-precision division rounds it up to 1000 of them.
        {1e12f, "1000B"},
        {std::nextafter(1e12f, 2e12f), "1T"},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::FormatCash(c.n), c.text) << c.n;
    // Compared in double, where the float's true value, 999999995904, shows below 10^12.
    EXPECT_LT(double(1e12f), 1e12) << "the premise of the 1000B case";
}

// Each test starts in the menu with the scene's Money at hand. The plain pointer belongs to that
// scene; a test that builds another must go through Money::instance.
class MoneyTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartInMenu();
        money = Money::instance.Get();
        ASSERT_TRUE(money);
    }
    Money* money = nullptr;
};

TEST_F(MoneyTest, TheMultiplierAppliesToPickUpsOnlyAndNothingIsSavedUnlessAsked) {
    money->money = 100;
    money->currentMultiplier = 1.2f;
    struct Case { float amount; bool useMultiplier; float balance; const char* label; } cases[] = {
        {1, true, 101.2f, "101"},    // a coin under x1.2: the label shows the rounded-down total
        {-5, true, 96.2f, "96"},     // a debit ignores the multiplier even when asked for it
        {10, false, 106.2f, "106"},  // rewards come multiplied by their callers
    };
    // The balance carries over from case to case: 100 + 1 x 1.2 = 101.2, then 96.2, then 106.2.
    // The order of the table therefore matters.
    for (const Case& c : cases) {
        money->AddCoins(c.amount, c.useMultiplier, false);
        EXPECT_NEAR(money->money, c.balance, 1e-3f) << c.amount;
        EXPECT_EQ(money->txt_Coins->text, c.label) << c.amount;
    }
    // All three calls above passed false for saving, so the key must not exist at all.
    EXPECT_FALSE(store.Contains("Coins"));
    money->AddGems(2.5f, false);
    EXPECT_EQ(money->txt_Gems->text, "2");
    EXPECT_FALSE(store.Contains("Gems"));
    // The last argument asks for a save, which writes both balances: 106.2 + 0.5 coins, and the
    // 2.5 gems as 2.
    money->AddCoins(0.5f, false, true);
    EXPECT_NEAR(store.GetFloat("Coins", 0), 106.7f, 1e-3f);
    EXPECT_EQ(store.GetInt("Gems", -1), 2);  // stored rounded down, together with the coins
}

TEST_F(MoneyTest, BalancesAreReadWhenTheSceneIsCreated) {
    // The store is filled before the new scene is built, since the balances are read at that
    // point.
    store.SetFloat("Coins", 1234.5f);
    store.SetInt("Gems", 7);
    InNewScene([&] {
        BuildGame();
        Frame();
        EXPECT_FLOAT_EQ(Money::instance->money, 1234.5f);
        EXPECT_FLOAT_EQ(Money::instance->gems, 7);
        EXPECT_EQ(Money::instance->txt_Coins->text, "1.2K");
        EXPECT_EQ(Money::instance->txt_Gems->text, "7");
    });
}

TEST_F(MoneyTest, BackgroundsFitTheTextWidthWithinTheirRange) {
    RectTransform& bg = *money->bg_Coins;
    // The place depends on the width: an offset of 30 and a width of 200 give x = -70.
    auto expectFitted = [&](float width, const char* what) {
        EXPECT_NEAR(bg.sizeDelta.x, width, 0.01f) << what;
        EXPECT_NEAR(bg.anchoredPosition().x, money->bgOffset - width / 2, 0.01f) << what;
    };
    float y = bg.anchoredPosition().y;
    money->money = 0;
    money->UpdateMoneyUI();
    ASSERT_GT(money->txt_Coins->preferredWidth(), 0) << "the label has a font";
    expectFitted(money->bgWidthRange.x, "a short text gets the smallest background");
    money->money = 999999;
    money->UpdateMoneyUI();
    float wide = money->txt_Coins->preferredWidth() + 120;
    // The width must lie strictly inside the range, or a limit could produce the expected value
    // instead of the text.
    ASSERT_GT(wide, money->bgWidthRange.x);
    ASSERT_LT(wide, money->bgWidthRange.y);
    expectFitted(wide, "text width + 120");
    // Puts the upper limit 50 below the fitted width, so clamping must act. The new offset shows
    // that the place follows the clamped width: were wide 220, the width would be 170 and x = 30 -
    // 85 = -55.
    money->bgWidthRange.y = wide - 50;
    money->bgOffset = 30;
    money->UpdateMoneyUI();
    expectFitted(wide - 50, "clamped to the largest");
    EXPECT_EQ(bg.anchoredPosition().y, y) << "only the horizontal place moves";
    // The gem label gets the same treatment.
    money->gems = 123456;
    money->UpdateMoneyUI();
    // The upper limit lowered above is still in force, hence the minimum.
    EXPECT_NEAR(money->bg_Gems->sizeDelta.x,
                std::min(money->txt_Gems->preferredWidth() + 120, money->bgWidthRange.y), 0.01f);
}

TEST_F(MoneyTest, PausingAndQuittingStoreTheTimeStampButNotTheBalances) {
    // Leaves an unsaved credit, so a pause or quit that stored balances would show up as a Coins
    // key.
    money->AddCoins(5, true, false);
    scene.BroadcastPause(false);  // coming back stores nothing
    EXPECT_FALSE(store.Contains("LastTicks"));
    scene.BroadcastPause(true);
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks));
    EXPECT_FALSE(store.Contains("Coins"));
    // Moves the clock on, so the stamp from quitting cannot be mistaken for the one from pausing.
    DeviceClock::Advance(kHourTicks);
    scene.BroadcastQuit();
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks + kHourTicks));
    EXPECT_FALSE(store.Contains("Coins"));
}

// Nothing here pauses, quits or asks for a save, so a time stamp could only come from a save on a
// timer.
TEST_F(MoneyTest, WithoutAnOfflinePopupNoPeriodicSaveRuns) {
    Run(25);
    EXPECT_FALSE(store.Contains("LastTicks"));
}

}  // namespace
}  // namespace up::test
