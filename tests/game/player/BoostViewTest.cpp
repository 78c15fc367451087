// The view's reaction to treadmills on the real camera rig: the strength
// rises toward its target on a strip and settles back off it, shifting the rig
// along its direction and widening the field of view; speed lines follow a
// strong push on a moving road or any manual boost; the flight camera keeps
// its own field of view.
#include "tests/game/flow/ShellFixture.h"

#include "game/flow/SaveKeys.h"
#include "game/player/Boost.h"
#include "game/player/CameraFollow.h"
#include "game/player/ManualBoost.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace up::test {
namespace {

class BoostView : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store.SetString(SaveKeys::kOnboardingShown, "True");
        BuildGame();
        Frame();
        boost = Boost::instance.Get();
        ASSERT_TRUE(boost && boost->cam);
    }
    // A treadmill strip of the given template under the rider, held still.
    GameObject* StripUnderRider(const char* prefab) {
        GameObject* strip = Spawn(prefab);
        Vector3 v = Movement::instance->currentVehicle->transform().position();
        strip->transform().SetPosition({v.x, 0, v.z - 1});
        return strip;
    }
    Vector3 Rest() const {
        return boost->centerPos - boost->overallMultiplier.x * boost->activationCurve.Evaluate(0) * glm::normalize(boost->shiftDir);
    }
    float Fov() const { return boost->cam->fieldOfView; }

    Boost* boost = nullptr;
};

TEST_F(BoostView, AForwardStripShiftsTheRigAndWidensTheViewThenBothSettleBack) {
    const Vector3 dir = glm::normalize(boost->shiftDir);
    EXPECT_NEAR(glm::length(boost->transform().position() - Rest()), 0, 1e-4f) << "at rest";
    GameObject* strip = StripUnderRider("TreadmillForwardPrefab");
    float last = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_GE(boost->currentValue, last) << "frame " << i << ": rises toward the target";
        last = boost->currentValue;
    }
    EXPECT_NEAR(boost->currentValue, boost->treadmillAmount, 0.05f);
    Vector3 shift = boost->transform().position() - boost->centerPos;
    float along = glm::dot(shift, dir);
    EXPECT_NEAR(along, -boost->overallMultiplier.x * boost->activationCurve.Evaluate(boost->currentValue), 1e-3f);
    EXPECT_LT(along, -0.5f * boost->overallMultiplier.x) << "pulled back along the shift direction";
    EXPECT_GT(Fov(), boost->fovRange.x + 0.9f * (boost->fovRange.y - boost->fovRange.x));

    // Off the strip the rise first ends within 0.005 of its target, then the
    // strength falls back at the down rate and never rises again.
    Destroy(strip);
    bool falling = false;
    for (int i = 0; i < 60 * 6; ++i) {
        Frame();
        EXPECT_LE(boost->currentValue, boost->treadmillAmount) << "frame " << i;
        if (falling) {
            EXPECT_LE(boost->currentValue, last + 1e-6f) << "frame " << i << ": settles back";
        }
        falling = falling || boost->currentValue < last;
        last = boost->currentValue;
    }
    EXPECT_TRUE(falling);
    EXPECT_LT(boost->currentValue, 0.01f);
    EXPECT_LT(glm::length(boost->transform().position() - Rest()), 0.02f);
    EXPECT_NEAR(Fov(), boost->fovRange.x, 0.1f);
}

TEST_F(BoostView, ABackwardStripShiftsTheOtherWayAndKeepsTheNarrowView) {
    StripUnderRider("TreadmillBackwardPrefab");
    Run(1);
    EXPECT_NEAR(boost->currentValue, -boost->treadmillAmount, 0.05f);
    float along = glm::dot(boost->transform().position() - boost->centerPos, glm::normalize(boost->shiftDir));
    EXPECT_NEAR(along, boost->overallMultiplier.y * boost->activationCurve.Evaluate(-boost->currentValue), 1e-3f);
    EXPECT_GT(along, 0);
    EXPECT_FLOAT_EQ(Fov(), boost->fovRange.x);
}

TEST_F(BoostView, SpeedLinesShowForAStrongPushOnAMovingRoadOrAnyBoost) {
    GameObject& lines = *boost->speedLines;
    EXPECT_FALSE(lines.activeSelf());
    StripUnderRider("TreadmillForwardPrefab");
    Run(0.5f);
    EXPECT_FALSE(lines.activeSelf()) << "the road stands still in the menu";
    World::instance->isMoving = true;
    Frame();
    EXPECT_TRUE(lines.activeSelf());

    World::instance->isMoving = false;
    Frame();
    EXPECT_FALSE(lines.activeSelf());
    ManualBoost::instance->ShortBoost();
    Frame();
    EXPECT_TRUE(lines.activeSelf()) << "a boost shows them even on a stopped road";
}

TEST_F(BoostView, TheFlightCameraKeepsItsOwnFieldOfView) {
    GameObject* body = scene.CreateGameObject("Hip");
    Rigidbody* hip = body->AddComponent<Rigidbody>();
    CameraFollow::instance->StartFollow(hip);
    boost->DisableBoosts();
    boost->cam->fieldOfView = 33;
    Frame();
    EXPECT_NE(Fov(), boost->fovRange.x) << "the rig's rest view does not overwrite the flight view";
}

}  // namespace
}  // namespace up::test
