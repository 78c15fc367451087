// The bent world: Manager.Bend's drop, the six shader values BendController
// publishes every frame, and the bend origin moving onto the flying rider.
#include "tests/game/player/PlayerFixture.h"

#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Vehicle.h"
#include "game/world/BendController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/render/WorldBend.h"

namespace up::test {
namespace {

// The road's bend is worked out twice, by Manager::Bend for things placed on the CPU and by the
// shader globals that BendController publishes each frame. These tests check each side alone, then
// that the game's content gives both the same curvature, margin and origin. They go on to a
// launch, which must move both origins to the rider together, and to labels that must land on the
// drawn road. A frame has to run after a change before the globals show it, while Manager::Bend
// answers from its fields at once.
class Bend : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The globals are static and outlive a scene, so they are cleared before and after each
        // test to keep one test's bend out of the next.
        Shader::ResetGlobals();
    }
    void TearDown() override {
        Shader::ResetGlobals();
        PlayerFixture::TearDown();
    }
    static Vector4 Global(const char* name) { return Shader::GetGlobalVector(name); }
    static float GlobalFloat(const char* name) { return Shader::GetGlobalFloat(name); }
};

// The drop is curvature times 1e-5 times the square of the distance beyond the margin, and zero up
// to there. With the origin at 100, margin 12 and z 162 the distance is 50, so the drop is 160 *
// 2500e-5 = 4.
TEST_F(Bend, ManagerBendIsFlatWithinTheMarginAndBehindThenQuadratic) {
    GameObject* origin = scene.CreateGameObject("Origin");
    Manager* m = scene.CreateGameObject("Manager")->AddComponent<Manager>();
    m->curvatureOrigin = Ref<GameObject>(origin);
    struct Case {
        float originZ, margin, curvature, z, want;
    };
    const Case cases[] = {
        {0, 12, 160, 0, 0},                       // at the origin
        {0, 12, 160, 12, 0},                      // exactly at the margin's end
        {0, 12, 160, 5, 0},                       // inside the margin
        {0, 12, 160, -40, 0},                     // behind the origin
        {0, 12, 160, 112, 160 * 100 * 100e-5f},   // 100 beyond the margin: 16 units
        {0, 12, 160, 13, 160e-5f},                // 1 beyond: 0.0016
        {0, 0, 200, 50, 200 * 2500e-5f},          // no margin
        {0, 0, 200, -50, 0},                      // negative distance with no margin
        {100, 12, 160, 162, 160 * 2500e-5f},      // measured from the origin, not from z = 0
        {100, 12, 160, 50, 0},                    // behind a moved origin
        {-30, 10, 160, -10, 160 * 100e-5f},       // origin behind z = 0
        {0, 12, 0, 500, 0},                       // no curvature: nothing is lowered
    };
    for (const Case& c : cases) {
        origin->transform().SetPosition({3, 7, c.originZ});  // x and y play no part
        m->flatMargin = c.margin;
        m->curvature = c.curvature;
        // The tolerance grows with the expected drop: 1e-5 for small ones, 1.6e-4 for the drop of
        // 16.
        EXPECT_NEAR(m->Bend(c.z), c.want, 1e-5f * std::max(1.0f, c.want))
            << "origin " << c.originZ << " margin " << c.margin << " curvature " << c.curvature << " z " << c.z;
    }
}

TEST_F(Bend, ControllerPublishesTheSixValuesEveryFrame) {
    GameObject* go = scene.CreateGameObject("Bend");
    GameObject* origin = scene.CreateGameObject("Origin");
    GameObject* facing = scene.CreateGameObject("Facing");
    // Turned away from the default forward of +z, so that a direction not taken from this object
    // would show.
    facing->transform().SetRotation(EulerDegrees({0, 90, 0}));  // forward = +x
    auto* bend = go->AddComponent<BendController>();
    bend->curveOrigin = Ref<GameObject>(origin);
    bend->referenceDirection = Ref<GameObject>(facing);
    bend->curvature = 160;
    bend->flatMargin = 12;
    bend->xScale = 0.5f;
    bend->zScale = 2;
    bend->horizonWaveFrequency = 0.05f;
    origin->transform().SetPosition({1, 2, 3});
    Frame();
    EXPECT_EQ(Global("_CurveOrigin"), Vector4(1, 2, 3, 0));
    Vector4 dir = Global("_ReferenceDirection");
    EXPECT_NEAR(dir.x, 1, 1e-5f);
    EXPECT_NEAR(dir.z, 0, 1e-5f);
    EXPECT_EQ(dir.w, 0);
    EXPECT_EQ(Global("_Scale"), Vector4(0.5f, 0, 2, 0)) << "y and w always 0";
    // The field holds a readable 160 and the shader gets 0.0016, the same 1e-5 factor that
    // Manager::Bend applies.
    EXPECT_FLOAT_EQ(GlobalFloat("_Curvature"), 160e-5f);
    EXPECT_FLOAT_EQ(GlobalFloat("_FlatMargin"), 12);
    EXPECT_FLOAT_EQ(GlobalFloat("_HorizonWaveFrequency"), 0.05f);

    // Someone else writes the globals (e.g. another scene's values): the next frame puts them back.
    Shader::SetGlobalFloat("_Curvature", 0);
    origin->transform().SetPosition({0, 0, 40});
    bend->curvature = 0;
    bend->xScale = 3;
    Frame();
    EXPECT_EQ(Global("_CurveOrigin"), Vector4(0, 0, 40, 0));
    EXPECT_EQ(GlobalFloat("_Curvature"), 0) << "curvature 0 publishes 0";
    // The z scale was not touched, so it keeps its 2 from the first round.
    EXPECT_EQ(Global("_Scale"), Vector4(3, 0, 2, 0));
}

// Manager and BendController each hold their own copy of these values. If one were changed alone,
// labels placed by the CPU would drift off the road the shader draws.
TEST_F(Bend, ContentKeepsManagerAndControllerInStep) {
    GameObject* managers = Spawn("ManagersPrefab");
    ASSERT_NE(managers, nullptr);
    Manager* m = managers->GetComponent<Manager>();
    ASSERT_TRUE(m && BendController::instance);
    BendController& bend = *BendController::instance;
    EXPECT_EQ(m->curvature, bend.curvature);
    EXPECT_EQ(m->flatMargin, bend.flatMargin);
    ASSERT_TRUE(m->curvatureOrigin && bend.curveOrigin);
    EXPECT_EQ(m->curvatureOrigin.Get(), bend.curveOrigin.Get());
    EXPECT_GT(bend.curvature, 0) << "the game's road bends";
    EXPECT_EQ(bend.xScale, 0) << "no sideways sway: CPU-lowered labels and markers carry none";
    // The published values are compared below, so a frame has to publish them first.
    Frame();
    // The CPU drop and the published drop agree along the road.
    WorldBend w = WorldBend::Current();
    for (float z : {0.0f, 12.0f, 40.0f, 130.0f, 250.0f}) {
        // Bend returns the drop as a positive amount, while Apply gives the lowered point, hence
        // the minus sign.
        EXPECT_NEAR(w.Apply({0, 0, z}).y, -m->Bend(z), 1e-4f) << "z " << z;
        EXPECT_NEAR(w.Apply({2.5f, 1, z}).x, 2.5f, 1e-5f);
    }
}

TEST_F(Bend, LaunchMovesTheBendOriginOntoTheFlyingRider) {
    Manager* m = Spawn("ManagersPrefab")->GetComponent<Manager>();
    Spawn("SpeedPrefab");
    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    movement->VehicleSetup();
    // A rider built by hand from one body, one box and a ragdoll, hung on the vehicle.
    // VehicleSetup has to come first, because it provides the current vehicle.
    GameObject* rider = scene.CreateGameObject("TestRider", &movement->currentVehicle->transform());
    rider->transform().SetLocalPosition({0, 1, 0});
    Rigidbody* hip = rider->AddComponent<Rigidbody>();
    rider->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    movement->currentVehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());
    Frame();
    EXPECT_NEAR(Global("_CurveOrigin").z, 0, 1e-4f) << "before the launch: the player's line";
    // Measured with the origin still at the player's line, to compare with the same point after
    // the flight.
    const float before = m->Bend(150);

    movement->currentVehicle->Launch(300);
    // Both holders of the origin must switch to the rider's body in the same call, or the CPU and
    // the shader would bend from different places.
    EXPECT_EQ(m->curvatureOrigin.Get(), &hip->gameObject());
    EXPECT_EQ(BendController::instance->curveOrigin.Get(), &hip->gameObject());
    float lastZ = -1;
    for (int i = 0; i < 30; ++i) {
        Frame();
        float z = hip->transform().position().z;
        // Equal to the position after the frame, so the controller must publish once the rider has
        // moved; a value one frame old would fail.
        EXPECT_FLOAT_EQ(Global("_CurveOrigin").z, z) << "frame " << i << ": published from the rider";
        EXPECT_GT(z, lastZ);
        lastZ = z;
    }
    ASSERT_GT(lastZ, 20) << "the rider flew forward";
    EXPECT_LT(m->Bend(150), before) << "the same far point sinks less once the origin came closer";
    // The same formula with the rider as origin. At z 0 the point 150 sinks 138 * 138 * 160e-5,
    // about 30.5; with the rider at 40 it is 98 * 98 * 160e-5, about 15.4. The max keeps a rider
    // beyond 138 at a drop of zero.
    EXPECT_NEAR(m->Bend(150), 160e-5f * std::pow(std::max(0.0f, 150 - lastZ - 12), 2.0f), 1e-3f);
}

TEST_F(Bend, RunwayLabelsSitWhereTheBentRoadDrawsTheirPoints) {
    Manager* m = Spawn("ManagersPrefab")->GetComponent<Manager>();
    Spawn("CameraPrefab");
    GameObject* go = Spawn("GoalPrefab");
    Goal* goal = go->GetComponent<Goal>();
    goal->zPos = 20;
    go->transform().SetLocalPosition({0, 0, 20});
    Canvas::SetScreenSize({540, 960});
    Frames(2);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam && !goal->multipliers.empty());
    int bentOnScreen = 0;
    for (const auto& tile : goal->multipliers) {
        float z = tile->txtAnchor->position().z;
        Vector3 point(0, tile->txtNormalYPos, z);  // the label point before any lowering
        Vector3 want = WorldBend::ScreenPoint(*cam, point);
        // Points behind the camera or above or below the window are left out, as there is no
        // visible label to compare.
        if (want.z <= 0 || want.y < 0 || want.y > 960) continue;
        Vector2 got = tile->txt->transform().parent()->gameObject().GetComponent<RectTransform>()->screenRect().center();
        EXPECT_NEAR(got.x, want.x, 0.5f) << "tile at z " << z;
        EXPECT_NEAR(got.y, want.y, 0.5f) << "tile at z " << z;
        // With curvature 160 a drop of 1 is reached 25 units beyond the margin, as 25 * 25 *
        // 160e-5 = 1. Nearer tiles would match even without a bend, so only these count as proof.
        if (m->Bend(z) > 1) ++bentOnScreen;
    }
    EXPECT_GE(bentOnScreen, 2) << "some labels on screen are visibly lowered";
}

}  // namespace
}  // namespace up::test
