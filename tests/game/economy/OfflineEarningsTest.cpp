// Coins earned while the game was closed: the offer from the stored time
// stamp, the popup, collecting, doubling with a video, and the save cycle.
#include "tests/game/flow/ShellFixture.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/flow/Manager.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Screen pixels of the popup's buttons (card centre 40 units above the middle).
constexpr float kCollectX = 270, kCollectY = 415;   // also where the double button lies
constexpr float kDenyX = 270, kDenyY = 335;

TEST(OfflineOffer, ATenthOfTheVehiclePricePerHourCappedAtFourHours) {
    struct Case { std::int64_t away; float cost; float offer; } cases[] = {
        {kHourTicks, 1000, 100},
        {10 * kHourTicks, 1000, 400},
        {4 * kHourTicks, 1000, 400},
        {kHourTicks / 2, 1000, 50},
        {-kHourTicks, 1000, 0},                          // clock set back
        {DeviceClock::kTicksPerSecond - 1, 36000, 0},    // under a second counts as none
        {0, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Money::CappedOfflineEarnings(kNowTicks, kNowTicks - c.away, c.cost), c.offer, 1e-3f) << c.away;
}

TEST(OfflineOffer, TimeStampTextThatIsNotADecimalIntegerReadsAsZero) {
    struct Case { const char* text; std::int64_t ticks; } cases[] = {
        {"638000000000000000", 638000000000000000}, {"-5", -5}, {"0", 0}, {"", 0}, {"12abc", 0},
        {"abc", 0}, {" 12", 0}, {"1.5", 0}, {"99999999999999999999", 0}, {"+42", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::ParseTicks(c.text), c.ticks) << '"' << c.text << '"';
}

class OfflineEarningsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartInMenu();
        money = Money::instance.Get();
        ui = UIManager::instance.Get();
        ASSERT_TRUE(money && ui);
    }
    // Opens the offer for `away` ticks at a next-vehicle price of `cost`.
    void Offer(std::int64_t away, float cost = 1000) {
        store.SetString("LastTicks", std::to_string(kNowTicks - away));
        money->CalculateOfflineEarnings(cost);
        Run(0.5f);  // the popup's opening animation
    }
    bool PopupOpen() const { return money->offlineEarningsPopupActive; }
    bool UpgradeAreaShown() const { return ShopGenerator::instance->parent->activeSelf(); }
    Money* money = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(OfflineEarningsTest, AnHourAwayOffersOneHundredInThePopup) {
    Manager::instance->mouseOverUI = true;
    Offer(kHourTicks);
    ASSERT_TRUE(PopupOpen());
    EXPECT_FLOAT_EQ(money->capped, 100);
    EXPECT_EQ(money->txt_OfflineEarnings->text, "<sprite=0> 100.0");
    EXPECT_TRUE(money->anim_OfflineEarnings->gameObject().activeInHierarchy());
    EXPECT_TRUE(money->anim_OfflineEarnings->IsInState("In"));
    EXPECT_FALSE(ui->menuShopButton->activeSelf());
    EXPECT_FALSE(ui->slideToPlay->activeSelf());
    EXPECT_FALSE(UpgradeAreaShown());
    EXPECT_FALSE(Manager::instance->mouseOverUI);
    // No video available: only the collect button.
    EXPECT_FALSE(money->butDouble->activeSelf());
    EXPECT_FALSE(money->butDeny->activeSelf());
}

TEST_F(OfflineEarningsTest, TenHoursAwayOffersTheCapOfFourHundred) {
    Offer(10 * kHourTicks);
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(money->txt_OfflineEarnings->text, "<sprite=0> 400.0");
}

TEST_F(OfflineEarningsTest, NoUsableTimeStampOrNoMoreThanOneCoinOpensNothing) {
    struct Case { const char* name; std::string stored; float cost; bool showsUpgrades; } cases[] = {
        // Exactly one coin: 36000 x 0.1 / 3600 = 1 coin per second, one second away.
        {"exactly one coin", std::to_string(kNowTicks - DeviceClock::kTicksPerSecond), 36000, true},
        {"clock set back", std::to_string(kNowTicks + kHourTicks), 1000, true},
        {"never saved", "0", 1000, false},
        {"negative", "-5", 1000, false},
        {"garbage", "12abc", 1000, false},
    };
    for (const Case& c : cases) {
        ui->SetShopScreen(false);
        store.SetString("LastTicks", c.stored);
        money->CalculateOfflineEarnings(c.cost);
        Frame();
        EXPECT_FALSE(PopupOpen()) << c.name;
        EXPECT_FALSE(money->anim_OfflineEarnings->gameObject().activeSelf()) << c.name;
        // A computed offer too small shows the upgrades; no time stamp leaves them as they were.
        EXPECT_EQ(UpgradeAreaShown(), c.showsUpgrades) << c.name;
    }
    EXPECT_FLOAT_EQ(money->money, 0);
}

TEST_F(OfflineEarningsTest, CollectingPaysOnceSavesAndClosesThePopup) {
    store.SetInt("Gems", 3);  // the gems in memory are written with the coins
    money->gems = 3;
    Offer(kHourTicks);
    int sounds = AudioDevice::PlayCount();
    Tap(kCollectX, kCollectY);
    EXPECT_FLOAT_EQ(money->money, 100);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 100);
    EXPECT_EQ(store.GetInt("Gems", -1), 3);
    EXPECT_EQ(AudioDevice::PlayCount(), sounds + 1) << "the button click";
    EXPECT_FALSE(PopupOpen());
    EXPECT_TRUE(ui->menuShopButton->activeSelf());
    EXPECT_TRUE(ui->slideToPlay->activeSelf());
    EXPECT_TRUE(UpgradeAreaShown());
    Run(0.5f);
    EXPECT_TRUE(money->anim_OfflineEarnings->IsInState("Out"));
    EXPECT_EQ(money->anim_OfflineEarnings->transform().localScale().x, 0) << "closed, it no longer takes the pointer";
    // A second tap where the button was pays nothing more.
    Tap(kCollectX, kCollectY);
    EXPECT_FLOAT_EQ(money->money, 100);
}

TEST_F(OfflineEarningsTest, DoublingWithAWatchedVideoPaysTwiceAndSaves) {
    ads.SetRewardedAvailable(true);
    ASSERT_TRUE(Ads::instance->rvAvailable);
    Offer(kHourTicks);
    ASSERT_TRUE(money->butDouble->activeSelf());
    ASSERT_TRUE(money->butDeny->activeSelf());
    Tap(kCollectX, kCollectY);  // the double button covers the collect button
    ASSERT_EQ(ads.rewardedRequests, std::vector<std::string>{"DoubleOfflineEarnings"});
    EXPECT_TRUE(PopupOpen()) << "nothing is paid before the video's result";
    ads.CompleteRewarded(true);
    EXPECT_FLOAT_EQ(money->money, 200);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 200);
    EXPECT_FALSE(PopupOpen());
}

TEST_F(OfflineEarningsTest, AFailedVideoLeavesThePopupAndDecliningStillPaysOnce) {
    ads.SetRewardedAvailable(true);
    Offer(kHourTicks);
    Tap(kCollectX, kCollectY);
    ads.CompleteRewarded(false);
    EXPECT_TRUE(PopupOpen());
    EXPECT_FLOAT_EQ(money->money, 0);
    EXPECT_FALSE(store.Contains("Coins"));
    Tap(kDenyX, kDenyY);  // "No thanks"
    EXPECT_FLOAT_EQ(money->money, 100);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 100);
}

TEST_F(OfflineEarningsTest, AVideoResultAfterCollectingPaysNothingMore) {
    ads.SetRewardedAvailable(true);
    Offer(kHourTicks);
    Tap(kCollectX, kCollectY);  // asks for the video
    money->OfflineEarningsCollect();
    ads.CompleteRewarded(true);
    EXPECT_FLOAT_EQ(money->money, 100);
}

TEST_F(OfflineEarningsTest, CollectingStartsTheTenSecondSaveCycle) {
    Offer(kHourTicks);
    ASSERT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks - kHourTicks));
    money->OfflineEarningsCollect();
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks));
    DeviceClock::Advance(7 * DeviceClock::kTicksPerSecond);
    Run(9.5f);
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks)) << "not before ten seconds";
    Run(1.0f);
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks + 7 * DeviceClock::kTicksPerSecond));
    DeviceClock::Advance(DeviceClock::kTicksPerSecond);
    Run(10);
    EXPECT_EQ(store.GetString("LastTicks", ""), std::to_string(kNowTicks + 8 * DeviceClock::kTicksPerSecond));
}

// Where the scene start computes the offer: only in the menu with the road stopped.
class OfflineGateTest : public ShellFixture {};

TEST_F(OfflineGateTest, TheOfferIsComputedOnlyWhenTheMenuShows) {
    store.SetString("LastTicks", std::to_string(kNowTicks - kHourTicks));
    struct Case { const char* name; bool onboardingShown; bool show; bool computed; } cases[] = {
        {"later launch, menu", true, true, true},
        {"first launch, tutorial", false, true, false},
        {"switched off", true, false, false},
    };
    for (const Case& c : cases) {
        InNewScene([&] {
            store.SetString("OnboardingShown", c.onboardingShown ? "True" : "False");
            BuildGame();
            Money::instance->showOfflineEarnings = c.show;
            Money::instance->offlineEarningsPopupActive = true;  // cleared whenever no offer is computed
            Frame();
            // The calculation reads the stored time stamp into lastTicks.
            EXPECT_EQ(Money::instance->lastTicks != 0, c.computed) << c.name;
            if (!c.computed) {
                EXPECT_FALSE(Money::instance->offlineEarningsPopupActive) << c.name;
            }
        });
    }
}

}  // namespace
}  // namespace up::test
