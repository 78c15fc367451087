// The end of a level: the final screen pays 100 gems and the reached
// multiplier's coins, raises the level, reports it, and runs the tachometer;
// a video stopped in a zone multiplies both rewards and leaves; "No Thanks"
// leaves without changing anything more.
#include <nlohmann/json.hpp>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/finish/Tacho.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Speed.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/LevelEndFixture.h"

namespace up::test {
namespace {

class EndOfLevelTest : public LevelEndFixture {
protected:
    void SetUp() override {
        LevelEndFixture::SetUp();
        // Stored as a known value so that a test can show that leaving the screen does not change
        // it.
        store.SetFloat("TotalMilesTraveled", 3.5f);
        Passive<Speed>("Speed")->currentSpeed = 31.5f;
        // The `true` includes inactive children; the gauge sits on the final screen, which is
        // hidden until the flight ends.
        tacho = eol->gameObject().GetComponentInChildren<Tacho>(true);  // wakes with the screen
        Frame();
        reached = &*goal->multipliers[6];
        reached->SetHighlighted();
        reward = reached->coinReward;
    }
    int Haptic(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }
    // Opens the final screen with the gauge held at `gauge` and videos available or not.
    void OpenAt(float gauge, bool videoAvailable) {
        adsManager->rvAvailable = videoAvailable;
        // A constant curve gives the same gauge value at each moment, so the needle's zone is
        // known although the gauge still counts as turning.
        tacho->speedCurve = AnimationCurve::Constant(0, 1, gauge);
        eol->EnableEndOfLevelUI(reward, {});
        // One frame lets the gauge update its text and state before a test reads them.
        Frame();
    }

    // Both point to objects of the scene, which the reload after leaving destroys. Tests that
    // leave must read them before the next frame and afterwards use only the store, the ads and
    // the recorded scene loads.
    Tacho* tacho = nullptr;
    Multiplier* reached = nullptr;
    int reward = 0;
};

TEST_F(EndOfLevelTest, FinalScreenPaysRaisesTheLevelAndReportsItOnce) {
    ASSERT_TRUE(tacho);
    ASSERT_GT(reward, 10) << "a tile beyond the first";
    EXPECT_FALSE(eol->anim_EOLScreen->gameObject().activeSelf()) << "hidden until the flight ends";

    OpenAt(0.5f, false);
    EXPECT_TRUE(world->confetti->isPlaying());
    EXPECT_TRUE(ui->MenuActive()) << "the menu interface in its level-end mode";
    EXPECT_TRUE(eol->anim_EOLScreen->gameObject().activeInHierarchy());
    EXPECT_TRUE(eol->anim_EOLScreen->IsInState("EOLPopup"));
    // The index was 2 when the level was played and is raised to 3 by this same screen, so the
    // header's 3 is the finished level counted from one, not the next level's index.
    EXPECT_EQ(eol->txt_Header->text, "Level 3 Completed!") << "the level just finished";
    EXPECT_EQ(eol->txt_GemsEarnt->text, "<sprite=0> +100");
    EXPECT_EQ(eol->txt_CoinsEarnt->text, "<sprite=0> +" + std::to_string(reward));
    EXPECT_EQ(eol->txt_Deny->text, "No Thanks");

    EXPECT_FLOAT_EQ(money->gems, 107);
    EXPECT_FLOAT_EQ(money->money, 50.0f + reward) << "paid without the coin multiplier";
    EXPECT_EQ(store.GetInt("Gems", 0), 107) << "saved";
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", 0), 50.0f + reward);
    EXPECT_EQ(world->currentLevelIndex, 3);
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3);
    EXPECT_TRUE(tacho->isTurning);
    EXPECT_TRUE(eol->tachoOverlay->activeSelf() && eol->buttonOverlay->activeSelf()) << "no video: controls covered";

    ASSERT_EQ(reports.size(), 1u);
    nlohmann::json r = nlohmann::json::parse(reports[0]);
    EXPECT_EQ(r["level"], 3);
    EXPECT_EQ(r["vehicle"], "Humanoid");
    EXPECT_DOUBLE_EQ(r["targetSpeed"].get<double>(), 31.5);
    // The report carries the balances after payment: 50 plus the reward in coins, and 7 + 100
    // gems.
    EXPECT_DOUBLE_EQ(r["coins"].get<double>(), 50.0 + reward);
    EXPECT_EQ(r["gems"], 107);
    EXPECT_EQ(r["reward"], reward);
    EXPECT_TRUE(r["chest"].is_null()) << "no chest passed";
    EXPECT_EQ(r["rank"], 940) << "the first board climbs from 1000";
    EXPECT_EQ(store.GetInt("PlayerPosition", 0), 940);
    EXPECT_GE(r["seconds"].get<double>(), 0.0);
    EXPECT_EQ(Platform::levelsCompleted, 1);

    // Both ways into the final screen are tried a second time; neither may pay, raise the level or
    // report again.
    eol->EnableFinalScreen();
    eol->EnableEndOfLevelUI(reward, {});
    Frame();
    EXPECT_FLOAT_EQ(money->gems, 107) << "paid once";
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3) << "raised once";
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(Platform::levelsCompleted, 1);
}

TEST_F(EndOfLevelTest, AvailableVideoUncoversTheTachometer) {
    OpenAt(0.5f, true);
    EXPECT_FALSE(eol->tachoOverlay->activeSelf());
    EXPECT_FALSE(eol->buttonOverlay->activeSelf());
}

TEST_F(EndOfLevelTest, NoThanksLeavesAndChangesNothingMore) {
    OpenAt(0.5f, true);
    const float coins = store.GetFloat("Coins", 0);
    eol->But_ToMenu();
    EXPECT_EQ(Haptic(HapticKind::HeavyImpact), 1);
    // From here on only the store and the recorders are checked, since the popup, the gauge and
    // the money object are gone.
    Frame();  // the reload takes the scene's objects with it
    EXPECT_EQ(sceneLoads, std::vector<int>{1}) << "the game scene again";
    EXPECT_TRUE(ads.rewardedRequests.empty());
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 3.5f);
    EXPECT_EQ(store.GetInt("Gems", 0), 107);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", 0), coins);
}

// A needle held at a gauge value, and the zone it stands in.
struct Zone {
    // The value the gauge is held at, and the multiplier of the zone it falls in.
    float gauge;
    int m;
};
// The fixture is already a googletest Test, and TestWithParam would bring in a second Test base.
// WithParamInterface adds only the parameter.
class TachoVideo : public EndOfLevelTest, public ::testing::WithParamInterface<Zone> {};

TEST_P(TachoVideo, MultipliesBothRewardsByTheZoneAndLeaves) {
    const Zone z = GetParam();
    OpenAt(z.gauge, true);
    // The offer names the total, not the extra: in the x5 zone with a reward of 200 it would read
    // "Get 1000".
    EXPECT_EQ(tacho->txt_currentMultiplier->text, "Get " + std::to_string(z.m * reward) + " <sprite=0>");
    tacho->But_MultiplierRV();
    EXPECT_FALSE(tacho->isTurning) << "the needle stops where it is";
    ASSERT_EQ(ads.rewardedRequests, std::vector<std::string>{"EOL_Multiplier"});
    int successes = Haptic(HapticKind::Success);
    ads.CompleteRewarded(true);
    // The screen has already paid the single reward, so the video adds only the rest. For x5 the
    // gems go from 7 + 100 = 107 to 507, not to 607.
    EXPECT_FLOAT_EQ(money->gems, 7 + 100.0f * z.m) << "m x 100 gems from the level";
    EXPECT_FLOAT_EQ(money->money, 50.0f + z.m * reward) << "m x the reward";
    EXPECT_EQ(store.GetInt("Gems", 0), 7 + 100 * z.m);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", 0), 50.0f + z.m * reward);
    EXPECT_TRUE(adsManager->playedRVAtLevelEnd) << "no level-end interstitial after it";
    EXPECT_EQ(Haptic(HapticKind::Success), successes + 1);
    Frame();  // the reload takes the scene's objects with it
    EXPECT_EQ(sceneLoads, std::vector<int>{1});
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3) << "the level rose once, when the screen opened";
}

// One zone from the low end of the gauge and one from the high end. Test names may hold only
// letters, digits and underscores, hence "x2" and "x5".
INSTANTIATE_TEST_SUITE_P(Zones, TachoVideo, ::testing::Values(Zone{0.1f, 2}, Zone{0.95f, 5}),
                         [](const auto& info) { return std::string("x").append(std::to_string(info.param.m)); });

TEST_F(EndOfLevelTest, FailedVideoKeepsTheScreenAndItsOffer) {
    OpenAt(0.7f, true);
    tacho->But_MultiplierRV();
    ads.CompleteRewarded(false);
    // A successful video reloads the scene by the next frame, so three quiet frames show that the
    // failed one did not leave.
    Frames(3);
    EXPECT_FLOAT_EQ(money->gems, 107);
    EXPECT_FLOAT_EQ(money->money, 50.0f + reward);
    EXPECT_FALSE(adsManager->playedRVAtLevelEnd);
    EXPECT_TRUE(sceneLoads.empty());
    // The needle does not start again after a failure, so the second request is for the same zone.
    EXPECT_FALSE(tacho->isTurning) << "stays stopped";
    tacho->But_MultiplierRV();
    EXPECT_EQ(ads.rewardedRequests.size(), 2u) << "the player can ask again";
}

// The runway a few units ahead of the camera, where its nearer labels show.
class TileLabelsAtTheEnd : public EndOfLevelTest {
protected:
    void SetUp() override {
        EndOfLevelTest::SetUp();
        Spawn("CameraPrefab");
        // Brings the runway back to the camera; the labels show only at close range.
        goal->transform().SetLocalPosition({0, 0, -40});
        Frames(2);
        // Without this check the tests that expect no label could pass merely because none was
        // ever in view. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_GE(LabelsShown(), 3) << "the nearer tiles' labels show during the flight";
    }
    int LabelsShown() const {
        int n = 0;
        for (const Ref<Multiplier>& m : goal->multipliers) n += m->txt->enabled() ? 1 : 0;
        return n;
    }
};

TEST_F(TileLabelsAtTheEnd, GoWhenTheFinalScreenOpensAndStayAway) {
    OpenAt(0.5f, false);
    EXPECT_EQ(LabelsShown(), 0) << "none beside the final screen's reward";
    // The label must stay off through many frames, not just in the one where the screen opens, so
    // that no later update turns it on again.
    Run(2.0f);
    EXPECT_EQ(LabelsShown(), 0) << "and none comes back while it shows";
}

TEST_F(TileLabelsAtTheEnd, StayInViewUntilTheChestOfferOpensThenGo) {
    Chest* chest = Spawn("ChestPrefab")->GetComponent<Chest>();
    Frame();
    eol->EnableEndOfLevelUI(reward, Ref<Chest>(chest));
    // At 0.25 s the 0.4 s wait for the offer is still running; the next run ends at 0.55 s, after
    // the popup has opened.
    Run(0.25f);
    EXPECT_GE(LabelsShown(), 3) << "the rider at rest beside the paying tile's label, until the offer shows";
    Run(0.3f);
    EXPECT_EQ(LabelsShown(), 0) << "none beside the chest's amount";
    ChestPopup::instance->But_Deny();
    // Covers the 0.8 s between the declined offer and the final screen, with time to spare for a
    // label that comes back.
    Run(1.5f);
    EXPECT_TRUE(eol->finalScreenShown());
    EXPECT_EQ(LabelsShown(), 0) << "nor between the offer and the final screen";
}

TEST_F(EndOfLevelTest, WithoutAVideoTheGaugeButtonDoesNothing) {
    OpenAt(0.7f, false);
    // With a video available the same press stops the needle and asks for an ad. Here it must do
    // neither, so the gauge is not left standing without a request.
    tacho->But_MultiplierRV();
    EXPECT_TRUE(ads.rewardedRequests.empty());
    EXPECT_TRUE(tacho->isTurning);
}

}  // namespace
}  // namespace up::test

namespace up::test {
namespace {

TEST_F(EndOfLevelTest, GemsCoinsAndTheLevelReachTheSaveInOneCommit) {
    // Only the difference counts, because the store may already hold commits from the setup.
    int before = store.Commits();
    eol->EnableFinalScreen();
    EXPECT_EQ(store.Commits() - before, 1);
    EXPECT_EQ(store.GetInt("Gems", 0), 107);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", 0), 50.0f + reward);
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 3);
    // "0" is also the default for a missing key, so any other value proves that the time was
    // written along with the rest.
    EXPECT_NE(store.GetString("LastTicks", "0"), "0");
    EXPECT_EQ(store.GetInt("PlayerPosition", 0), 940) << "the leaderboard's new rank in the same commit";
}

}  // namespace
}  // namespace up::test
