// A paid gate: the road stops under an offer popup titled after the powerup;
// a watched "PowerupActivation" video grants it and the ride goes on 0.7 s
// later, a failed one changes nothing, no video leaves only "no thanks", and
// declining removes the gate and goes on at once.
#include "tests/game/powerups/PowerupFixture.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/powerups/PowerupIndicator.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

class PowerupOffer : public PowerupFixture {
protected:
    // Level 5 (a Rainbow gate that asks for a video), riding, video availability as given.
    Pickup* RideIntoPaidGate(bool videoAvailable) {
        StartLevel(4);
        ads.SetRewardedAvailable(videoAvailable);  // heard once Ads listens, after the first frame
        StartRun();
        Pickup* gate = FirstGate();
        EXPECT_TRUE(gate && !gate->isFree);
        if (!gate) return nullptr;
        StandBeside(*gate, 0);
        Rider().OnTriggerEnter(Trigger(*gate));
        Frame();
        return gate;
    }
    static bool Held() { return !World::instance->isMoving && !Movement::instance->canMove; }
    static GameObject& Popup() { return Powerups().uiAnim->gameObject(); }
    static bool AnyFlag() {
        return Rider().hasSpeedPowerup || Rider().hasMagnetPowerup || Rider().hasCoinFrenzyPowerup;
    }
};

TEST_F(PowerupOffer, APaidGateStopsTheRoadUnderATitledPopup) {
    Pickup* gate = RideIntoPaidGate(true);
    ASSERT_TRUE(gate);
    EXPECT_TRUE(Held());
    EXPECT_TRUE(Popup().activeSelf());
    EXPECT_TRUE(Powerups().uiAnim->IsInState("Popup"));
    EXPECT_EQ(Powerups().txt_PopupTitle->text, "Coin Magnet \n 2X Coins \n 2X Speed");
    EXPECT_FALSE(Powerups().buttonOverlay->activeSelf()) << "a video is available";
    EXPECT_FALSE(UIManager::instance->progressBarEnablingParent->activeSelf()) << "the in-game interface hides";
    EXPECT_FALSE(AnyFlag());
    Run(5);
    EXPECT_TRUE(Held()) << "the ride waits for an answer";
}

TEST_F(PowerupOffer, AWatchedVideoGrantsThePowerupAndTheRideGoesOnAfterTheDelay) {
    Ref<Pickup> gate(RideIntoPaidGate(true));
    ASSERT_TRUE(gate);
    Powerups().But_Activate();
    ASSERT_EQ(ads.rewardedRequests, std::vector<std::string>{"PowerupActivation"});
    ads.CompleteRewarded(true);
    EXPECT_FALSE(Powerups().PopupOpen());
    EXPECT_TRUE(Powerups().uiAnim->IsInState("Popout"));
    EXPECT_TRUE(gate->anim->IsInState("Popout")) << "an accepted gate pops out";
    EXPECT_TRUE(UIManager::instance->progressBarEnablingParent->activeSelf());
    Run(0.5f);
    EXPECT_TRUE(Held()) << "0.5 s in: still popping out";
    EXPECT_FALSE(AnyFlag());
    Run(0.35f);
    EXPECT_TRUE(World::instance->isMoving && Movement::instance->canMove);
    EXPECT_TRUE(Rider().hasSpeedPowerup && Rider().hasMagnetPowerup && Rider().hasCoinFrenzyPowerup);
    EXPECT_EQ(Powerups().indicators.size(), 3u);
    EXPECT_EQ(store.GetInt(SaveKeys::kSpawnFreeBoost, 0), 0);
}

TEST_F(PowerupOffer, AFailedVideoLeavesTheOfferOpenAndGrantsNothing) {
    Ref<Pickup> gate(RideIntoPaidGate(true));
    ASSERT_TRUE(gate);
    Powerups().But_Activate();
    ads.CompleteRewarded(false);
    Run(2);
    EXPECT_TRUE(Powerups().PopupOpen());
    EXPECT_TRUE(Held());
    EXPECT_FALSE(AnyFlag());
    EXPECT_TRUE(Powerups().indicators.empty());
    EXPECT_TRUE(gate);
    // The player can still decline.
    Powerups().But_Deny();
    EXPECT_TRUE(World::instance->isMoving && Movement::instance->canMove);
}

TEST_F(PowerupOffer, WithoutAVideoTheButtonIsCoveredAndAsksForNone) {
    Ref<Pickup> gate(RideIntoPaidGate(false));
    ASSERT_TRUE(gate);
    EXPECT_TRUE(Powerups().buttonOverlay->activeSelf());
    Powerups().But_Activate();
    EXPECT_TRUE(ads.rewardedRequests.empty());
    EXPECT_TRUE(Held());
    // A video turning up while the offer shows uncovers the button, and no second gate comes.
    size_t gates = Gates().size();
    ads.SetRewardedAvailable(true);
    EXPECT_FALSE(Powerups().buttonOverlay->activeSelf());
    EXPECT_EQ(Gates().size(), gates);
    Powerups().But_Activate();
    EXPECT_EQ(ads.rewardedRequests.size(), 1u);
}

TEST_F(PowerupOffer, DecliningRemovesTheGateAndTheRideGoesOnAtOnce) {
    Ref<Pickup> gate(RideIntoPaidGate(true));
    ASSERT_TRUE(gate);
    Powerups().But_Deny();
    EXPECT_FALSE(Popup().activeSelf());
    EXPECT_TRUE(World::instance->isMoving && Movement::instance->canMove);
    EXPECT_TRUE(UIManager::instance->progressBarEnablingParent->activeSelf());
    Frame();
    EXPECT_FALSE(gate) << "a declined gate is destroyed";
    EXPECT_FALSE(AnyFlag());
    // A late video answer for a closed offer grants nothing.
    Powerups().But_Activate();
    EXPECT_TRUE(ads.rewardedRequests.empty());
}

TEST_F(PowerupOffer, TheOpenOfferCountsAsAModalPopupForThePicksUps) {
    RideIntoPaidGate(true);
    ASSERT_TRUE(Powerups().PopupOpen());
    // Even were the road set moving under it, a coin touched now is not taken.
    World::instance->isMoving = true;
    float before = Money::instance->money;
    GameObject* coins = Spawn("CoinPrefab");
    Rider().OnTriggerEnter(*coins->GetComponentInChildren<Collider>());
    Frame();
    EXPECT_EQ(Money::instance->money, before);
}

}  // namespace
}  // namespace up::test
