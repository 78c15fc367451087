// The speed readout follows the vehicle on screen; short boosts add speed,
// extend one another and end on time.
#include "tests/game/player/PlayerFixture.h"

#include "game/player/ManualBoost.h"
#include "game/player/Movement.h"
#include "game/player/ScreenFollow.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

using ReadoutTest = PlayerFixture;

// Tries three places across the road and wants the label's centre within half a pixel of the
// marker's projection. The expected point is recomputed each round from the live camera, so a
// camera that moves with the vehicle doesn't upset the check.
TEST_F(ReadoutTest, LabelSitsOverTheVehicleAndHidesWithIt) {
    Spawn("CameraPrefab");
    Speed* speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    movement->VehicleSetup();
    Canvas::SetScreenSize({540, 960});
    for (float x : {0.0f, 1.5f, -2.0f}) {
        movement->currentVehicle->transform().SetLocalPosition({x, 0, 0});
        Frame();
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        Vector3 want = cam->WorldToScreenPoint(speed->speedDisplay->position());
        auto* label = speed->anim_SpeedDisplay->GetComponent<RectTransform>();
        Vector2 got = label->screenRect().center();
        EXPECT_NEAR(got.x, want.x, 0.5f) << "vehicle at x " << x;
        EXPECT_NEAR(got.y, want.y, 0.5f);
        EXPECT_GT(want.y, 960 * 0.2f) << "above the bottom of the screen";
        EXPECT_TRUE(speed->txt_Speed->gameObject().activeInHierarchy());
    }
    speed->speedDisplay->gameObject().SetActive(false);  // hidden at the finish barrier
    Frame();
    EXPECT_FALSE(speed->txt_Speed->gameObject().activeInHierarchy());
}

// Gives both boost factors round results on a target of 40: the short boost's 1.5 adds 40 x (1.5 -
// 1) = 20, the powerup's 2 adds 40 x (2 - 1) = 40. The target is written straight into
// currentSpeed, without ApplySpeed.
class BoostTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        speed->currentSpeed = 40;
        boost = scene.CreateGameObject("Boost")->AddComponent<ManualBoost>();
        boost->speedBoostMultiplier = 1.5f;
        boost->speedPowerupMultiplier = 2;
        boost->shortBoostLength = 2;
    }
    Speed* speed = nullptr;
    ManualBoost* boost = nullptr;
};

TEST_F(BoostTest, ShortBoostAddsItsShareOfTheTarget) {
    boost->ShortBoost();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 20);
    Run(2.1f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);

    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    // The flag goes up before StartBoosting so that the boost takes factor 2 instead of 1.5.
    movement->hasSpeedPowerup = true;
    boost->StartBoosting();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40) << "the powerup's factor when it is already on";
    boost->StopBoosting();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40) << "the powerup's boost lasts until the powerup ends";
    // A short boost during the powerup's neither adds its 20 nor replaces the 40.
    boost->ShortBoost();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40);
}

TEST_F(BoostTest, OverlappingBoostsMakeOneThatEndsAfterTheLast) {
    boost->ShortBoost();
    Run(0.5f);
    boost->ShortBoost();
    // Now 2.4 s after the first boost, which alone would have ended at 2.0; the second moves the
    // end to 0.5 + 2 = 2.5. The value is 20 and not 40, so overlapping boosts share one addition.
    Run(1.9f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 20) << "still on 1.9 s after the second";
    Run(0.2f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);
}

// No frame runs between the call and the check, so the addition must be gone when ShortBoost
// returns.
TEST_F(BoostTest, NegativeLengthEndsInTheSameCall) {
    boost->shortBoostLength = -1;
    boost->ShortBoost();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);
}

}  // namespace
}  // namespace up::test
