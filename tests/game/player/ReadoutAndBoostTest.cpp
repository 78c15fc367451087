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
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

using ReadoutTest = PlayerFixture;

// The readout hangs below the rider, over road already ridden, and stays
// whole inside the safe area when the rider hugs either side of the road,
// on tall phones and on a landscape window alike.
TEST_F(ReadoutTest, LabelHangsBelowTheRiderInsideTheSafeArea) {
    // The last two numbers go to SetScreen as top and bottom; only the first case has them above
    // zero, so there the safe area is not the whole screen.
    struct ScreenCase { int w, h; float top, bottom; };
    const ScreenCase screens[] = {{720, 1560, 80, 60}, {1080, 2400, 0, 0}, {540, 960, 0, 0}, {960, 540, 0, 0}};
    Spawn("CameraPrefab");
    Speed* speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    movement->VehicleSetup();
    Vehicle* vehicle = movement->currentVehicle.Get();
    ASSERT_TRUE(vehicle);
    auto* label = speed->txt_Speed->GetComponent<RectTransform>();
    for (const ScreenCase& sc : screens) {
        SetScreen(sc.w, sc.h, sc.top, sc.bottom);
        const SafeRect safe = Screen::safeArea();
        // Both ends of the vehicle's sideways range and the middle: the ends are where a label
        // that merely followed the rider could leave the screen.
        for (float x : {-vehicle->xRange, 0.0f, vehicle->xRange}) {
            const std::string where = std::to_string(sc.w) + "x" + std::to_string(sc.h) + ", rider at x " + std::to_string(x);
            vehicle->transform().SetLocalPosition({x, 0, 0});
            // The label is placed during a frame, so one has to run after each move before its
            // rectangle is read.
            Frame();
            ASSERT_TRUE(speed->txt_Speed->gameObject().activeInHierarchy()) << where;
            const Rect r = label->screenRect();
            // Half a pixel of slack on each side absorbs rounding in the layout.
            EXPECT_GE(r.x, safe.x - 0.5f) << where;
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << where;
            EXPECT_GE(r.y, safe.y - 0.5f) << where;
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << where;
            // Below the rider's feet: the road ahead (up the screen) stays clear.
            const Vector3 feet = Camera::main()->WorldToScreenPoint(vehicle->transform().position());
            // Screen y grows upward, so the label's top edge, r.y plus its height, must lie under
            // the feet.
            EXPECT_LT(r.y + r.height, feet.y) << where;
            // Centring is checked only in the middle of the road, since near the sides the label
            // may have to shift inward to stay whole.
            if (x == 0) {
                EXPECT_NEAR(r.center().x, feet.x, 2) << where << ": right under the rider";
            }
        }
    }
    // activeInHierarchy also counts the parents, so switching off the display object has to hide
    // the text, and the next frame must not bring it back.
    speed->speedDisplay->gameObject().SetActive(false);  // hidden at the finish barrier
    Frame();
    EXPECT_FALSE(speed->txt_Speed->gameObject().activeInHierarchy());
}

class BoostTest : public PlayerFixture {
protected:
    // With a speed of 40, the factor 1.5 adds 40 x 0.5 = 20 and the factor 2 adds 40 x 1 = 40, so
    // the added speed alone tells which factor was used.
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
    // Just past the two-second length, so the boost has to be over.
    Run(2.1f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);

    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    // The flag is set before StartBoosting, which must then pick the factor 2 instead of 1.5.
    movement->hasSpeedPowerup = true;
    boost->StartBoosting();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40) << "the powerup's factor when it is already on";
    boost->StopBoosting();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40) << "the powerup's boost lasts until the powerup ends";
    // A short boost during the powerup neither stacks on it (60) nor replaces it with its own
    // smaller share (20).
    boost->ShortBoost();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 40);
}

// The first boost alone would end at 2.0 s; the second, started at 0.5 s, moves the end to 2.5 s.
// The checks fall on either side of it, at 2.4 s and 2.6 s. A value of 20 rather than 40 at the
// first check also shows that overlapping boosts extend the time without adding up.
TEST_F(BoostTest, OverlappingBoostsMakeOneThatEndsAfterTheLast) {
    boost->ShortBoost();
    Run(0.5f);
    boost->ShortBoost();
    Run(1.9f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 20) << "still on 1.9 s after the second";
    Run(0.2f);
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);
}

// No frame runs between the call and the check, so a boost with a length below zero has to be
// taken back inside ShortBoost itself and not by a later update.
TEST_F(BoostTest, NegativeLengthEndsInTheSameCall) {
    boost->shortBoostLength = -1;
    boost->ShortBoost();
    EXPECT_FLOAT_EQ(speed->addedBoostSpeed, 0);
}

}  // namespace
}  // namespace up::test
