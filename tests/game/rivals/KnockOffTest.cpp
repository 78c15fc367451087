// Riding into a rival: it is thrown off as physical bodies on the knocked-off
// layer, coins burst, the player gets a boost and the reward, once.
#include "tests/game/rivals/RivalsFixture.h"

#include "game/player/Ragdoll.h"
#include "game/ui/Popup.h"
#include "game/world/Segment.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

constexpr int kKnockedOffLayer = 14;

class KnockOffTest : public RivalsFixture {
protected:
    void SetUp() override {
        RivalsFixture::SetUp();
        StartRun();
        Ride(VehicleType::Skateboard, 40);
        money->currentMultiplier = 1.5f;
        bot = CallRider();
        ASSERT_TRUE(bot && bot->vehicle());
        ASSERT_EQ(bot->coinReward, 15);
    }
    // The rival's trigger box, as the player's contact sees it.
    Collider& RivalBox() { return *bot->vehicle()->GetComponent<BoxCollider>(); }
    // Puts the rival where the player rides (offset sideways by dx).
    void BesideThePlayer(float dx) {
        Vector3 me = movement->currentVehicle->transform().position();
        bot->transform().SetPosition({me.x + dx, 0, me.z});
    }
    std::vector<std::string> PopupTexts() const {
        std::vector<std::string> out;
        for (Popup* p : scene.FindObjectsOfType<Popup>())
            if (p->txtMain) out.push_back(p->txtMain->text);
        return out;
    }
    Bot* bot = nullptr;
};

TEST_F(KnockOffTest, RidingIntoARivalPaysOnceWithBoostGlowPopupAndSuccess) {
    const float coins = money->money;
    const size_t hapticsBefore = haptics.played.size();
    Ref<GameObject> marker(&bot->bgArrow->transform().parent()->gameObject());
    BesideThePlayer(0.2f);
    Frame();  // the physics step finds the overlap and the player's controller dispatches it
    ASSERT_FALSE(bot->isAlive) << "the contact did not knock the rival off";
    // floor(1.5 x 15) = 22, without the multiplier again.
    EXPECT_FLOAT_EQ(money->money - coins, 22);
    EXPECT_EQ(bots->knockedOffCount, 1);
    std::vector<std::string> texts = PopupTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0] == "Nice One! +22" || texts[0] == "Wow! +22") << texts[0];
    // The boost's haptic first (step 8), then the success (step 12).
    ASSERT_EQ(haptics.played.size(), hapticsBefore + 2);
    EXPECT_EQ(haptics.played[hapticsBefore], HapticKind::MediumImpact);
    EXPECT_EQ(haptics.played[hapticsBefore + 1], HapticKind::Success);
    EXPECT_GT(speed->addedBoostSpeed, 0) << "a short boost runs";
    EXPECT_TRUE(movement->anim->IsInState("In")) << "the boost lean";
    EXPECT_TRUE(movement->currentVehicle->isGlowing);
    EXPECT_TRUE(speed->anim_SpeedDisplay->IsInState("Glow"));
    EXPECT_FALSE(marker) << "the rival's marker goes";
    EXPECT_EQ(bot->side(), 1) << "thrown away from the player, who rides to its left";

    // More contacts with the wreck pay nothing.
    for (int i = 0; i < 3; ++i) {
        movement->OnTriggerEnter(RivalBox());
        Frame();
    }
    EXPECT_FLOAT_EQ(money->money - coins, 22);
    EXPECT_EQ(bots->knockedOffCount, 1);
    EXPECT_EQ(PopupTexts().size(), 1u);
}

TEST_F(KnockOffTest, TwoContactsInOneFrameWithThePopupOpenAndTheRoadStoppedPayOnce) {
    world->isMoving = false;
    money->offlineEarningsPopupActive = true;
    const float coins = money->money;
    movement->OnTriggerEnter(RivalBox());
    movement->OnTriggerEnter(RivalBox());
    EXPECT_FALSE(bot->isAlive) << "a live rival is knocked off whatever the road does";
    EXPECT_FLOAT_EQ(money->money - coins, 22);
    EXPECT_EQ(HapticCount(HapticKind::Success), 1);
    Frame();
    EXPECT_EQ(PopupTexts().size(), 1u);
    EXPECT_EQ(bots->knockedOffCount, 1);
}

// After the ragdoll switch the hip hangs from the world root, no longer under
// the rival: every body must still be on the knocked-off layer.
TEST_F(KnockOffTest, EveryBodyFliesOnTheKnockedOffLayerAndTheWreckGoesToTheRoad) {
    Vehicle* v = bot->vehicle();
    ASSERT_TRUE(v->hasHumanoid && v->ragdoll && v->vessel);
    BesideThePlayer(-0.2f);  // the player to its right: thrown left
    const float actual = speed->actualSpeed;
    movement->OnTriggerEnter(RivalBox());
    EXPECT_EQ(bot->side(), -1);
    Ragdoll& rd = *v->ragdoll;
    Rigidbody* hip = rd.GetHip();
    ASSERT_TRUE(hip);
    EXPECT_EQ(hip->transform().parent(), nullptr) << "the switch took the hip out from under the rival";
    ASSERT_GT(rd.ragdollBodies.size(), 5u);
    for (auto& body : rd.ragdollBodies) {
        ASSERT_TRUE(body);
        EXPECT_EQ(body->gameObject().layer, kKnockedOffLayer) << body->gameObject().name;
        EXPECT_FALSE(body->isKinematic) << body->gameObject().name;
    }
    // The vessel: a convex hull on a body of its own, thrown forward and a little to the side.
    GameObject& vessel = *v->vessel;
    EXPECT_EQ(vessel.layer, kKnockedOffLayer);
    ASSERT_TRUE(vessel.GetComponent<MeshCollider>());
    Rigidbody* vb = vessel.GetComponent<Rigidbody>();
    ASSERT_TRUE(vb);
    EXPECT_FALSE(vb->isKinematic);
    EXPECT_EQ(v->gameObject().layer, kKnockedOffLayer) << "the wreck's trigger never reports to the player again";
    Frame();
    EXPECT_NEAR(vb->velocity().z, 10 + 0.2f * actual, 1.0f);
    EXPECT_NEAR(vb->velocity().x, -2, 0.5f);
    EXPECT_LT(hip->velocity().x, -3) << "the rider leaves sideways at 5";
    // The coin burst stays where the rider was, detached from it.
    int bursts = 0;
    for (GameObject* go : scene.RootObjects())
        if (go->name == "CoinBurst") ++bursts;
    EXPECT_EQ(bursts, 1);

    // 0.3 s later the wreck travels with the third segment of the road.
    Run(0.35f);
    ASSERT_GE(world->currentSegments.size(), 3u);
    Transform* road = &world->currentSegments[2]->transform();
    EXPECT_EQ(v->transform().parent(), road);
    EXPECT_EQ(vessel.transform().parent(), road);
    EXPECT_EQ(hip->transform().parent(), road);
}

}  // namespace
}  // namespace up::test
