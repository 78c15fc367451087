// The stand-alone offer card: its coloured name, the buttons of a free and a
// video offer, the availability hook, and the finish line denying it.
#include "tests/game/powerups/PowerupFixture.h"

#include "game/economy/Money.h"
#include "game/powerups/PickupUI.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Each test gets its card from ShowCard, which starts level index 1 and its run first, so the hold
// on the rider is seen against a ride already under way.
class OfferCard : public PowerupFixture {
protected:
    PickupUI* ShowCard() {
        StartLevel(1);
        StartRun();
        GameObject* go = Spawn("PickupUIPrefab");
        // One frame passes before the card is handed back, so the tests see it after its first
        // update. A failed spawn gives null, which each test asserts against.
        Frame();
        return go ? go->GetComponent<PickupUI>() : nullptr;
    }
    struct Shown {
        bool rv, free, deny, noInternet;
        // The defaulted comparison lets one EXPECT_EQ check all four buttons, in the order video,
        // free, deny, no internet.
        bool operator==(const Shown&) const = default;
    };
    static Shown Buttons(const PickupUI& c) {
        return {c.butRV->activeSelf(), c.butFree->activeSelf(), c.butDeny->activeSelf(), c.butNoInternet->activeSelf()};
    }
};

TEST_F(OfferCard, NamesThePowerupInItsColourAndHoldsTheRide) {
    // Each channel is scaled to 255 and written as two hex digits: 1 gives FF, 0.5 gives 127.5,
    // rounded up to 80, and 0 gives 00. Alpha is left out.
    EXPECT_EQ(PickupUI::NameText({1, 0.5f, 0, 1}, "MAGNET"),
              "YOU FOUND A <#FF8000><size=+15>MAGNET</size></color> POWERUP");
    PickupUI* card = ShowCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->txt_Name->text, PickupUI::NameText(Powerups().colors[size_t(card->type)], card->powerupName));
    EXPECT_FALSE(Rider().canMove);
    EXPECT_TRUE(Money::instance->offlineEarningsPopupActive) << "the card is a modal popup";
}

TEST_F(OfferCard, ButtonsFollowTheKindOfOfferAndVideoAvailability) {
    PickupUI* card = ShowCard();
    ASSERT_TRUE(card);
    card->Setup(true);
    EXPECT_TRUE(card->anim->IsInState("PopupFree"));
    EXPECT_EQ(Buttons(*card), (Shown{false, true, false, false}));
    card->Setup(false);  // no video reported yet
    EXPECT_TRUE(card->anim->IsInState("PopupRV"));
    EXPECT_EQ(Buttons(*card), (Shown{true, false, false, true}));
    // Setup is not called again here, so only the hook can have changed the buttons.
    ads.SetRewardedAvailable(true);  // the advertising hook reaches the card on screen
    EXPECT_EQ(Buttons(*card), (Shown{true, false, true, false}));
    card->Setup(false);
    EXPECT_EQ(Buttons(*card), (Shown{true, false, true, false}));
    ads.SetRewardedAvailable(false);
    EXPECT_EQ(Buttons(*card), (Shown{false, true, false, true}));
}

TEST_F(OfferCard, TheFinishLineDeniesItAndItGoesTwoSecondsLater) {
    PickupUI* card = ShowCard();
    ASSERT_TRUE(card);
    card->Setup(false);
    // The card is destroyed during this test; the Ref then tests false, where the raw pointer
    // would dangle.
    Ref<PickupUI> ref(card);
    GameObject* goal = Spawn("GoalPrefab");
    goal->transform().SetPosition({0, 0, -1});
    Frame();
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->anim->IsInState("Popout"));
    EXPECT_FALSE(ref->butDeny->activeSelf());
    EXPECT_FALSE(Money::instance->offlineEarningsPopupActive);
    EXPECT_TRUE(Rider().canMove);
    // 1.8 s and then 0.4 s more bracket the two-second removal: still there just before, gone by
    // about 2.2 s.
    Run(1.8f);
    EXPECT_TRUE(ref);
    Run(0.4f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace up::test
