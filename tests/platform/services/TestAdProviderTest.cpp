// The test-ad provider's rules: countdown, close control, rewards, fill and
// availability events.
#include "platform/services/TestAdProvider.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace up {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The close control's default place, taken from a fresh overlay so that the presses follow it if
// the layout changes; PressClose hits its middle.
const AdRect kClose = TestAdOverlay{}.close;
const float kCloseX = kClose.x + kClose.width / 2;
const float kCloseY = kClose.y + kClose.height / 2;

// A provider with a listener that writes everything it hears into one log.
class TestAdProviderTest : public ::testing::Test {
protected:
    // Replaces the provider together with its listener, so loads and countdowns start anew; log_
    // and shows_ stay, and a test that calls Make repeatedly clears the log itself.
    void Make(TestAdSettings settings = {}) {
        ads_ = std::make_unique<TestAdProvider>(settings);
        ads_->AddListener({[this](const AdShow& s) { log_.push_back("started"); shows_.push_back(s); },
                           [this](const AdShow& s) { log_.push_back("stopped"); shows_.push_back(s); },
                           [this](bool b) { log_.push_back(b ? "available" : "unavailable"); }});
    }

    // Runs frames of kFrame for `seconds` of real time.
    void Run(float seconds) {
        // The half rounds to the nearest frame, since the division may land just under a whole
        // number: 2.1 s is 126 frames, 0.1 s is 6.
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) ads_->Update(kFrame);
    }

    void RequestRewarded(const std::string& placement = "EOL_Multiplier") {
        ads_->ShowRewarded(placement, [this](bool ok) { log_.push_back(ok ? "reward" : "no reward"); });
    }

    // Expects the press to be taken, which holds for a disabled close too while an ad is up, then
    // runs one frame before the caller looks at the outcome.
    void PressClose() {
        EXPECT_TRUE(ads_->PointerDown(kCloseX, kCloseY));
        ads_->Update(kFrame);
    }

    std::unique_ptr<TestAdProvider> ads_;
    std::vector<std::string> log_;
    std::vector<AdShow> shows_;  // what each start and stop was about
};

TEST_F(TestAdProviderTest, StartAndStopNameTheKindAndPlacementAndAShowingAdLeavesNoInterstitialReady) {
    TestAdSettings s;
    s.autoClose = true;
    Make(s);
    ads_->Initialize("a1b2c3d4e");
    // A tenth of a second is six frames of slack, so that the load, and further down the
    // auto-closed ads, are over despite rounding.
    Run(s.loadSeconds + 0.1f);
    ASSERT_TRUE(ads_->IsInterstitialReady());
    RequestRewarded("ChestOpened");
    ads_->Update(kFrame);
    EXPECT_FALSE(ads_->IsInterstitialReady()) << "an interstitial asked for now would be skipped";
    Run(s.rewardedSeconds + 0.1f);
    ads_->ShowInterstitial("LevelEnd");
    Run(s.interstitialSeconds + 0.1f);
    ASSERT_EQ(shows_.size(), 4u);
    for (int i : {0, 1}) {
        EXPECT_EQ(shows_[i].kind, AdKind::Rewarded);
        EXPECT_EQ(shows_[i].placement, "ChestOpened");
    }
    for (int i : {2, 3}) {
        EXPECT_EQ(shows_[i].kind, AdKind::Interstitial);
        EXPECT_EQ(shows_[i].placement, "LevelEnd");
    }
}

TEST_F(TestAdProviderTest, RewardedPaysOnlyWhenTheCountdownEndedBeforeTheClose) {
    struct Case {
        float watchSeconds;
        const char* result;
    };
    // 4.9 s is 294 frames and 5.1 s is 306, on either side of the 300 frames in a 5 s countdown;
    // 30 s shows that waiting past the end still pays.
    const Case cases[] = {{0.0f, "no reward"}, {2.0f, "no reward"}, {4.9f, "no reward"}, {5.1f, "reward"}, {30.0f, "reward"}};
    for (const Case& c : cases) {
        log_.clear();
        Make({.rewardedSeconds = 5.0f});
        ads_->Initialize("85a3c9f1e");
        Run(2.1f);
        RequestRewarded();
        ads_->Update(kFrame);  // the ad starts
        Run(c.watchSeconds);
        PressClose();
        // Availability drops once the ad has started, and the result comes after the stop.
        std::vector<std::string> expected = {"available", "started", "unavailable", "stopped", c.result};
        EXPECT_EQ(log_, expected) << "closed after " << c.watchSeconds << " s";
        EXPECT_FALSE(ads_->Overlay().visible);
    }
}

TEST_F(TestAdProviderTest, OverlayShowsTheCountdownOfTheAdOnScreen) {
    Make({.rewardedSeconds = 5.0f});
    ads_->Initialize("85a3c9f1e");
    Run(3.0f);
    RequestRewarded("CashForRV");
    EXPECT_FALSE(ads_->Overlay().visible) << "nothing shows before the next frame";
    ads_->Update(kFrame);
    // A reference to the provider's live overlay: the later checks read new values through o
    // without asking again.
    const TestAdOverlay& o = ads_->Overlay();
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.title, "Test ad");
    EXPECT_EQ(o.kind, AdKind::Rewarded);
    EXPECT_EQ(o.placement, "CashForRV");
    EXPECT_FLOAT_EQ(o.secondsLeft, 5.0f);
    // A rewarded ad can be closed from the start, at the price of the reward; an interstitial's
    // close stays disabled until its countdown ends.
    EXPECT_TRUE(o.closeEnabled);
    Run(2.0f);
    EXPECT_NEAR(o.secondsLeft, 3.0f, 0.01f);
    Run(4.0f);
    EXPECT_EQ(o.secondsLeft, 0.0f);
    EXPECT_TRUE(o.visible) << "an ad waits for its close unless auto-close is on";
}

TEST_F(TestAdProviderTest, InterstitialCloseWorksOnlyAfterItsCountdown) {
    Make({.interstitialSeconds = 3.0f});
    ads_->Initialize("85a3c9f1e");
    Run(2.1f);
    ads_->ShowInterstitial("MidLevelAd");
    ads_->Update(kFrame);
    EXPECT_TRUE(ads_->Overlay().visible);
    EXPECT_EQ(ads_->Overlay().kind, AdKind::Interstitial);
    EXPECT_FALSE(ads_->Overlay().closeEnabled);

    // 60 frames leave about 2 s on the countdown, so the press must do nothing. With the frame in
    // PressClose and the next 126, 187 frames have passed and the 180 of the countdown are over.
    Run(1.0f);
    PressClose();
    EXPECT_TRUE(ads_->Overlay().visible) << "close pressed while disabled";
    Run(2.1f);
    EXPECT_TRUE(ads_->Overlay().closeEnabled);
    // Presses away from the close control are taken by the ad but do nothing.
    EXPECT_TRUE(ads_->PointerDown(0.5f, 0.5f));
    ads_->Update(kFrame);
    EXPECT_TRUE(ads_->Overlay().visible);
    PressClose();
    EXPECT_FALSE(ads_->Overlay().visible);
    EXPECT_FALSE(ads_->PointerDown(kCloseX, kCloseY)) << "with no ad the game gets its presses";
    // No unavailable entry: showing an interstitial leaves the rewarded ad loaded.
    EXPECT_EQ(log_, (std::vector<std::string>{"available", "started", "stopped"}));
}

TEST_F(TestAdProviderTest, AutoCloseEndsTheAdWithItsReward) {
    Make({.rewardedSeconds = 1.0f, .autoClose = true});
    ads_->Initialize("85a3c9f1e");
    Run(2.1f);
    RequestRewarded();
    Run(1.2f);
    EXPECT_FALSE(ads_->Overlay().visible);
    EXPECT_EQ(log_, (std::vector<std::string>{"available", "started", "unavailable", "stopped", "reward"}));
}

TEST_F(TestAdProviderTest, WithoutFillARewardedRequestFailsOnceWithoutStartOrStop) {
    Make({.fill = AdFill::Never});
    ads_->Initialize("85a3c9f1e");
    Run(60.0f);
    EXPECT_FALSE(ads_->IsRewardedAvailable());
    RequestRewarded();
    EXPECT_TRUE(log_.empty()) << "results never come from inside the request";
    Run(10.0f);
    ads_->ShowInterstitial("LevelEnd");
    Run(10.0f);
    // The failed rewarded request reports once, and the interstitial, which takes no result
    // handler, leaves no entry.
    EXPECT_EQ(log_, std::vector<std::string>{"no reward"});
    EXPECT_FALSE(ads_->Overlay().visible);
}

TEST_F(TestAdProviderTest, RequestsThatCannotBeServedFailOnce) {
    Make();
    RequestRewarded();  // before Initialize
    ads_->Update(kFrame);
    EXPECT_EQ(log_, std::vector<std::string>{"no reward"});

    log_.clear();
    ads_->Initialize("85a3c9f1e");
    Run(2.1f);
    RequestRewarded("First");
    RequestRewarded("Second");  // while the first is on
    Run(6.0f);
    PressClose();
    // The no reward belongs to the second request: it is reported before the ad of the first one
    // starts.
    EXPECT_EQ(log_, (std::vector<std::string>{"available", "no reward", "started", "unavailable", "stopped", "reward"}));
}

TEST_F(TestAdProviderTest, AvailabilityFollowsLoadsAndEachShownAd) {
    Make({.loadSeconds = 2.0f});
    Run(10.0f);
    EXPECT_TRUE(log_.empty()) << "nothing loads before Initialize";
    ads_->Initialize("85a3c9f1e");
    // 114 of the 120 frames that a 2 s load takes; the 12 frames run below bring it to 126.
    Run(1.9f);
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(ads_->IsRewardedAvailable());
    Run(0.2f);
    EXPECT_EQ(log_, std::vector<std::string>{"available"});
    EXPECT_TRUE(ads_->IsRewardedAvailable());

    RequestRewarded();
    Run(6.0f);
    PressClose();
    EXPECT_FALSE(ads_->IsRewardedAvailable());
    // The new load counts from the close of the ad, not from its start: after six seconds on
    // screen it still takes the full 2 s.
    Run(1.9f);
    EXPECT_EQ(log_.back(), "reward");
    Run(0.2f);
    EXPECT_EQ(log_.back(), "available");
    EXPECT_TRUE(ads_->IsRewardedAvailable());

    // An interstitial does not touch rewarded availability.
    size_t before = log_.size();
    ads_->ShowInterstitial("LevelEnd");
    Run(4.0f);
    PressClose();
    // Longer than a 2 s load, so an availability event set off by the interstitial's end would
    // show up in the log.
    Run(5.0f);
    EXPECT_EQ(std::vector<std::string>(log_.begin() + long(before), log_.end()),
              (std::vector<std::string>{"started", "stopped"}));
}

// The availability history of a flaky provider that shows and closes every ad it can.
std::vector<std::pair<int, bool>> Timeline(std::uint32_t seed, AdFill fill = AdFill::Flaky,
                                          std::function<bool(bool)> fillHook = {}) {
    TestAdProvider ads({.fill = fill, .seed = seed, .loadSeconds = 1.0f, .retrySeconds = 1.0f,
                        .rewardedSeconds = 1.0f, .autoClose = true, .fillHook = std::move(fillHook)});
    std::vector<std::pair<int, bool>> timeline;
    // Captured by reference, so an event is stamped with the frame it happened in; it lives
    // outside the loop because the listener is added before it.
    int frame = 0;
    ads.AddListener({.rewardedAvailabilityChanged = [&](bool b) { timeline.emplace_back(frame, b); }});
    ads.Initialize("85a3c9f1e");
    // 7200 frames, two minutes. With every load filling, an ad takes about 1 s to load and 1 s to
    // show, so some 60 ads fit.
    for (; frame < 60 * 120; ++frame) {
        if (ads.IsRewardedAvailable() && !ads.IsShowing()) ads.ShowRewarded("PowerupActivation", [](bool) {});
        ads.Update(kFrame);
    }
    return timeline;
}

TEST(TestAdProviderFlaky, TheSameSeedGivesTheSameFillAndOthersDiffer) {
    auto a = Timeline(7);
    EXPECT_EQ(a, Timeline(7));
    EXPECT_NE(a, Timeline(8));
    // A flaky fill both fails and fills: fewer ads than with every load
    // filling, but far more than none.
    auto rises = [](const std::vector<std::pair<int, bool>>& timeline) {
        int n = 0;
        for (auto& [frame, available] : timeline) n += available;
        return n;
    };
    EXPECT_GT(rises(a), 10);
    EXPECT_LT(rises(a), rises(Timeline(7, AdFill::Always)) - 10);
}

// A replayed run: the answers a flaky provider drew, fed to one that would
// never fill, give the same history.
TEST(TestAdProviderFlaky, TheFillHookKeepsAndReplacesEachAnswer) {
    std::vector<bool> kept;
    // The hook receives the drawn answer and returns the one the provider uses; handing it back
    // unchanged must give the same history as no hook.
    auto recorded = Timeline(7, AdFill::Flaky, [&](bool drawn) {
        kept.push_back(drawn);
        return drawn;
    });
    EXPECT_EQ(recorded, Timeline(7)) << "keeping the answers changes nothing";
    ASSERT_GT(kept.size(), 10u);
    size_t next = 0;
    // Hands out the kept answers in order; the size check comes first so that a question too many
    // gets false instead of reading past the end.
    auto replayed = Timeline(7, AdFill::Never, [&](bool) { return next < kept.size() && kept[next++]; });
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(next, kept.size());
}

TEST(TestAdProviderKey, KeysAreCheckedAndNeverLoggedInFull) {
    struct Case {
        const char* key;
        bool wellFormed;
    };
    // Nine hexadecimal digits in either case pass; the rest are empty, too short, too long, or
    // hold a character that is no such digit.
    const Case cases[] = {{"85a3c9f1e", true},  {"ABCDEF012", true},   {"", false},
                          {"85a3c9f1", false},  {"85a3c9f1e0", false}, {"85a3c9f1g", false},
                          {" 5a3c9f1e", false}, {"secretkey-that-is-far-too-long", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TestAdProvider::IsWellFormedKey(c.key), c.wellFormed) << c.key;
        std::string masked = TestAdProvider::MaskKey(c.key);
        std::string key = c.key;
        // For a nine-character key the cut is at 9 / 3 = 3: the last six characters must not
        // appear together in the mask. The empty key is left out because an empty search text is
        // found in any string.
        if (key.size() >= 2) {
            EXPECT_EQ(masked.find(key.substr(key.size() / 3)), std::string::npos) << masked;
        }
    }

    const std::string key = "c0ffee123";
    ::testing::internal::CaptureStderr();
    TestAdProvider ads;
    ads.Initialize(key);
    ads.ValidateIntegration();
    TestAdProvider malformed;
    // Twelve characters, so malformed, yet holding the whole well-formed key: messages about a bad
    // key must not print it or its last six characters.
    malformed.Initialize("zzz" + key);
    malformed.ValidateIntegration();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(key), std::string::npos) << log;
    EXPECT_EQ(log.find(key.substr(3)), std::string::npos) << log;
}

TEST(TestAdProviderKey, AMalformedKeyStillServesTestAds) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    TestAdProvider ads;
    bool result = false;
    ::testing::internal::CaptureStderr();
    ads.Initialize("not-a-key");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("nine hexadecimal"), std::string::npos) << log;
    EXPECT_FALSE(ads.ValidateIntegration());
    // 200 frames give the load 3.3 s; the 400 below are 6.7 s, past the countdown, so that the
    // close earns the reward.
    for (int i = 0; i < 200; ++i) ads.Update(kFrame);
    ads.ShowRewarded("ChestOpened", [&](bool ok) { result = ok; });
    for (int i = 0; i < 400; ++i) ads.Update(kFrame);
    ads.PointerDown(kCloseX, kCloseY);
    ads.Update(kFrame);
    EXPECT_TRUE(result);
}

TEST(TestAdProviderFill, ParsesTheCommandLineValues) {
    EXPECT_EQ(TestAdProvider::ParseFill("always"), AdFill::Always);
    EXPECT_EQ(TestAdProvider::ParseFill("never"), AdFill::Never);
    EXPECT_EQ(TestAdProvider::ParseFill("flaky"), AdFill::Flaky);
    EXPECT_EQ(TestAdProvider::ParseFill("Always"), std::nullopt);
    EXPECT_EQ(TestAdProvider::ParseFill(""), std::nullopt);
}

// The handler runs while the provider is delivering a result and must be able to make a new
// request from there. That second request has a handler that just logs, so the chain ends after
// one step; the reload after the ad brings the last available.
TEST_F(TestAdProviderTest, AResultHandlerMayAskForTheNextAdAtOnce) {
    Make({.rewardedSeconds = 1.0f});
    ads_->Initialize("85a3c9f1e");
    Run(2.1f);
    ads_->ShowRewarded("ButtonUpgradeHoverboard", [this](bool ok) {
        log_.push_back(ok ? "reward" : "no reward");
        RequestRewarded();  // nothing is loaded yet: fails at the next frame
    });
    Run(1.5f);
    PressClose();
    Run(3.0f);
    EXPECT_EQ(log_, (std::vector<std::string>{"available", "started", "unavailable", "stopped", "reward", "no reward",
                                              "available"}));
}

}  // namespace
}  // namespace up
