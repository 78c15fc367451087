// Reward chests: the content drawn for a level stays within its amounts and
// proportions; the last chest passed is offered 0.4 s after the flight, and
// opening it for a video or declining it both lead to the final screen once,
// 0.8 s after the popup closes.
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/powerups/PowerupManager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/LevelEndFixture.h"

namespace up::test {
namespace {

// ---- Content ------------------------------------------------------------------------

struct Amounts {
    int levelIndex;
    std::set<int> coins, gems;  // x1, x2 and x3 of the level's amount
};

// The draw needs no scene and no chest object: GenerateContent gets the level index and the locked
// skins as arguments, so the plain parameterised test base is enough.
class ChestContentDraw : public ::testing::TestWithParam<Amounts> {};

TEST_P(ChestContentDraw, AmountsAreTheLevelsTimesOneToThree) {
    const Amounts a = GetParam();
    // A fixed seed makes the same chests come up on each run, so a failure can be repeated. With
    // 3000 draws and no locked skin, about a quarter, some 750, hold gems, which leaves plenty for
    // the three gem amounts to turn up.
    Random::InitState(11);
    std::set<int> coins, gems;
    for (int i = 0; i < 3000; ++i) {
        // The empty list means no skin is locked, so a skin can't be drawn here and skinIndex has
        // to stay 0 for each chest.
        ChestContent c = Chest::GenerateContent(a.levelIndex, {});
        if (c.type == ChestType::Coins) coins.insert(c.coinAmount);
        if (c.type == ChestType::Gems) gems.insert(c.gemAmount);
        EXPECT_EQ(c.skinIndex, 0);
        // A chest carries one kind of reward, and the amount fields of the other kinds stay 0.
        if (c.type != ChestType::Coins) {
            EXPECT_EQ(c.coinAmount, 0);
        }
        if (c.type != ChestType::Gems) {
            EXPECT_EQ(c.gemAmount, 0);
        }
    }
    // Comparing whole sets catches both kinds of error: a multiple that is never drawn and an
    // amount that should not exist.
    EXPECT_EQ(coins, a.coins);
    EXPECT_EQ(gems, a.gems);
}

// The base amounts grow in a straight line with the index and stop growing at 20. Index 10 is half
// way: 30 + 970 x 0.5 = 515 coins and 40 + 160 x 0.5 = 120 gems. Index 20 gives the full 1000 and
// 200, and 37 expects the same, which checks the cap.
INSTANTIATE_TEST_SUITE_P(Levels, ChestContentDraw,
                         ::testing::Values(Amounts{0, {30, 60, 90}, {40, 80, 120}},
                                           Amounts{10, {515, 1030, 1545}, {120, 240, 360}},
                                           Amounts{20, {1000, 2000, 3000}, {200, 400, 600}},
                                           Amounts{37, {1000, 2000, 3000}, {200, 400, 600}}),
                         [](const auto& info) { return "level" + std::to_string(info.param.levelIndex); });

// Shares of each type over many chests, with and without locked skins.
TEST(ChestContentShares, SkinsOnlyWhileLockedAndTheRestInProportion) {
    struct Case {
        std::vector<int> locked;
        double skin, coins, gems, boost;
    };
    // With no skin left to offer, the skins' 0.20 goes to coins, 0.40 + 0.20 = 0.60, while gems
    // and boosts keep their shares.
    for (const Case& k : {Case{{}, 0, 0.60, 0.25, 0.15}, Case{{3, 5, 8}, 0.20, 0.40, 0.25, 0.15}}) {
        Random::InitState(5);
        std::map<ChestType, int> n;
        std::map<int, int> skins;
        // At 20000 draws the standard deviation of a 0.60 share is about 0.0035, so the tolerance
        // of 0.015 is more than four deviations wide and still tells the expected shares apart.
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            ChestContent c = Chest::GenerateContent(4, k.locked);
            ++n[c.type];
            if (c.type == ChestType::Skin) ++skins[c.skinIndex];
        }
        const std::string what = k.locked.empty() ? "every skin owned" : "three skins locked";
        EXPECT_NEAR(n[ChestType::Skin] / double(draws), k.skin, 0.015) << what;
        EXPECT_NEAR(n[ChestType::Coins] / double(draws), k.coins, 0.015) << what;
        EXPECT_NEAR(n[ChestType::Gems] / double(draws), k.gems, 0.015) << what;
        EXPECT_NEAR(n[ChestType::Boost] / double(draws), k.boost, 0.015) << what;
        // The locked skins are equally likely: 0.20 / 3 is about 0.067 each, or some 1333 of the
        // 20000 draws.
        for (int s : k.locked) EXPECT_NEAR(skins[s] / double(draws), k.skin / 3, 0.015) << "skin " << s;
        // The loop above has already inserted each locked index through operator[], so a larger
        // size means that an index outside the list was drawn. With nothing locked the map must be
        // empty.
        EXPECT_EQ(skins.size(), k.locked.size()) << "only locked skins are offered";
    }
}

// ---- The offer after the flight -------------------------------------------------------

class ChestOffer : public LevelEndFixture {
protected:
    void SetUp() override {
        LevelEndFixture::SetUp();
        money->currentMultiplier = 2;  // must not apply to a chest's coins
        popup = ChestPopup::instance.Get();
        chest = Spawn("ChestPrefab")->GetComponent<Chest>();
        Frame();  // the chest draws its content on its first frame
        // The tile has to be highlighted before ReachedCoinReward is read, since the reward
        // belongs to the tile reached.
        goal->multipliers[3]->SetHighlighted();
        reward = goal->ReachedCoinReward();
    }
    // The flight ends with the chest passed, holding `content`.
    void EndFlight(ChestContent content, bool videoAvailable) {
        // This replaces the drawn content. It holds because SetUp has already run the chest's
        // first frame, and the chest does not draw again after that.
        chest->content = content;
        adsManager->rvAvailable = videoAvailable;
        eol->EnableEndOfLevelUI(reward, Ref<Chest>(chest));
    }
    bool PopupShown() const { return popup->anim->gameObject().activeInHierarchy(); }
    // The count runs from the start of the test, so a check for one new haptic has to compare it
    // with a count taken just before.
    int Haptic(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }
    // Gives a null value while nothing has been reported, because back() on an empty vector is
    // undefined.
    nlohmann::json Report() const { return reports.empty() ? nlohmann::json() : nlohmann::json::parse(reports.back()); }
    // Runs until the final screen opens (at most `limit` seconds); returns the seconds it took.
    float UntilFinalScreen(float limit = 2) {
        // The time advances in whole frames, which is why callers allow 1.5 frames of error. If
        // the screen never opens the result is about `limit`, far enough from 0.8 to fail their
        // check.
        float t = 0;
        while (!eol->finalScreenShown() && t < limit) {
            Frame();
            t += kFrame;
        }
        return t;
    }

    // The fields are, in order, the type, the coin amount, the gem amount and the skin index.
    static ChestContent Coins(int n) { return {ChestType::Coins, n, 0, 0}; }

    ChestPopup* popup = nullptr;
    Chest* chest = nullptr;
    int reward = 0;
};

TEST_F(ChestOffer, ChestDrawsItsContentOnItsFirstFrame) {
    // Level index 2: amounts of 30 + 970 x 0.1 and 40 + 160 x 0.1, times 1 to 3.
    const ChestContent& c = chest->content;
    // The type is random here, so an amount is checked only when the chest holds that type.
    if (c.type == ChestType::Coins) {
        EXPECT_TRUE(c.coinAmount == 127 || c.coinAmount == 254 || c.coinAmount == 381);
    }
    if (c.type == ChestType::Gems) {
        EXPECT_TRUE(c.gemAmount == 56 || c.gemAmount == 112 || c.gemAmount == 168);
    }
    EXPECT_NE(c.type, ChestType::Skin) << "no skin while the skin shop holds none";
    // This has to be a copy: `c` refers to the chest's live content and would follow a second draw
    // unnoticed.
    const ChestContent first = c;
    Frames(5);
    EXPECT_EQ(chest->content.type, first.type) << "fixed once drawn";
    // At most one of the two amounts is non-zero, so comparing the sums covers coins and gems
    // together.
    EXPECT_EQ(chest->content.coinAmount + chest->content.gemAmount, first.coinAmount + first.gemAmount);
}

TEST_F(ChestOffer, PopupOpensAfterTheWaitWithTheChestsContent) {
    ASSERT_TRUE(popup);
    EXPECT_FALSE(PopupShown()) << "hidden from the start";
    EndFlight(Coins(90), false);
    EXPECT_TRUE(ui->MenuActive());
    // The two runs straddle the 0.4 s wait: 0.35 s is still short of it, and 0.45 s in total is
    // past it.
    Run(0.35f);
    EXPECT_FALSE(PopupShown()) << "0.4 s after the flight";
    Run(0.1f);
    ASSERT_TRUE(PopupShown());
    EXPECT_TRUE(popup->anim->IsInState("Popup"));
    EXPECT_EQ(popup->currentChest().Get(), chest);
    EXPECT_TRUE(popup->areaCoins->activeSelf());
    EXPECT_FALSE(popup->areaGems->activeSelf() || popup->areaSkin->activeSelf() || popup->areaBoosts->activeSelf());
    // The label shows 90 and not 180, although the coin multiplier is 2 in this fixture.
    EXPECT_EQ(popup->txt_CoinCount->text, "X90");
    EXPECT_TRUE(popup->collectOverlay->activeSelf()) << "no video: the open button is covered";
    EXPECT_FALSE(eol->finalScreenShown()) << "the final screen waits for the offer's answer";

    // The cover follows availability in both directions while the offer is open, not just the
    // state at opening.
    adsManager->AdAvailabilityChanged(true);
    EXPECT_FALSE(popup->collectOverlay->activeSelf()) << "a video became available";
    adsManager->AdAvailabilityChanged(false);
    EXPECT_TRUE(popup->collectOverlay->activeSelf());
}

TEST_F(ChestOffer, EachTypeShowsItsOwnPanel) {
    struct Case {
        ChestContent content;
        // A pointer to member names the panel without tying the case to one popup, since each case
        // spawns its own.
        Ref<GameObject> ChestPopup::*area;
    };
    const Case cases[] = {{{ChestType::Gems, 0, 120, 0}, &ChestPopup::areaGems},
                          {{ChestType::Skin, 0, 0, 4}, &ChestPopup::areaSkin},
                          {{ChestType::Boost, 0, 0, 0}, &ChestPopup::areaBoosts}};
    for (const Case& k : cases) {
        SCOPED_TRACE(ToString(k.content.type));
        // A new popup for each case keeps the previous case's panels and state out of this one.
        // The `true` includes inactive objects, which is needed because the popup starts hidden.
        popup = Spawn("EndOfLevelPrefab")->GetComponentInChildren<ChestPopup>(true);
        ASSERT_TRUE(popup);
        Frame();
        popup->ShowPopup(Ref<Chest>(chest));
        // Content and availability are set only after ShowPopup, so the popup has to read them
        // when it opens after the wait, not when it is called.
        chest->content = k.content;
        adsManager->rvAvailable = true;
        Run(0.5f);
        // Comparing the member pointers expects the case's own panel to be active and the other
        // three to be off.
        for (auto area : {&ChestPopup::areaCoins, &ChestPopup::areaGems, &ChestPopup::areaSkin, &ChestPopup::areaBoosts})
            EXPECT_EQ((popup->*area)->activeSelf(), area == k.area);
        EXPECT_EQ(popup->skinPreviewStage->activeSelf(), k.content.type == ChestType::Skin)
            << "the preview character is drawn only for a skin";
        EXPECT_FALSE(popup->collectOverlay->activeSelf());
        if (k.content.type == ChestType::Gems) {
            EXPECT_EQ(popup->txt_GemCount->text, "X120");
        }
    }
}

TEST_F(ChestOffer, DeclinedChestClosesGrantsNothingAndTheFinalScreenFollowsOnce) {
    EndFlight(Coins(90), true);
    Run(0.5f);
    popup->But_Deny();
    EXPECT_TRUE(popup->anim->IsInState("Popout"));
    EXPECT_TRUE(chest->anim->IsInState("ChestClose"));
    const float waited = UntilFinalScreen();
    EXPECT_NEAR(waited, 0.8f, 1.5f * kFrame) << "0.8 s after the popup closes";
    // Both buttons are pressed again after the offer has closed. The extra second gives a wrongly
    // started second wait of 0.8 s time to end and show up as a second report.
    popup->But_Deny();
    popup->But_Open();
    Run(1.0f);
    EXPECT_TRUE(ads.rewardedRequests.empty()) << "a closed offer asks for nothing";
    EXPECT_EQ(int(money->money), 50 + reward) << "only the level's reward";
    // The 7 gems at the start plus the 100 the final screen pays.
    EXPECT_EQ(int(money->gems), 107);
    EXPECT_FALSE(adsManager->playedRVAtLevelEnd) << "the level-end interstitial may still show";
    ASSERT_EQ(reports.size(), 1u) << "the final screen opened once";
    EXPECT_EQ(Report()["chest"], nlohmann::json::parse(R"({"type":"Coins","amount":90,"opened":false})"));
}

TEST_F(ChestOffer, WatchedVideoGrantsTheChestEvenWhenNoFurtherVideoIsAvailable) {
    EndFlight(Coins(90), true);
    Run(0.5f);
    popup->But_Open();
    ASSERT_EQ(ads.rewardedRequests, std::vector<std::string>{"ChestOpened"});
    // Services often report no video left right after showing one; the player watched it.
    adsManager->AdAvailabilityChanged(false);
    const int successes = Haptic(HapticKind::Success);
    ads.CompleteRewarded(true);
    // 50 + 90 = 140; with the multiplier of 2 it would be 230. The level's own reward is still
    // missing because the final screen has not opened yet.
    EXPECT_EQ(int(money->money), 50 + 90) << "the chest's coins, without the coin multiplier";
    EXPECT_EQ(store.GetFloat("Coins", 0), 140.0f) << "saved";
    EXPECT_EQ(Haptic(HapticKind::Success), successes + 1);
    EXPECT_TRUE(popup->anim->IsInState("Popout"));
    EXPECT_FALSE(chest->anim->IsInState("ChestClose"));
    EXPECT_TRUE(adsManager->playedRVAtLevelEnd) << "no level-end interstitial after it";
    const float waited = UntilFinalScreen();
    EXPECT_NEAR(waited, 0.8f, 1.5f * kFrame);
    Run(1.0f);
    EXPECT_EQ(int(money->money), 50 + 90 + reward);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Report()["chest"]["opened"], true);
}

TEST_F(ChestOffer, GemsGoToTheBalanceAndAreSaved) {
    EndFlight({ChestType::Gems, 0, 48, 0}, true);
    Run(0.5f);
    popup->But_Open();
    ads.CompleteRewarded(true);
    // Checked before the final screen opens, so its 100 gems are not in the balance yet.
    EXPECT_EQ(int(money->gems), 7 + 48);
    EXPECT_EQ(store.GetInt("Gems", 0), 7 + 48);
}

TEST_F(ChestOffer, BoostGrantsNothingNowAndAFreeGateNextLevel) {
    Passive<PowerupManager>("PowerupManager");
    EndFlight({ChestType::Boost, 0, 0, 0}, true);
    Run(0.5f);
    popup->But_Open();
    ads.CompleteRewarded(true);
    EXPECT_EQ(int(money->money), 50);
    EXPECT_EQ(int(money->gems), 7);
    EXPECT_EQ(store.GetInt("SpawnFreeBoost", 0), 1) << "the next level's gate is free";
}

TEST_F(ChestOffer, FailedVideoLeavesTheOfferOpen) {
    EndFlight(Coins(90), true);
    Run(0.5f);
    popup->But_Open();
    ads.CompleteRewarded(false);
    // Well beyond the 0.8 s that follow a closed popup, so a failed video that wrongly closed the
    // offer would have brought up the final screen by now.
    Run(1.5f);
    EXPECT_FALSE(eol->finalScreenShown());
    EXPECT_TRUE(popup->anim->IsInState("Popup"));
    EXPECT_EQ(int(money->money), 50);
    EXPECT_FALSE(adsManager->playedRVAtLevelEnd);
    popup->But_Open();
    EXPECT_EQ(ads.rewardedRequests.size(), 2u) << "the player can ask again";
    ads.CompleteRewarded(false);
    // Two failed videos must not block the way out: declining still closes the offer and takes the
    // usual 0.8 s.
    popup->But_Deny();
    EXPECT_NEAR(UntilFinalScreen(), 0.8f, 1.5f * kFrame) << "or decline";
}

TEST_F(ChestOffer, WithoutAChestTheFinalScreenOpensAtOnce) {
    // An empty reference means that no chest was passed. The final screen then opens within this
    // call, before a frame has run.
    eol->EnableEndOfLevelUI(reward, {});
    EXPECT_TRUE(eol->finalScreenShown());
    // Longer than the 0.4 s wait, so an offer that was scheduled by mistake would be visible by
    // the check below.
    Run(1.0f);
    EXPECT_FALSE(PopupShown());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Report()["chest"].is_null());
}

}  // namespace
}  // namespace up::test
