// The game's side of the ad service: availability as the offers see it, the
// freeze and mute while an ad shows, and the handlers' lifetime.
#include "tests/game/flow/ShellFixture.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/ui/UIManager.h"

namespace up::test {
namespace {

class AdsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store.SetString("OnboardingShown", "True");
    }
    void Launch() {
        BuildGame();
        Frame();
        ASSERT_TRUE(Ads::instance);
    }
};

TEST_F(AdsTest, AvailabilityFollowsTheServicesEventsAndStartsFalseInTheFirstLevel) {
    ads.SetRewardedAvailable(true);  // reported before this level's Ads listened
    Launch();
    EXPECT_FALSE(Ads::instance->rvAvailable) << "the first level waits for an event";
    EXPECT_EQ(ads.integrationChecks, 1);
    ads.SetRewardedAvailable(false);
    EXPECT_FALSE(Ads::instance->rvAvailable);
    ads.SetRewardedAvailable(true);
    EXPECT_TRUE(Ads::instance->rvAvailable);
}

TEST_F(AdsTest, ALaterLevelAssumesTheAvailabilityHeardBefore) {
    LevelManager* boot = scene.CreateGameObject("Boot")->AddComponent<LevelManager>();
    boot->SetEnabled(false);  // its first frame would load the game scene over this test
    boot->firstLevelInSession = false;
    Launch();
    EXPECT_TRUE(Ads::instance->rvAvailable);
}

TEST_F(AdsTest, TheOfflinePopupsVideoButtonsFollowAvailabilityWhileOpen) {
    Launch();
    Money& money = *Money::instance;
    // Closed popup: the buttons are not touched.
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(money.butDouble->activeSelf());
    ads.SetRewardedAvailable(false);
    store.SetString("LastTicks", std::to_string(kNowTicks - kHourTicks));
    money.CalculateOfflineEarnings(1000);
    ASSERT_TRUE(money.offlineEarningsPopupActive);
    ads.SetRewardedAvailable(true);
    EXPECT_TRUE(money.butDouble->activeSelf());
    EXPECT_TRUE(money.butDeny->activeSelf());
    ads.SetRewardedAvailable(false);
    EXPECT_FALSE(money.butDouble->activeSelf());
    EXPECT_FALSE(money.butDeny->activeSelf());
    // A modal popup outside the menu (a powerup offer in the run) is not the offline popup.
    money.OfflineEarningsCollect();
    UIManager::instance->EnableGameUI();
    money.offlineEarningsPopupActive = true;
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(money.butDouble->activeSelf());
}

TEST_F(AdsTest, WhileAnAdShowsGameTimeStandsStillAndNothingSounds) {
    Launch();
    Manager& manager = *Manager::instance;
    ads.FireAdStarted();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(manager.muted());
    int plays = AudioDevice::PlayCount();
    manager.ButtonClickSound();
    manager.CoinSound();
    manager.UpgradeSound();
    manager.BoostSound();
    EXPECT_EQ(AudioDevice::PlayCount(), plays);
    double before = Time::time;
    Frames(10);
    EXPECT_EQ(Time::time, before);
    ads.FireAdStopped();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(manager.muted());
    manager.ButtonClickSound();
    EXPECT_EQ(AudioDevice::PlayCount(), plays + 1);
}

TEST_F(AdsTest, OnlyTheLivingLevelsAdsHearsTheEvents) {
    Launch();
    EXPECT_EQ(ads.ListenerCount(), 1u);
    Scene::SetCurrent(nullptr);
    {
        Scene next;
        Scene::SetCurrent(&next);
        Launch();
        EXPECT_EQ(ads.ListenerCount(), 2u);
        Scene::SetCurrent(&scene);
    }
    EXPECT_EQ(ads.ListenerCount(), 1u) << "the destroyed level's handlers went with it";
}

TEST_F(AdsTest, ARewardedRequestReachesTheServiceAndItsResultComesBackOnce) {
    Launch();
    int results = 0;
    bool last = false;
    Ads::instance->ShowRewarded("CashForRV", [&](bool ok) { ++results; last = ok; });
    EXPECT_EQ(ads.rewardedRequests, std::vector<std::string>{"CashForRV"});
    EXPECT_EQ(results, 0);
    ads.CompleteRewarded(true);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(last);
    Platform::ads = nullptr;
    Ads::instance->ShowRewarded("CashForRV", [&](bool ok) { ++results; last = ok; });
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(last) << "no service: a failure";
}

}  // namespace
}  // namespace up::test
