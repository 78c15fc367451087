// The speed model: upgrade target, start phase, treadmill and boost layers,
// and the readout text.
#include "tests/game/player/PlayerFixture.h"

#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

class SpeedTest : public PlayerFixture {
protected:
    // Each call spawns another Speed and points the field at the newest. Base and scaling are set
    // after the spawn, so tests call ApplySpeed to turn them into a target.
    Speed& MakeSpeed(float base, float scaling = 4) {
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        speed->baseSpeed = base;
        speed->scalingMultiplier = scaling;
        return *speed;
    }
    // The player with a treadmill strip under the rider (layer 9, tagged `tag`).
    void PlayerOnStrip(const char* tag) {
        // Player and strip are made once; later calls only retag the strip and bring it back under
        // the rider.
        if (!strip) {
            Movement* m = Spawn("PlayerPrefab")->GetComponent<Movement>();
            m->VehicleSetup();
            strip = scene.CreateGameObject("Strip");
            strip->layer = 9;  // "Treadmill"
            auto* box = strip->AddComponent<BoxCollider>();
            // Centre -0.1 with height 0.2 puts the strip's top at y = 0.
            box->center = {0, -0.1f, 0};
            box->size = {4, 0.2f, 4};
        }
        strip->tag = tag;
        strip->transform().SetPosition({0, 0, 0});
    }
    void StripAway() { strip->transform().SetPosition({0, 0, 100}); }

    Speed* speed = nullptr;
    GameObject* strip = nullptr;
};

// Each step adds 0.5 to the multiplier, worth 0.5 x 4 = 2 mph, so three steps give 20 + 1.5 x 4 =
// 26.
TEST_F(SpeedTest, UpgradeStepsRaiseTheTargetByHalfTheScaling) {
    Speed& s = MakeSpeed(20, 4);
    s.ApplySpeed();
    EXPECT_FLOAT_EQ(s.currentSpeed, 20);
    for (int i = 0; i < 3; ++i) s.IncreaseSpeed(false);
    EXPECT_FLOAT_EQ(s.currentSpeed, 26);
    EXPECT_FLOAT_EQ(store.GetFloat("SpeedMultiplier", -1), 1.5f);
    EXPECT_FLOAT_EQ(s.GetSpeedIncrease(), 2);

    // The next scene starts from the saved multiplier, unapplied until the run.
    Speed& again = MakeSpeed(20, 4);
    EXPECT_FLOAT_EQ(again.currentMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(again.GetUnappliedCurrentSpeed(), 26);
    EXPECT_FLOAT_EQ(again.currentSpeed, 0) << "the scene's value until ApplySpeed";
}

TEST_F(SpeedTest, IncreaseSpeedInstantJumpsTheActualSpeed) {
    Speed& s = MakeSpeed(20, 4);
    s.ApplySpeed();
    s.actualSpeed = 20;
    s.IncreaseSpeed(true);
    EXPECT_FLOAT_EQ(s.actualSpeed, 22);
    // Without the instant flag only the target moves, from 22 to 24; the actual speed closes the
    // gap in later frames.
    s.IncreaseSpeed(false);
    EXPECT_FLOAT_EQ(s.currentSpeed, 24);
    EXPECT_FLOAT_EQ(s.actualSpeed, 22) << "left to the acceleration";
    Frame();
    EXPECT_GT(s.actualSpeed, 22);
    EXPECT_LT(s.actualSpeed, 24);
}

TEST_F(SpeedTest, MenuStaysAtZeroAndTheRunStartsSnappily) {
    Speed& s = MakeSpeed(20, 4);  // content: currentSpeed 0 in the scene
    Run(1);
    EXPECT_FLOAT_EQ(s.actualSpeed, 0) << "nothing to accelerate into before the run";
    // Actual and target speed are both 0 here, yet that must not count as having arrived, or the
    // start phase would be used up in the menu.
    EXPECT_FALSE(s.IsStartAccelerationComplete());
    s.ApplySpeed();  // the run starts
    Run(1);
    EXPECT_GT(s.actualSpeed, 18) << "within about a second";
    Run(1);
    EXPECT_TRUE(s.IsStartAccelerationComplete());
}

TEST_F(SpeedTest, LowTargetEndsTheStartPhaseAtOnce) {
    Speed& s = MakeSpeed(2, 4);
    s.ApplySpeed();
    // The first frame only closes the start phase; movement begins in the second, at
    // speedAcceleration rather than startAcceleration.
    Frame();
    EXPECT_TRUE(s.IsStartAccelerationComplete());
    EXPECT_FLOAT_EQ(s.actualSpeed, 0) << "nothing else happens in that frame";
    Frame();
    EXPECT_NEAR(s.actualSpeed, 2 * s.speedAcceleration * kFrame, 1e-5f) << "then it follows at speedAcceleration";
}

TEST_F(SpeedTest, BoostDuringTheStartRaisesItsTargetAtOnce) {
    Speed& s = MakeSpeed(20, 4);
    s.ApplySpeed();
    s.addedBoostSpeed = 10;
    Frame();
    EXPECT_FLOAT_EQ(s.GetDesiredCombinedSpeed(), 30);
    // The gain is taken from 20 + 10 = 30. If the boost waited for the start phase to end, it
    // would be taken from 20.
    EXPECT_NEAR(s.actualSpeed, 30 * s.startAcceleration * kFrame, 1e-4f);
}

TEST_F(SpeedTest, TreadmillPushesTheMomentaryTarget) {
    Speed& s = MakeSpeed(50, 4);
    s.treadmillSlowingFactor = 0.3f;
    s.ApplySpeed();
    s.actualSpeed = 49.5f;  // rising to within 1 mph ends the start phase
    Frame();
    ASSERT_TRUE(s.IsStartAccelerationComplete());
    struct Case { const char* tag; float target; } cases[] = {
        {"TreadmillForward", 65}, {"TreadmillBackward", 35}, {"Untagged", 50}};
    // All cases share one Speed, and each push is worked out from the plain 50: 50 x 1.3 = 65,
    // then 50 x 0.7 = 35. A push applied to the previous result would give 65 x 0.7 = 45.5.
    for (const Case& c : cases) {
        PlayerOnStrip(c.tag);
        Frame();
        EXPECT_FLOAT_EQ(s.GetDesiredCombinedSpeed(), c.target) << c.tag;
    }
    StripAway();
    Frame();
    EXPECT_FLOAT_EQ(s.GetDesiredCombinedSpeed(), 50) << "back when the vehicle leaves the strip";
}

TEST_F(SpeedTest, ReadoutShowsOneDecimalAndTheUnit) {
    struct Case { float mph; const char* text; } cases[] = {
        {12.34f, "12.3 mph"}, {0, "0.0 mph"}, {99.96f, "100.0 mph"}, {7.25f, "7.3 mph"}, {-0.01f, "0.0 mph"}};
    // 7.25 is exact in binary, so it is a real tie and must go up to 7.3, which rounding ties to
    // even would not do. -0.01 must lose its minus sign.
    for (const Case& c : cases) EXPECT_EQ(Speed::SpeedText(c.mph), c.text) << c.mph;

    Speed& s = MakeSpeed(20, 4);
    s.ApplySpeed();
    Run(0.5f);
    // Still accelerating, so the text has to be written after the speed changes in the frame, or
    // it could lag by a step.
    EXPECT_EQ(s.txt_Speed->text, Speed::SpeedText(s.actualSpeed));
}

}  // namespace
}  // namespace up::test
