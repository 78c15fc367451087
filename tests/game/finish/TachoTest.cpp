// The tachometer: the needle's phase follows the game time as a triangle
// wave, the gauge value picks the zone (bounds count as the higher zone), and
// the label offers the zone times the reached reward.
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/finish/Tacho.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {
namespace {

TEST(TachoZones, GaugeValuePicksTheZoneWithBoundsInTheHigherOne) {
    const Vector3 t{0.3f, 0.6f, 0.85f};
    struct Case {
        float g;
        int m;
    };
    for (Case c : {Case{0, 2}, Case{0.2999f, 2}, Case{0.3f, 3}, Case{0.5999f, 3}, Case{0.6f, 4}, Case{0.8499f, 4},
                   Case{0.85f, 5}, Case{1, 5}})
        EXPECT_EQ(Tacho::MultiplierFor(c.g, t), c.m) << "gauge " << c.g;
    // Tested in order, a later test overriding an earlier one: with x above y
    // a value under x that reaches y is x4, not x2.
    EXPECT_EQ(Tacho::MultiplierFor(0.45f, {0.5f, 0.4f, 0.9f}), 4);
}

class TachoNeedle : public FinishFixture {
protected:
    void SetUp() override {
        FinishFixture::SetUp();
        // The reached multiplier pays 10: a one-tile runway with the reward curve at 0.
        GameObject* g = scene.CreateGameObject("Goal");
        Goal* goal = g->AddComponent<Goal>();
        goal->coinrewardCurve = AnimationCurve::Constant(0, 1, 0);
        scene.CreateGameObject("Tile", &g->transform())->AddComponent<Multiplier>();
        eol = Spawn("EndOfLevelPrefab")->GetComponent<EndOfLevel>();
        eol->anim_EOLScreen->gameObject().SetActive(true);
        tacho = Tacho::instance.Get();
        tacho->speedCurve = AnimationCurve::Linear(0, 0, 1, 1);
        tacho->speedMultiplier = 1;
        tacho->thresholds = {0.3f, 0.6f, 0.85f};
        tacho->arrowRotRange = {90, -90};
        Frame();
        goal->multipliers[0]->SetHighlighted();
    }
    float NeedleAngle() const { return WrapDegrees(tacho->arrow->transform().localEulerAngles().z); }
    static float WrapDegrees(float a) { return a > 180 ? a - 360 : a; }
    // Runs until the game time reaches `t`.
    void RunTo(double t) {
        while (Time::time + kFrame / 2 < t) Frame();
    }

    EndOfLevel* eol = nullptr;
    Tacho* tacho = nullptr;
};

TEST_F(TachoNeedle, SwingsWithTheGameTimeAndOffersTheZoneTimesTheReward) {
    ASSERT_EQ(eol->CoinReward(), 10);
    tacho->StartTurning();
    EXPECT_NEAR(NeedleAngle(), 90, 1e-3f) << "starts at the gauge-0 end";

    struct Stop {
        double time;
        float phase;
        const char* label;
    };
    // A leg a second: up over 0..1 s, back down over 1..2 s.
    for (Stop s : {Stop{0.25, 0.25f, "Get 20 <sprite=0>"}, Stop{0.7, 0.7f, "Get 40 <sprite=0>"},
                   Stop{1.1, 0.9f, "Get 50 <sprite=0>"}, Stop{1.5, 0.5f, "Get 30 <sprite=0>"}}) {
        RunTo(s.time);
        SCOPED_TRACE("at " + std::to_string(s.time) + " s");
        EXPECT_NEAR(tacho->progress, s.phase, 0.01f);
        EXPECT_NEAR(NeedleAngle(), 90 - 180 * s.phase, 2.0f);
        EXPECT_EQ(tacho->txt_currentMultiplier->text, s.label);
    }
}

TEST_F(TachoNeedle, StandsStillBeforeItStarts) {
    Run(0.5f);
    EXPECT_FALSE(tacho->isTurning);
    EXPECT_FLOAT_EQ(tacho->progress, 0);
}

}  // namespace
}  // namespace up::test
