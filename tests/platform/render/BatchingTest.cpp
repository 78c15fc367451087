// What a frame draws, counted without GL: instanced batches, culling with the
// world bend, merged lines and particles, draw and camera order, masks.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlan.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace up {
namespace {

// Checks draw counts and batch order by planning a frame on the CPU instead of drawing it. SetUp
// resets the static render settings and shader globals, then puts a camera into a fresh scene; Add
// and Grid fill that scene with renderers that share one mesh and one material. The fixture's
// tests change one aspect of it, call Renderer::PlanFrame, and compare the returned counters, some
// also with Renderer::lastPlan, which holds the result of the latest planning call. The closing
// headless test stands outside the fixture and calls the drawing entry points with no renderer
// started.
class Batching : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings and shader globals are static and outlive a test: without these two resets, the
        // skybox or the _Curvature set by one test would still apply in the next.
        RenderSettings::Reset();
        Shader::ResetGlobals();
        camera = scene.CreateGameObject("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->transform().SetPosition({0, 3, -10});
        box = std::make_shared<Mesh>(MeshBuilder::Box());
        lit = std::make_shared<Material>(Shader::Find("Lit"));
    }
    // A null mesh or material falls back to box and lit, so renderers added by position alone
    // agree in both and can share a batch.
    MeshRenderer* Add(Vector3 pos, std::shared_ptr<Mesh> mesh = nullptr, std::shared_ptr<Material> mat = nullptr) {
        auto* r = scene.CreateGameObject("R")->AddComponent<MeshRenderer>();
        r->transform().SetPosition(pos);
        r->mesh = mesh ? mesh : box;
        r->SetSharedMaterial(mat ? mat : lit);
        return r;
    }
    // 200 boxes in rows ahead of the camera, all in view.
    std::vector<MeshRenderer*> Grid(int n = 200) {
        std::vector<MeshRenderer*> out;
        // i % 10 picks one of ten columns centred on x = 0, and the integer division i / 10 picks
        // the row: i = 37 lands at x = 2.5, z = 19.
        for (int i = 0; i < n; ++i) out.push_back(Add({float(i % 10) - 4.5f, 0, 10.0f + float(i / 10) * 3}));
        return out;
    }
    Scene scene;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box;
    std::shared_ptr<Material> lit;
};

TEST_F(Batching, TwoHundredIdenticalRenderersAreOneDraw) {
    Grid();
    RenderStats st = Renderer::PlanFrame(scene);
    EXPECT_EQ(st.renderers, 200);
    EXPECT_EQ(st.drawCalls, 1);
    // Instancing lowers the draw calls, not the triangle count: a box has 6 faces of 2 triangles,
    // so 200 * 12 = 2400 are still counted.
    EXPECT_EQ(st.triangles, 200 * 12);
    ASSERT_EQ(Renderer::lastPlan().cameras.size(), 1u);
    EXPECT_EQ(Renderer::lastPlan().cameras[0].batches[0].count, 200u);
}

TEST_F(Batching, OwnInstancesWithOwnColoursAndGlowStillBatch) {
    int i = 0;
    for (MeshRenderer* r : Grid()) {
        // material() gives the renderer its own copy, so 200 different Material objects reach the
        // planner and the single batch has to come from equal batch keys, not equal pointers. i
        // rises in the second call, after both setters have used the same value.
        r->material()->SetColor(Color(float(i % 7) / 7, 0.5f, 0.5f));
        r->material()->SetFloat("_Bloom", 1 + float(i++ % 5));
    }
    RenderStats st = Renderer::PlanFrame(scene);
    EXPECT_EQ(st.drawCalls, 1);
    // Each instance carries its own colour in the instance stream.
    const FramePlan& plan = Renderer::lastPlan();
    ASSERT_EQ(plan.instances.size(), 200u);
    EXPECT_NE(plan.instances[0].color, plan.instances[1].color);
}

TEST_F(Batching, StateThatCannotTravelPerInstanceSplitsBatches) {
    auto rs = Grid(6);
    rs[0]->material()->SetTextureOffset("_MainTex", {0, 0.5f});  // scrolled: its own draw
    rs[1]->mesh = std::make_shared<Mesh>(MeshBuilder::Sphere());  // another mesh: its own draw
    // The blend mode is changed on a copy: set on lit itself, it would turn the plain boxes
    // additive too, since they hold that same pointer.
    auto additive = std::make_shared<Material>(*lit);
    additive->blend = BlendMode::Additive;
    rs[2]->SetSharedMaterial(additive);                          // transparent: drawn after opaque
    RenderStats st = Renderer::PlanFrame(scene);
    EXPECT_EQ(st.drawCalls, 4);  // 3 plain boxes + scrolled + sphere + additive
    const auto& batches = Renderer::lastPlan().cameras[0].batches;
    EXPECT_EQ(batches.back().material, additive.get());
}

TEST_F(Batching, CullsOutsideTheViewButKeepsWhatTheBendBringsIn) {
    camera->transform().SetPosition({0, 0, 0});
    Add({0, 0, 20});      // ahead
    Add({0, 0, -20});     // behind the camera
    Add({0, 120, 150});   // far above the view ...
    RenderStats flat = Renderer::PlanFrame(scene);
    EXPECT_EQ(flat.renderers, 1);
    EXPECT_EQ(flat.culled, 2);
    // ... until the world bends away: 0.005 * 150^2 = 112 units lower, in view.
    Shader::SetGlobalFloat("_Curvature", 0.005f);
    Shader::SetGlobalVector("_ReferenceDirection", {0, 0, 1, 0});
    // The high box drops to 120 - 112.5 = 7.5 and comes into view at distance 150. The one at z =
    // 20 sinks by just 0.005 * 20^2 = 2 and stays in view, which leaves the box behind the camera
    // as the one culled.
    RenderStats bent = Renderer::PlanFrame(scene);
    EXPECT_EQ(bent.renderers, 2);
    EXPECT_EQ(bent.culled, 1);
}

TEST_F(Batching, AGroundHidesWhatLiesLowBeyondItsHorizonOnlyWhileItIsDrawnOpaqueAndLevel) {
    // A camera 3 units over a wide ground the bend rolls over a horizon; a
    // coin 150 units out lies far under the line of sight over it.
    Shader::SetGlobalFloat("_Curvature", 0.002f);
    Shader::SetGlobalFloat("_FlatMargin", 10);
    Shader::SetGlobalVector("_ReferenceDirection", {0, 0, 1, 0});
    auto plane = std::make_shared<Mesh>(MeshBuilder::Plane(1, 90));
    struct Case {
        const char* what;
        void (*change)(MeshRenderer& ground, Camera& cam);
        int culled;
    };
    const Case cases[] = {
        {"an opaque level ground in view", [](MeshRenderer&, Camera&) {}, 1},
        {"not marked as ground", [](MeshRenderer& g, Camera&) { g.ground = false; }, 0},
        {"a transparent ground", [](MeshRenderer& g, Camera&) { g.material()->blend = BlendMode::Alpha; }, 0},
        {"a ground that writes no depth", [](MeshRenderer& g, Camera&) { g.material()->zWrite = false; }, 0},
        {"an inactive ground", [](MeshRenderer& g, Camera&) { g.gameObject().SetActive(false); }, 0},
        {"a ground the camera does not draw", [](MeshRenderer& g, Camera& c) {
             g.gameObject().layer = 6;
             c.cullingMask = ~(1 << 6);
         }, 0},
        {"a turned ground", [](MeshRenderer& g, Camera&) { g.transform().SetEulerAngles({0, 30, 0}); }, 0},
    };
    for (const Case& c : cases) {
        camera->cullingMask = -1;
        MeshRenderer* coin = Add({0, 0.6f, 150});
        MeshRenderer* ground = Add({0, 0, 175}, plane, std::make_shared<Material>(Shader::Find("Lit")));
        ground->transform().SetLocalScale({200, 1, 450});
        ground->ground = true;
        ground->groundHeight = -0.05f;
        c.change(*ground, *camera);
        RenderStats st = Renderer::PlanFrame(scene);
        EXPECT_EQ(st.culled, c.culled) << c.what;
        scene.DestroyImmediate(&coin->gameObject());
        scene.DestroyImmediate(&ground->gameObject());
    }
}

TEST_F(Batching, InactiveDisabledAndMaskedRenderersAreSkipped) {
    auto rs = Grid(4);
    // Three renderers drop out, each for a different reason: inactive object, disabled component,
    // and a layer whose bit is cleared in the camera's mask. That leaves 4 - 3 = 1.
    rs[0]->gameObject().SetActive(false);
    rs[1]->SetEnabled(false);
    rs[2]->gameObject().layer = 5;
    camera->cullingMask = ~(1 << 5);
    RenderStats st = Renderer::PlanFrame(scene);
    EXPECT_EQ(st.renderers, 1);
}

TEST_F(Batching, LinesAndParticlesMergePerMaterial) {
    auto skid = std::make_shared<Material>(Shader::Find("Line"));
    skid->blend = BlendMode::Alpha;
    for (int i = 0; i < 4; ++i) {
        auto* lr = scene.CreateGameObject("Line")->AddComponent<LineRenderer>();
        lr->material = skid;
        lr->SetPositions({{float(i), 0, 0}, {float(i), 0, 5}, {float(i), 0, 10}});
    }
    for (int i = 0; i < 3; ++i) {
        auto* ps = scene.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
        ps->transform().SetPosition({float(i), 1, 5});
        // A system starts out playing, so it is stopped first; the 3 * 10 particles then come from
        // Emit alone.
        ps->Stop();
        ps->Emit(10);
    }
    RenderStats st = Renderer::PlanFrame(scene);
    // One draw covers the four lines, which hold the same skid pointer, and one the three systems,
    // which keep their default material. With no meshes in the scene, drawCalls equals
    // dynamicDraws.
    EXPECT_EQ(st.dynamicDraws, 2);
    EXPECT_EQ(st.drawCalls, 2);
    EXPECT_EQ(st.particles, 30);
    // Four ribbons of two segments: 16 triangles; 30 quads: 60 triangles.
    EXPECT_EQ(st.triangles, 16 + 60);
}

TEST_F(Batching, OpaqueBatchesDrawNearToFarByTheMiddleOfTheirBoxes) {
    // A wall across the view 30 units ahead, and a beam along the view from
    // 20 to 120 units ahead: the beam's box comes nearer, but the wall hides
    // all of it past 30, so the wall draws first and the beam's pixels behind
    // it fail the depth test.
    auto unlit = std::make_shared<Material>(Shader::Find("Unlit"));
    MeshRenderer* beam = Add({0, 3, 60}, nullptr, unlit);
    beam->transform().SetLocalScale({1, 1, 100});
    MeshRenderer* wall = Add({0, 3, 20});
    wall->transform().SetLocalScale({100, 100, 1});
    Renderer::PlanFrame(scene);
    const auto& batches = Renderer::lastPlan().cameras.at(0).batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].material, wall->sharedMaterial().get());
    EXPECT_EQ(batches[1].material, beam->sharedMaterial().get());
}

// A tower (slot 0) with a band around it (slot 1), in a row: the bands'
// batch draws before the towers' at the same distance, so the wall under a
// band is not shaded first; other meshes still go near to far.
TEST_F(Batching, LaterSlotsOfAModelDrawBeforeItsBody) {
    auto tower = std::make_shared<Mesh>();
    tower->Append(MeshBuilder::Box(), glm::scale(Matrix4(1.0f), {1, 4, 1}), Color::White(), 0);
    tower->Append(MeshBuilder::Box(), glm::scale(Matrix4(1.0f), {1.1f, 0.5f, 1.1f}), Color::White(), 1);
    auto bands = std::make_shared<Material>(*lit);
    bands->SetColor(Color(0.2f, 0.3f, 0.9f));
    for (float z : {20.0f, 30.0f, 40.0f}) Add({0, 0, z}, tower)->sharedMaterials = {lit, bands};
    MeshRenderer* nearer = Add({3, 0, 12});
    Renderer::PlanFrame(scene);
    const auto& batches = Renderer::lastPlan().cameras.at(0).batches;
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].mesh, nearer->mesh.get());
    EXPECT_EQ(batches[1].mesh, tower.get());
    EXPECT_EQ(batches[1].submesh, 1);
    EXPECT_EQ(batches[1].material, bands.get());
    EXPECT_EQ(batches[2].submesh, 0);
    EXPECT_EQ(batches[2].count, 3u);
}

TEST_F(Batching, CamerasDrawInDepthOrderAndSkyAddsOneDraw) {
    auto sky = std::make_shared<Material>(Shader::Find("Sky"));
    RenderSettings::skybox = sky;
    auto* second = scene.CreateGameObject("Preview")->AddComponent<Camera>();
    // Lower depth draws first, so -1 puts this camera ahead of the fixture's, although it was
    // created later.
    second->depth = -1;
    second->clearFlags = CameraClearFlags::Skybox;
    Add({0, 0, 10});
    RenderStats st = Renderer::PlanFrame(scene);
    EXPECT_EQ(st.cameras, 2);
    const FramePlan& plan = Renderer::lastPlan();
    EXPECT_EQ(plan.cameras[0].camera, second);
    EXPECT_EQ(plan.cameras[0].batches.back().kind, DrawBatch::Kind::Sky);  // after the opaque box
    EXPECT_EQ(plan.cameras[1].camera, camera);
    EXPECT_EQ(st.drawCalls, 1 + 1 + 1);  // preview: sky + box; main (solid colour): box
}

TEST(RendererHeadless, FramesWithoutInitTouchNothing) {
    // Renderer state is static, so this holds only if whatever ran earlier in the process has shut
    // the renderer down. The ASSERT ends the test before the calls below could reach a live one.
    ASSERT_FALSE(Renderer::initialized());
    Scene scene;
    scene.CreateGameObject("Camera")->AddComponent<Camera>();
    auto* r = scene.CreateGameObject("Box")->AddComponent<MeshRenderer>();
    r->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    Renderer::RenderFrame(scene);
    Renderer::SubmitUI(UIDrawList{});
    Renderer::FinishFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_FALSE(Renderer::ReadPixels(w, h, px));
    EXPECT_EQ(Renderer::frameStats().drawCalls, 0);
}

}  // namespace
}  // namespace up
