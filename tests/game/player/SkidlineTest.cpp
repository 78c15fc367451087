// Skid marks: a wheeled vehicle's ramp landing starts them (its jump clip's
// event), they stay on the wheels while drawing, scroll away with the road
// at the actual speed, gain points every minDist, and go once behind the
// player.
#include "tests/game/player/PlayerFixture.h"

#include "game/economy/Money.h"
#include "game/player/Jumper.h"
#include "game/player/Movement.h"
#include "game/player/Skidline.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/render/LineRenderer.h"

namespace up::test {
namespace {

class SkidlineTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* managers = scene.CreateGameObject("Managers");
        world = PassiveOn<World>(managers);
        PassiveOn<Money>(managers);
        speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
        speed->SetEnabled(false);  // the actual speed stays where the test puts it
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        movement->EnableVehicle(VehicleType::SportsCar);
        Frame();
        skids = movement->currentVehicle->GetComponentInChildren<Skidline>();
    }
    World* world = nullptr;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Skidline* skids = nullptr;
};

TEST_F(SkidlineTest, ALandingDrawsMarksBehindTheRearWheelsThatScrollAwayWithTheRoad) {
    ASSERT_NE(skids, nullptr) << "the sports car leaves skid marks";
    ASSERT_EQ(skids->points.size(), 2u) << "one per rear wheel";
    speed->actualSpeed = 20;
    movement->currentVehicle->Jump();
    Run(0.5f);
    EXPECT_TRUE(skids->lineRenderers.empty()) << "nothing in the air";
    Run(0.35f);  // the landing at 0.8 s starts half a second of marks
    ASSERT_EQ(skids->lineRenderers.size(), 2u);
    LineRenderer& trail = *skids->lineRenderers[0];
    ASSERT_GE(trail.positionCount(), 2);
    const Vector3 wheel = skids->points[0]->position() + Vector3(0, skids->width / 2, 0);
    EXPECT_NEAR(glm::distance(trail.positions().back(), wheel), 0, 1e-4f) << "the newest point rides on the wheel";

    // 20 units a second against 0.5 between points: about 40 points a second.
    int before = trail.positionCount();
    Run(0.25f);
    EXPECT_NEAR(trail.positionCount() - before, 10, 2);
    const float oldest = trail.positions().front().z;
    Frame();
    EXPECT_NEAR(trail.positions().front().z, oldest - 20 * kFrame, 1e-3f) << "scrolls with the road";

    // Drawing stops after half a second; the marks travel behind the player and go.
    Run(0.5f);
    const Vector3 last = trail.positions().back();
    Frame();
    EXPECT_NEAR(trail.positions().back().z, last.z - 20 * kFrame, 1e-3f) << "no longer attached to the wheel";
    Run(2);
    EXPECT_TRUE(skids->lineRenderers.empty()) << "removed once behind the player";
    EXPECT_EQ(skids->points[0]->gameObject().GetComponent<LineRenderer>(), nullptr);
}

TEST_F(SkidlineTest, ABadEventParameterDrawsNothing) {
    ASSERT_NE(skids, nullptr);
    movement->currentVehicle->jumper->ShowSkidlines("soon");
    Frame();
    EXPECT_TRUE(skids->lineRenderers.empty());
    movement->ShowSkidlines(0.2f);
    Frame();
    EXPECT_EQ(skids->lineRenderers.size(), 2u) << "the controller's call reaches the current vehicle's marks";
}

}  // namespace
}  // namespace up::test
