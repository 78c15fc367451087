// The game's side of the ad service: interstitial pacing, availability as
// the offers see it, the freeze and mute while an ad shows, the handlers'
// lifetime and the analytics line of every step of an ad.
#include "tests/game/flow/ShellFixture.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleStage.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PickupUI.h"
#include "game/powerups/PowerupManager.h"
#include "game/ui/UIManager.h"

namespace up::test {
namespace {

// Tests of the ad logic against the recording service `ads`, which answers when told to: a test
// fires the started, stopped, availability and result events by hand, then reads the game's state
// and the requests the double kept. Launch builds the whole game for tests of how offers and sound
// react. FreshAds makes a lone Ads for pacing and analytics tables, where a case needs the state
// of a new level without the rest of the game.
class AdsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Stored before a test builds the game, so the value is there when the components have
        // their first frame.
        store.SetString("OnboardingShown", "True");
    }
    // The offers are spawned before the frame is stepped, so they go through their first frame
    // together with the game's own objects. ASSERT_TRUE needs a void function, and its failure
    // ends Launch, not the test that called it.
    void Launch(bool withOffers = false) {
        BuildGame();
        if (withOffers) {
            Spawn("PowerupsPrefab");
            Spawn("EndOfLevelPrefab");
            Spawn("SkinShopPrefab");
        }
        Frame();
        ASSERT_TRUE(Ads::instance);
    }
    // A lone Ads past its first frame, as a new level has it; the previous one is gone.
    Ads& FreshAds() {
        // The previous Ads goes before the new one is made, so events fired in one case of a table
        // are not also handled by the Ads of the case before.
        if (last_) scene.DestroyImmediate(last_);
        last_ = scene.CreateGameObject("Ads");
        Ads* a = last_->AddComponent<Ads>();
        // The first frame runs before the reference is handed out; tests set intervals and times
        // afterwards, so start-up cannot overwrite them.
        Frame();
        return *a;
    }
    // The scene owns the object; this pointer is kept just to destroy it on the next FreshAds.
    // Null until the first call, and Launch does not set it.
    GameObject* last_ = nullptr;
};

TEST_F(AdsTest, AvailabilityFollowsTheServicesEventsAndStartsFalseInTheFirstLevel) {
    ads.SetRewardedAvailable(true);  // reported before this level's Ads listened
    Launch();
    EXPECT_FALSE(Ads::instance->rvAvailable) << "the first level waits for an event";
    EXPECT_EQ(ads.integrationChecks, 1);
    // False comes first so that the true below is a change, not a repeat of the value reported
    // before Launch.
    ads.SetRewardedAvailable(false);
    EXPECT_FALSE(Ads::instance->rvAvailable);
    ads.SetRewardedAvailable(true);
    EXPECT_TRUE(Ads::instance->rvAvailable);
}

TEST_F(AdsTest, ALaterLevelAssumesTheAvailabilityHeardBefore) {
    LevelManager* boot = scene.CreateGameObject("Boot")->AddComponent<LevelManager>();
    boot->SetEnabled(false);  // its first frame would load the game scene over this test
    // Must be set before Launch, because Ads takes its starting availability from it while the
    // game starts up.
    boot->firstLevelInSession = false;
    Launch();
    // No availability event is fired in this test, so the true can come only from the assumption
    // made for a later level.
    EXPECT_TRUE(Ads::instance->rvAvailable);
}

TEST_F(AdsTest, TheOfflinePopupsVideoButtonsFollowAvailabilityWhileOpen) {
    Launch();
    Money& money = *Money::instance;
    // Closed popup: the buttons are not touched.
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(money.butDouble->activeSelf());
    // Back to unavailable, so that the next true arrives as a change while the popup is open.
    ads.SetRewardedAvailable(false);
    // The popup needs time away to pay for: the stamp lies one kHourTicks before the fixture's
    // present and has to be stored before the earnings are calculated.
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
    // The flag is forced back on after the collect closed the popup. With it true and a video
    // available, the game interface being up is what keeps the button hidden, so the handler must
    // look at more than the flag.
    money.offlineEarningsPopupActive = true;
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(money.butDouble->activeSelf());
}

TEST_F(AdsTest, WhileAnAdShowsGameTimeStandsStillAndNothingSounds) {
    Launch();
    Manager& manager = *Manager::instance;
    ads.FireAdStarted({AdKind::Interstitial, "MidLevelAd"});
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(manager.muted());
    // PlayCount is a running total, so the checks compare with this baseline instead of with zero.
    int plays = AudioDevice::PlayCount();
    manager.ButtonClickSound();
    manager.CoinSound();
    manager.UpgradeSound();
    manager.BoostSound();
    EXPECT_EQ(AudioDevice::PlayCount(), plays);
    double before = Time::time;
    Frames(10);
    // Exact equality is right here: ten frames are stepped, but at a time scale of 0 each adds
    // exactly nothing.
    EXPECT_EQ(Time::time, before);
    ads.FireAdStopped({AdKind::Interstitial, "MidLevelAd"});
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(manager.muted());
    manager.ButtonClickSound();
    // Exactly one more play: the four sounds asked for during the ad were dropped, not held back
    // and played once it ended.
    EXPECT_EQ(AudioDevice::PlayCount(), plays + 1);
}

TEST_F(AdsTest, OnlyTheLivingLevelsAdsHearsTheEvents) {
    Launch();
    EXPECT_EQ(ads.ListenerCount(), 1u);
    // No scene is current while `next` is constructed; it is then made current before Launch, so
    // the second game is built there and not in the fixture's scene.
    Scene::SetCurrent(nullptr);
    {
        Scene next;
        Scene::SetCurrent(&next);
        Launch();
        // Two, because the fixture's scene and its Ads are still alive beside the new one.
        EXPECT_EQ(ads.ListenerCount(), 2u);
        // The fixture's scene becomes current again before the closing brace destroys `next`, so
        // the current scene is not left pointing at a dead object.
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
    // Asking does not answer: the callback waits for CompleteRewarded. It captures locals by
    // reference, so the result has to arrive before the test returns.
    EXPECT_EQ(results, 0);
    ads.CompleteRewarded(true);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(last);
    Platform::ads = nullptr;
    Ads::instance->ShowRewarded("CashForRV", [&](bool ok) { ++results; last = ok; });
    // Without a service the callback runs inside ShowRewarded itself, so a caller must be ready
    // for its result before the call returns.
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(last) << "no service: a failure";
}


// ---- Interstitial pacing ------------------------------------------------------------

TEST_F(AdsTest, MidRunInterstitialsComeOnceALevelStrictlyAfterTheSessionsInterval) {
    // Each case asks three times. For {false, 30.0} the clock is 130 and the reference 100: 30 is
    // not more than 30, so nothing is shown. At 1130 the elapsed 1030 passes and one is shown; the
    // third ask is refused. For {false, 30.1} the first ask succeeds, so the second and third are
    // both refused.
    struct Case {
        bool firstSession;
        double secondsSinceReference;
        bool shown;
    } cases[] = {
        {false, 29.9, false}, {false, 30.0, false}, {false, 30.1, true},  // interval 30
        {true, 30.1, false},  {true, 59.9, false},  {true, 60.0, false},  {true, 60.1, true},  // first session: 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.firstSession ? "first session, " : "later session, ")
                                          << c.secondsSinceReference << " s");
        // Written before FreshAds, so the new component finds the right session kind from its
        // first frame on.
        store.SetString("FirstSession", c.firstSession ? "True" : "False");
        ads.interstitials.clear();
        Ads& a = FreshAds();
        a.interstitialInterval = 30;
        a.interstitialIntervalFirstSession = 60;
        // A reference other than zero shows that the time since it counts, not the clock itself:
        // 129.9 s on the clock is still too early for an interval of 30.
        a.timeAtLastAdVideo = 100;
        Time::time = 100 + c.secondsSinceReference;
        EXPECT_EQ(a.CheckInterstitialDue(InterstitialType::Midroll), c.shown);
        EXPECT_EQ(ads.interstitials, c.shown ? std::vector<std::string>{"MidLevelAd"} : std::vector<std::string>{});
        // Whatever came of the first ask, a later one in the same level is judged
        // again only if nothing was shown.
        Time::time += 1000;
        // 1000 more seconds pass both intervals, so the once-a-level limit is the one thing left
        // that can refuse. Either way one request has been made by now.
        EXPECT_EQ(a.CheckInterstitialDue(InterstitialType::Midroll), !c.shown);
        EXPECT_EQ(ads.interstitials.size(), 1u);
        EXPECT_FALSE(a.CheckInterstitialDue(InterstitialType::Midroll)) << "one mid-run interstitial a level";
    }
}

TEST_F(AdsTest, AMidRunInterstitialThatDoesNotFillStillCountsAsTheLevelsOne) {
    store.SetString("FirstSession", "False");
    Ads& a = FreshAds();
    a.interstitialInterval = 30;
    ads.interstitialReady = false;
    Time::time = 31;
    // True means that the interstitial was due and asked for, not that an ad appeared: the service
    // has none ready here.
    EXPECT_TRUE(a.CheckInterstitialDue(InterstitialType::Midroll));
    ads.interstitialReady = true;
    // 59 s after the first ask, well past the interval of 30, so a refusal here comes from the
    // level's one chance being spent.
    Time::time = 90;
    EXPECT_FALSE(a.CheckInterstitialDue(InterstitialType::Midroll));
    EXPECT_EQ(ads.interstitials, std::vector<std::string>{"MidLevelAd"}) << "the request was still made, once";
}

TEST_F(AdsTest, AWatchedVideoMovesTheReferenceOfTheInterval) {
    store.SetString("FirstSession", "False");
    Ads& a = FreshAds();
    a.interstitialInterval = 30;
    Time::time = 25;
    // A null callback is allowed; the reference still moves when nobody waits for the result.
    a.ShowRewarded("ButtonUpgradeHumanoid", nullptr);
    ads.FireAdStarted({AdKind::Rewarded, "ButtonUpgradeHumanoid"});
    ads.FireAdStopped({AdKind::Rewarded, "ButtonUpgradeHumanoid"});
    ads.CompleteRewarded(true);
    EXPECT_FLOAT_EQ(a.timeAtLastAdVideo, 25);
    Time::time = 54;  // 29 s after the video, 54 s after the run start
    EXPECT_FALSE(a.CheckInterstitialDue(InterstitialType::Midroll));
    // 30.5 s after the video at 25, just over the interval of 30.
    Time::time = 55.5;
    EXPECT_TRUE(a.CheckInterstitialDue(InterstitialType::Midroll));
}

TEST_F(AdsTest, LeavingTheLevelShowsTheLevelEndInterstitialUnlessAVideoWasWatchedThere) {
    Ads& a = FreshAds();
    Time::time = 1;  // no interval applies
    EXPECT_TRUE(a.CheckInterstitialDue(InterstitialType::LevelEnd));
    EXPECT_TRUE(a.CheckInterstitialDue(InterstitialType::LevelEnd)) << "not limited to one a level";
    // The flag is set by hand in place of a watched video. The refused third ask makes no request,
    // so the list below holds two entries.
    a.playedRVAtLevelEnd = true;
    EXPECT_FALSE(a.CheckInterstitialDue(InterstitialType::LevelEnd));
    EXPECT_EQ(ads.interstitials, (std::vector<std::string>{"LevelEnd", "LevelEnd"}));
}

// ---- Availability ---------------------------------------------------------------------

TEST_F(AdsTest, AvailabilityReachesEveryOfferOnScreenAndTheFlagLast) {
    // Has to be stored before Launch, since the popup opens while the game starts.
    store.SetString("LastTicks", std::to_string(kNowTicks - 10 * kHourTicks));
    Launch(true);
    Frame();  // the upgrade row's buttons have their first frame
    Money& money = *Money::instance;
    ASSERT_TRUE(money.offlineEarningsPopupActive) << "a ten-hour-old stamp opens the popup";
    // The card is spawned before the first availability event, so that event has to find an offer
    // created after the game was built.
    PickupUI* card = Spawn("PickupUIPrefab")->GetComponent<PickupUI>();
    ASSERT_TRUE(card && ShopGenerator::instance && ShopGenerator::instance->currentStage);
    ASSERT_TRUE(PowerupManager::instance && ChestPopup::instance);
    PowerupManager& powerups = *PowerupManager::instance;
    ASSERT_TRUE(powerups.buttonOverlay);
    // The baseline for the later counts: availability coming, going and returning must leave the
    // number of gates unchanged.
    const size_t gates = scene.FindObjectsOfType<Pickup>().size();  // the start order placed them
    ChestPopup* chest = ChestPopup::instance.Get();
    std::vector<ShopButton*> row;
    for (const Ref<ShopButton>& b : ShopGenerator::instance->currentStage->upgradeButtons) row.push_back(b.Get());
    // With an empty row the loops below would pass without checking anything.
    ASSERT_FALSE(row.empty());

    // A video arrives in the menu: the popup's double, the card's video button,
    // uncovered video buttons; the level's gates stand already.
    ads.SetRewardedAvailable(true);
    EXPECT_TRUE(Ads::instance->rvAvailable);
    EXPECT_TRUE(money.butDouble->activeSelf());
    EXPECT_TRUE(card->butRV->activeSelf());
    EXPECT_FALSE(card->butNoInternet->activeSelf());
    EXPECT_EQ(scene.FindObjectsOfType<Pickup>().size(), gates) << "gates are spawned once a level";
    EXPECT_FALSE(powerups.buttonOverlay->activeSelf());
    // The overlay may be absent from the chest popup, so it is checked only where there is one.
    if (chest->collectOverlay) {
        EXPECT_FALSE(chest->collectOverlay->activeSelf());
    }
    // Turned on by hand, so that the loss of the video has something visible to take away from
    // these buttons.
    for (ShopButton* b : row) b->SetRV(true);  // offers showing, as on slow, unaffordable buttons
    for (ShopButton* b : row) ASSERT_TRUE(b->activeRV);

    // It goes away: every offer hides or is covered, and only then is the flag cleared.
    ads.SetRewardedAvailable(false);
    EXPECT_FALSE(Ads::instance->rvAvailable);
    EXPECT_FALSE(money.butDouble->activeSelf());
    EXPECT_FALSE(money.butDeny->activeSelf());
    EXPECT_FALSE(card->butRV->activeSelf());
    EXPECT_TRUE(card->butNoInternet->activeSelf());
    EXPECT_TRUE(powerups.buttonOverlay->activeSelf());
    if (chest->collectOverlay) {
        EXPECT_TRUE(chest->collectOverlay->activeSelf());
    }
    for (ShopButton* b : row) {
        EXPECT_FALSE(b->activeRV) << b->gameObject().name;
        EXPECT_FALSE(b->rvParent->activeSelf()) << b->gameObject().name;
    }
    // A video back in the menu spawns no second set of gates, and a button the
    // player can afford offers none: its own rule decides.
    money.money = 1e6f;
    ads.SetRewardedAvailable(true);
    EXPECT_EQ(scene.FindObjectsOfType<Pickup>().size(), gates);
    for (ShopButton* b : row) EXPECT_FALSE(b->activeRV) << b->gameObject().name;
}

TEST_F(AdsTest, TheSkinShopsVideoButtonFollowsAvailabilityWhileTheShopIsOpen) {
    Launch(true);
    ASSERT_TRUE(Shop::instance);
    Shop& shop = *Shop::instance;
    ASSERT_TRUE(shop.img_RVOverlay);
    shop.ShopOpen();
    ASSERT_TRUE(UIManager::instance->ShopActive());
    EXPECT_TRUE(shop.img_RVOverlay->activeSelf()) << "no video yet";
    ads.SetRewardedAvailable(true);
    // The overlay covers the button, so it is the inverse of availability: hidden when a video is
    // ready, shown when there is none.
    EXPECT_FALSE(shop.img_RVOverlay->activeSelf());
    ads.SetRewardedAvailable(false);
    EXPECT_TRUE(shop.img_RVOverlay->activeSelf());
}

TEST_F(AdsTest, AFinalScreenOpenedWithoutAVideoOffersTheTachometerOnceOneLoads) {
    Launch(true);
    ASSERT_TRUE(EndOfLevel::instance);
    EndOfLevel& eol = *EndOfLevel::instance;
    ASSERT_TRUE(eol.buttonOverlay && eol.tachoOverlay);
    ads.SetRewardedAvailable(true);  // before the screen: its overlays are not touched
    ads.SetRewardedAvailable(false);
    EXPECT_TRUE(eol.buttonOverlay->activeSelf());
    // The last event before this said that no video is available, and the screen takes that state
    // as it opens.
    eol.EnableFinalScreen();
    EXPECT_TRUE(eol.buttonOverlay->activeSelf()) << "opened without a video: covered";
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(eol.buttonOverlay->activeSelf());
    EXPECT_FALSE(eol.tachoOverlay->activeSelf());
    ads.SetRewardedAvailable(false);
    EXPECT_TRUE(eol.buttonOverlay->activeSelf());
    EXPECT_TRUE(eol.tachoOverlay->activeSelf());
}

TEST_F(AdsTest, OnALaterLevelTheOfflinePopupOpensWithItsVideoButtons) {
    LevelManager* boot = scene.CreateGameObject("Boot")->AddComponent<LevelManager>();
    boot->SetEnabled(false);
    boot->firstLevelInSession = false;
    store.SetString("LastTicks", std::to_string(kNowTicks - 10 * kHourTicks));
    Launch();
    Money& money = *Money::instance;
    // No availability event is fired here, so Ads must have set its assumed availability before
    // the popup opened during Launch.
    ASSERT_TRUE(money.offlineEarningsPopupActive);
    EXPECT_TRUE(money.butDouble->activeSelf()) << "the availability heard before is known when the popup opens";
    EXPECT_TRUE(money.butDeny->activeSelf());
}

// ---- Results --------------------------------------------------------------------------

TEST_F(AdsTest, OnlyAVideoWatchedToTheEndWhileItsPopupIsOpenPays) {
    store.SetString("LastTicks", std::to_string(kNowTicks - 10 * kHourTicks));
    Launch();
    Money& money = *Money::instance;
    ASSERT_TRUE(money.offlineEarningsPopupActive);
    ads.SetRewardedAvailable(true);
    const float before = money.money;
    // Copied now, because the amount is compared with the money after the popup has been
    // collected.
    const float offered = money.capped;
    ASSERT_GT(offered, 1);
    // Closed early, then not filled: nothing paid, the popup stays open.
    money.OfflineEarningsRV();
    ads.FireAdStarted({AdKind::Rewarded, "DoubleOfflineEarnings"});
    ads.FireAdStopped({AdKind::Rewarded, "DoubleOfflineEarnings"});
    ads.CompleteRewarded(false);
    money.OfflineEarningsRV();
    // No started event came before this failure, which is what makes it an unfilled request rather
    // than a video closed early.
    ads.CompleteRewarded(false);
    EXPECT_FLOAT_EQ(money.money, before);
    EXPECT_TRUE(money.offlineEarningsPopupActive);
    // A video asked for, then the popup collected plainly: the late success pays nothing more.
    money.OfflineEarningsRV();
    money.OfflineEarningsCollect();
    EXPECT_FLOAT_EQ(money.money, before + offered);
    ads.CompleteRewarded(true);
    EXPECT_FLOAT_EQ(money.money, before + offered) << "the popup was gone when the result came";
    EXPECT_EQ(ads.rewardedRequests,
              (std::vector<std::string>{"DoubleOfflineEarnings", "DoubleOfflineEarnings", "DoubleOfflineEarnings"}));
    AdCounts c = Ads::instance->levelCounts();
    // Three requests, counted by their events: the first started and failed (1 video, 1 failure),
    // the second failed without starting (2 failures), the third succeeded without a started event
    // (1 reward, still 1 video). The reward counts although the closed popup paid nothing for it.
    EXPECT_EQ(c.videos, 1);
    EXPECT_EQ(c.rewards, 1);
    EXPECT_EQ(c.failed, 2);
}

// ---- Analytics ---------------------------------------------------------------------

TEST_F(AdsTest, EveryStepOfEveryPlacementReachesAnalytics) {
    using T = AdEventType;
    const AdKind R = AdKind::Rewarded, I = AdKind::Interstitial;
    // Watched and ClosedEarly are for rewarded videos, Played is for interstitials, and NoFill is
    // used by both kinds.
    enum class Outcome { Watched, ClosedEarly, NoFill, Played };
    struct Case {
        std::string placement;
        AdKind kind;
        Outcome outcome;
        std::vector<T> steps;
    } cases[] = {
        {"MidLevelAd", I, Outcome::Played, {T::Requested, T::Shown, T::Closed}},
        {"MidLevelAd", I, Outcome::NoFill, {T::Requested, T::NotFilled}},
        {"LevelEnd", I, Outcome::Played, {T::Requested, T::Shown, T::Closed}},
        {"LevelEnd", I, Outcome::NoFill, {T::Requested, T::NotFilled}},
        {"DoubleOfflineEarnings", R, Outcome::Watched, {T::Requested, T::Shown, T::Closed, T::Rewarded}},
        {"ButtonUpgradeHumanoid", R, Outcome::ClosedEarly, {T::Requested, T::Shown, T::Closed, T::Failed}},
        {"ButtonUpgradeFuturisticJet", R, Outcome::Watched, {T::Requested, T::Shown, T::Closed, T::Rewarded}},
        {"CashForRV", R, Outcome::NoFill, {T::Requested, T::NotFilled}},
        {"ChestOpened", R, Outcome::Watched, {T::Requested, T::Shown, T::Closed, T::Rewarded}},
        {"PowerupActivation", R, Outcome::ClosedEarly, {T::Requested, T::Shown, T::Closed, T::Failed}},
        {"EOL_Multiplier", R, Outcome::NoFill, {T::Requested, T::NotFilled}},
    };
    // Not the first session, so the interval set to 0 below is the one that applies to the mid-run
    // cases.
    store.SetString("FirstSession", "False");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // Cleared before the new Ads is made, so an event sent during its first frame would fail
        // the case too.
        analytics.adEvents.clear();
        Ads& a = FreshAds();
        // An interval of 0 at time 1 makes the mid-run interstitial due at once; pacing has tests
        // of its own.
        a.interstitialInterval = 0;
        Time::time = 1;
        if (c.kind == I) {
            // Set in both directions for interstitial cases, because the double keeps the flag
            // from one case to the next.
            ads.interstitialReady = c.outcome != Outcome::NoFill;
            ASSERT_TRUE(a.CheckInterstitialDue(c.placement == "LevelEnd" ? InterstitialType::LevelEnd
                                                                          : InterstitialType::Midroll));
            ASSERT_EQ(ads.interstitials.back(), c.placement);
            if (c.outcome == Outcome::Played) {
                ads.FireAdStarted({I, c.placement});
                ads.FireAdStopped({I, c.placement});
            }
        } else {
            a.ShowRewarded(c.placement, nullptr);
            ASSERT_EQ(ads.rewardedRequests.back(), c.placement);
            if (c.outcome != Outcome::NoFill) {
                ads.FireAdStarted({R, c.placement});
                ads.FireAdStopped({R, c.placement});
            }
            // The result is false for both NoFill and ClosedEarly. Whether a started event came
            // first decides between NotFilled and Failed in the expected steps.
            ads.CompleteRewarded(c.outcome == Outcome::Watched);
        }
        std::vector<RecordedAdEvent> expected;
        for (T step : c.steps) expected.push_back({step, c.kind, c.placement});
        // The whole list is compared, so a missing, extra or misordered step fails, as does a
        // wrong kind or placement.
        EXPECT_EQ(analytics.adEvents, expected);
    }
}

}  // namespace
}  // namespace up::test
