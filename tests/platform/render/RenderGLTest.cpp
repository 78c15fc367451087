// Rendering with a real (offscreen) GL context: pixel conventions of the
// interface path, render textures, re-upload of changed meshes, GLES.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "GLTestContext.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/PngImage.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/render/WorldBend.h"

namespace up {
namespace {

// Width and height differ, so a swapped pair fails the size checks in Read.
constexpr int kW = 160, kH = 120;

// Appends one rectangle as four vertices, six indices and a command of its own, so any merging of
// commands is left to the renderer. The corners run bottom-left, top-left, top-right,
// bottom-right, with v growing along y. For a second quad base is 4 and the triangles are 4, 5, 6
// and 4, 6, 7.
void Quad(UIDrawList& l, float x0, float y0, float x1, float y1, Texture* tex, Color c = Color::White(),
          const UIRect* scissor = nullptr) {
    // Indices count from the start of the whole list, so the base has to be taken before the new
    // vertices go in.
    uint32_t base = uint32_t(l.vertices.size());
    l.vertices.push_back({{x0, y0}, {0, 0}, c});
    l.vertices.push_back({{x0, y1}, {0, 1}, c});
    l.vertices.push_back({{x1, y1}, {1, 1}, c});
    l.vertices.push_back({{x1, y0}, {1, 0}, c});
    UIDrawCommand cmd;
    cmd.texture = tex;
    // Read before the indices are inserted: the first quad's command starts at 0, the second one's
    // at 6.
    cmd.indexOffset = uint32_t(l.indices.size());
    cmd.indexCount = 6;
    if (scissor) {
        cmd.hasScissor = true;
        cmd.scissor = *scissor;
    }
    l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    l.commands.push_back(cmd);
}

// Pixel at (x, y) counted from the bottom-left, as the interface places it.
test::Pixel Screen(const std::vector<uint8_t>& px, int x, int y) { return test::At(px, kW, x, kH - 1 - y); }

// The colours of the screen's quadrants (top-left, top-right, bottom-left,
// bottom-right), each as 100 for red + 10 for green + 1 for blue.
std::vector<int> Quadrants(const std::vector<uint8_t>& px) {
    std::vector<int> rgb;
    for (auto [x, y] : {std::pair{kW / 4, kH * 3 / 4}, {kW * 3 / 4, kH * 3 / 4}, {kW / 4, kH / 4}, {kW * 3 / 4, kH / 4}}) {
        test::Pixel p = Screen(px, x, y);
        rgb.push_back(p.r / 128 * 100 + p.g / 128 * 10 + p.b / 128);
    }
    return rgb;
}

class RenderGL : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        Shader::ResetGlobals();
        if (!ctx.Open(kW, kH, GetParam())) GTEST_SKIP() << "no GL context: " << ctx.error();
    }
    std::vector<uint8_t> Read() {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(Renderer::ReadPixels(w, h, px));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return px;
    }
    // One frame of `scene` with `tex` over the whole window; its pixels.
    std::vector<uint8_t> DrawFullScreen(Scene& scene, Texture* tex) {
        UIDrawList list;
        Quad(list, 0, 0, float(kW), float(kH), tex);
        Renderer::RenderFrame(scene);
        Renderer::SubmitUI(list);
        auto px = Read();
        Renderer::FinishFrame();
        return px;
    }
    // A camera clearing to `bg`, looking down +z from z = -5.
    Camera* AddCamera(Scene& scene, Color bg) {
        auto* cam = scene.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = bg;
        cam->transform().SetPosition({0, 0, -5});
        return cam;
    }
    test::GLTestContext ctx;
};

TEST_P(RenderGL, InterfaceUsesBottomLeftPixelsAndImageUVs) {
    Scene scene;
    AddCamera(scene, Color::Black());
    // Top row red, bottom row blue: uv (0,0) is the bottom of the image.
    const uint8_t rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto tex = Texture::FromPixels(1, 2, rows);
    // Point sampling keeps the two rows from mixing. The probes at y 20 and 80 fall near v 0.13
    // and 0.88, beyond the texel centres at 0.25 and 0.75, where linear filtering could blend
    // across a wrapped edge.
    tex->filterMode = FilterMode::Point;
    UIDrawList list;
    Quad(list, 10, 10, 50, 90, tex.get());
    Renderer::RenderFrame(scene);
    Renderer::SubmitUI(list);
    auto px = Read();
    test::Pixel top = Screen(px, 30, 80), bottom = Screen(px, 30, 20), outside = Screen(px, 100, 50);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    EXPECT_LT(outside.r + outside.g + outside.b, 10);
    Renderer::FinishFrame();
}

TEST_P(RenderGL, InterfaceMergesNeighboursAndHonoursScissor) {
    Scene scene;
    AddCamera(scene, Color::Black());
    auto white = Texture::White();
    const uint8_t green[] = {0, 255, 0, 255};
    auto g = Texture::FromPixels(1, 1, green);
    UIDrawList list;
    Quad(list, 0, 0, 20, 20, white.get());
    Quad(list, 20, 0, 40, 20, white.get());  // same texture, follows on: merged
    Quad(list, 40, 0, 60, 20, g.get());
    // The quad below covers the whole window, so only the scissor can limit it to x 100 to 109 and
    // y 0 to 9.
    UIRect clip{100, 0, 10, 10};
    Quad(list, 0, 0, float(kW), float(kH), white.get(), Color(1, 0, 1, 1), &clip);
    Renderer::RenderFrame(scene);
    // Compared as a difference, so interface draws already counted do not matter. Four commands
    // give three draws: the two white neighbours together, the green one for its texture, the
    // clipped one for its scissor.
    int before = Renderer::frameStats().uiDrawCalls;
    Renderer::SubmitUI(list);
    EXPECT_EQ(Renderer::frameStats().uiDrawCalls - before, 3);
    auto px = Read();
    EXPECT_GT(Screen(px, 50, 10).g, 200);
    EXPECT_LT(Screen(px, 50, 10).r, 50);
    test::Pixel clipped = Screen(px, 105, 5), spared = Screen(px, 120, 50);
    EXPECT_GT(clipped.r, 200);
    EXPECT_GT(clipped.b, 200);
    EXPECT_LT(spared.r + spared.b, 10);
    Renderer::FinishFrame();
}

// An interface list whose opaque rects are drawn before the scene leaves
// the same picture as the list alone, layer order kept (a translucent quad
// under a panel is hidden, one over it shows, a rect of a later layer wins),
// while the wall behind the panel and what lies under it are not shaded.
TEST_P(RenderGL, InterfaceOpaqueRectsDrawnFirstKeepThePictureAndSpareWhatTheyHide) {
    Scene scene;
    AddCamera(scene, Color(0.1f, 0.1f, 0.3f));
    auto material = std::make_shared<Material>(Shader::Find("Unlit"));
    material->SetColor(Color(0.9f, 0.6f, 0.2f));
    auto* wall = scene.CreateGameObject("Wall")->AddComponent<MeshRenderer>();
    wall->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    wall->SetSharedMaterial(material);
    wall->transform().SetPosition({0, 0, 10});
    wall->transform().SetLocalScale({100, 100, 1});

    auto white = Texture::White();
    UIDrawList list;
    auto layered = [&](float x0, float y0, float x1, float y1, Color c, bool opaque) {
        const float layer = float(++list.layers);
        size_t first = list.vertices.size();
        Quad(list, x0, y0, x1, y1, white.get(), c);
        for (size_t i = first; i < list.vertices.size(); ++i) list.vertices[i].layer = layer;
        if (opaque) list.opaque.push_back({x0 + 0.5f, y0 + 0.5f, x1 - 0.5f, y1 - 0.5f, c, layer});
    };
    layered(0, 0, 90, 120, Color(1, 0, 0, 0.5f), false);      // under the panel
    layered(20, 20, 140, 100, Color(0, 0.8f, 0.3f, 1), true);  // the panel
    layered(100, 40, 160, 60, Color(0, 0, 1, 0.5f), false);    // over it
    layered(40, 30, 70, 90, Color(1, 1, 1, 1), true);          // a face on the panel
    layered(30, 50, 80, 70, Color(0.2f, 0.2f, 0.2f, 1), true);  // and a bar across that face

    auto frame = [&](bool opaqueFirst, bool count) {
        UIDrawList l = list;
        if (!opaqueFirst) l.opaque.clear();
        Renderer::SetOverdrawView(count);
        Renderer::RenderFrame(scene);
        Renderer::SubmitUI(l);
        std::vector<uint8_t> px = count ? std::vector<uint8_t>{} : Read();
        Renderer::FinishFrame();
        Renderer::SetOverdrawView(false);
        return px;
    };
    std::vector<uint8_t> want = frame(false, false), got = frame(true, false);
    ASSERT_EQ(want.size(), got.size());
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += std::abs(int(want[i]) - int(got[i])) > 1;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(Screen(got, 120, 50).b, 100) << "the quad over the panel shows";
    EXPECT_LT(Screen(got, 25, 50).r, Screen(want, 10, 50).r) << "the red quad is hidden under the panel";

    frame(false, true);
    const double plain = Renderer::lastFrameStats().overdraw;
    frame(true, true);
    const double first = Renderer::lastFrameStats().overdraw;
    // The panel's 120 x 80 pixels: wall and red quad spared (less the panel's
    // rim that stays), each pixel shaded once.
    EXPECT_LT(first, plain - 0.5 * (120.0 * 80.0) / (kW * kH)) << plain << " -> " << first;
}

TEST_P(RenderGL, CameraDrawsIntoRenderTexture) {
    Scene scene;
    AddCamera(scene, Color::Black());
    auto rt = RenderTexture::Create(32, 32);
    auto* preview = AddCamera(scene, Color(0, 0, 1));
    preview->targetTexture = rt;
    preview->depth = -1;
    auto* box = scene.CreateGameObject("Box")->AddComponent<MeshRenderer>();
    box->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    auto unlit = std::make_shared<Material>(Shader::Find("Unlit"));
    unlit->SetColor(Color(1, 1, 0));
    box->SetSharedMaterial(unlit);
    box->gameObject().layer = 3;
    // A mask holds one bit per layer. Bit 3 matches the layer given to the box, and without it the
    // preview would show only its blue background.
    preview->cullingMask = 1 << 3;
    Renderer::RenderFrame(scene);
    std::vector<uint8_t> px;
    ASSERT_TRUE(Renderer::ReadPixels(*rt, px));
    // The box stands at the origin, in the middle of the camera's view, so the centre is the
    // yellow material and the corner the clear colour.
    test::Pixel centre = test::At(px, 32, 16, 16), corner = test::At(px, 32, 1, 1);
    EXPECT_GT(centre.r, 240);
    EXPECT_GT(centre.g, 240);
    EXPECT_LT(centre.b, 20);
    EXPECT_GT(corner.b, 240);
    EXPECT_LT(corner.r, 20);
    // The main camera's mask still includes layer 3, so the window shows the box too;
    // the interface can show the preview as a texture.
    UIDrawList list;
    Quad(list, 0, 0, 40, 40, rt.get());
    Renderer::SubmitUI(list);
    auto screen = Read();
    // The 32 texels are stretched over 40 pixels, so pixel 3 reads texel 2, still in the
    // background corner.
    EXPECT_GT(Screen(screen, 3, 3).b, 240);  // preview corner: its blue background
    Renderer::FinishFrame();
}

TEST_P(RenderGL, ChangedMeshIsUploadedAgain) {
    Scene scene;
    AddCamera(scene, Color::Black());
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    auto* box = scene.CreateGameObject("Box")->AddComponent<MeshRenderer>();
    box->mesh = mesh;
    box->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit")));
    Renderer::RenderFrame(scene);
    test::Pixel first = Screen(Read(), kW / 2, kH / 2);
    Renderer::FinishFrame();
    EXPECT_GT(first.r, 240);  // white vertex colours
    // Same mesh object, same vertex count, one colour for each vertex: only the contents change. A
    // renderer that kept its first upload would draw white again and fail the check on red.
    mesh->SetColors(std::vector<Color>(size_t(mesh->vertexCount()), Color(0, 1, 0)));
    Renderer::RenderFrame(scene);
    test::Pixel second = Screen(Read(), kW / 2, kH / 2);
    Renderer::FinishFrame();
    EXPECT_LT(second.r, 20);
    EXPECT_GT(second.g, 240);
}

TEST_P(RenderGL, MeshColourIsTextureTimesLightPlusEmissionFadedIntoFog) {
    // A wall facing the camera under half light (ambient 0.5 from every side,
    // the sun off): Lit is base x texture x (0.5 + glow) + emission, Unlit
    // base x texture x (1 + glow) + emission, both mixed toward the fog colour
    // by the fog's strength beyond its end. Walls whose "_MainTex" is plain
    // white draw through the program without a texture read; the others must
    // still multiply their texture in.
    const uint8_t halfRed[] = {128, 255, 128, 255};
    auto tex = Texture::FromPixels(1, 1, halfRed);
    struct Case {
        const char* what;
        const char* shader;
        bool textured;         // material "_MainTex" set
        bool globalTexture;    // "_MainTex" set as a global instead
        Color emission;
        float bloom;
        float fog;             // strength of complete fog, 0 = off
        Color want;
    };
    const Color base(0.8f, 0.4f, 0.2f), none(0, 0, 0);
    const Case cases[] = {
        {"lit", "Lit", false, false, none, 1, 0, {0.4f, 0.2f, 0.1f}},
        {"lit textured", "Lit", true, false, none, 1, 0, {0.2f, 0.2f, 0.05f}},
        {"lit, global texture", "Lit", false, true, none, 1, 0, {0.2f, 0.2f, 0.05f}},
        {"lit + emission", "Lit", false, false, {0.2f, 0.1f, 0}, 1, 0, {0.6f, 0.3f, 0.1f}},
        {"lit, bloom 2 glows", "Lit", false, false, none, 2, 0, {0.64f, 0.32f, 0.16f}},
        {"lit in half fog", "Lit", false, false, none, 1, 0.5f, {0.2f, 0.6f, 0.05f}},
        {"lit textured in half fog", "Lit", true, false, none, 1, 0.5f, {0.1f, 0.6f, 0.025f}},
        {"unlit", "Unlit", false, false, none, 1, 0, {0.8f, 0.4f, 0.2f}},
        {"unlit textured + emission", "Unlit", true, false, {0, 0, 0.5f}, 1, 0, {0.4f, 0.4f, 0.6f}},
        {"lit textured (no vertex colours)", "LitTextured", true, false, none, 1, 0, {0.2f, 0.2f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings::Reset();
        Shader::ResetGlobals();
        RenderSettings::ambientSkyColor = RenderSettings::ambientGroundColor = Color(0.5f, 0.5f, 0.5f);
        RenderSettings::fog = c.fog > 0;
        RenderSettings::fogStart = 0;
        RenderSettings::fogEnd = 1;
        RenderSettings::fogStrength = c.fog;
        RenderSettings::fogColorFromSky = false;
        RenderSettings::fogColor = Color(0, 1, 0);
        Scene scene;
        AddCamera(scene, Color::Black());
        scene.CreateGameObject("Sun")->AddComponent<Light>()->intensity = 0;
        auto material = std::make_shared<Material>(Shader::Find(c.shader));
        material->SetColor(base);
        material->SetColor("_EmissionColor", c.emission);
        material->SetFloat("_Bloom", c.bloom);
        if (c.textured) material->SetMainTexture(tex);
        if (c.globalTexture) Shader::SetGlobalTexture("_MainTex", tex);
        auto* wall = scene.CreateGameObject("Wall")->AddComponent<MeshRenderer>();
        wall->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
        wall->SetSharedMaterial(material);
        wall->transform().SetPosition({0, 0, 10});
        wall->transform().SetLocalScale({100, 100, 1});
        Renderer::RenderFrame(scene);
        test::Pixel p = Screen(Read(), kW / 2, kH / 2);
        Renderer::FinishFrame();
        EXPECT_NEAR(p.r, c.want.r * 255, 2.5);
        EXPECT_NEAR(p.g, c.want.g * 255, 2.5);
        EXPECT_NEAR(p.b, c.want.b * 255, 2.5);
    }
    Shader::ResetGlobals();
    RenderSettings::Reset();
}

TEST_P(RenderGL, ShadersLowerTheWorldAsTheBendFormulaSays) {
    // The game lowers markers on the CPU by curvature * (d - margin)^2; the
    // shaders must put geometry at exactly that height.
    Scene scene;
    Camera* cam = AddCamera(scene, Color::Black());
    cam->transform().SetPosition({0, 0, 0});
    auto* box = scene.CreateGameObject("Marker")->AddComponent<MeshRenderer>();
    box->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    box->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit")));
    box->transform().SetPosition({0, 4, 40});
    box->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // Draws a frame and returns the mean height of the lit pixels, which is the marker's centre
    // because nothing else is in the scene. It gives -1 when nothing is lit, so a marker that
    // vanished fails the comparisons.
    auto blobRow = [&] {
        Renderer::RenderFrame(scene);
        auto px = Read();
        Renderer::FinishFrame();
        double sum = 0, n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (Screen(px, x, y).g > 128) sum += y, n += 1;
        return n > 0 ? sum / n : -1.0;
    };
    // Measured before the globals are set: this checks the projection by itself, so a later
    // mismatch points at the bend.
    double flat = blobRow();
    EXPECT_NEAR(flat, cam->WorldToScreenPoint({0, 4, 40}).y, 1.5);
    Shader::SetGlobalVector("_CurveOrigin", {0, 0, 5, 0});
    Shader::SetGlobalVector("_ReferenceDirection", {0, 0, 1, 0});
    Shader::SetGlobalFloat("_Curvature", 0.002f);
    Shader::SetGlobalFloat("_FlatMargin", 10);
    // The marker is 40 - 5 = 35 units past the curve origin along +z and 25 past the flat margin,
    // so it sinks from height 4 to 2.75.
    double drop = 0.002 * (40.0 - 5.0 - 10.0) * (40.0 - 5.0 - 10.0);  // 1.25 units
    double bent = blobRow();
    EXPECT_NEAR(bent, cam->WorldToScreenPoint({0, float(4 - drop), 40}).y, 1.5);
    // Three pixels is twice the tolerance above, so a shader that ignores the bend cannot pass.
    EXPECT_LT(bent, flat - 3);
}

TEST_P(RenderGL, AGroundsHorizonSkipsWhatItHidesAndThePictureStaysTheSame) {
    // A camera 4 units over a wide opaque ground that the bend rolls over a
    // horizon ~40 units out, rows of coins and boxes out to 300 units and a few
    // towers far out that rise above the horizon. Marking the ground lets the
    // planner skip what lies beyond and below its horizon: fewer triangles
    // drawn, not one pixel changed.
    Scene scene;
    Camera* cam = AddCamera(scene, Color(0.5f, 0.7f, 0.9f));
    cam->transform().SetPosition({0, 4, -5});
    cam->transform().SetEulerAngles({6, 0, 0});
    auto lit = std::make_shared<Material>(Shader::Find("Lit"));
    auto box = std::make_shared<Mesh>(MeshBuilder::Box());
    auto add = [&](Vector3 pos, Vector3 scale, Color c, std::shared_ptr<Mesh> mesh = nullptr) {
        auto* r = scene.CreateGameObject("R")->AddComponent<MeshRenderer>();
        r->mesh = mesh ? mesh : box;
        r->SetSharedMaterial(lit);
        r->material()->SetColor(c);
        r->transform().SetPosition(pos);
        r->transform().SetLocalScale(scale);
        return r;
    };
    // The ground at 0, z -50..400, in 5-unit rows: the bent rows, straight
    // between their corners, lie at most 0.002 * 5^2 / 4 = 0.0125 under the curve.
    auto plane = std::make_shared<Mesh>(MeshBuilder::Plane(1, 90));
    MeshRenderer* ground = add({0, 0, 175}, {200, 1, 450}, Color(0.2f, 0.5f, 0.8f), plane);
    for (float z = 8; z < 300; z += 6) {
        add({-1.5f, 0.5f, z}, {0.8f, 0.8f, 0.2f}, Color(1, 0.8f, 0.1f));
        add({2.5f, 1.5f, z + 3}, {2, 3, 2}, Color(0.9f, 0.5f, 0.6f));
    }
    for (float z : {150.0f, 220.0f}) add({-8, 30, z}, {4, 60, 4}, Color(0.6f, 0.9f, 0.6f));
    Shader::SetGlobalVector("_ReferenceDirection", {0, 0, 1, 0});
    Shader::SetGlobalFloat("_Curvature", 0.002f);
    Shader::SetGlobalFloat("_FlatMargin", 10);
    auto frame = [&](int& triangles) {
        Renderer::RenderFrame(scene);
        auto px = Read();
        Renderer::FinishFrame();
        triangles = Renderer::lastFrameStats().triangles;
        return px;
    };
    int allTris = 0, skippedTris = 0;
    auto all = frame(allTris);
    ground->ground = true;
    ground->groundHeight = -0.0125f;
    auto skipped = frame(skippedTris);
    EXPECT_LT(skippedTris, allTris * 2 / 3) << "most of the far rows lie beyond the horizon";
    int differ = 0;
    for (size_t i = 0; i < all.size(); ++i) differ += all[i] != skipped[i];
    EXPECT_EQ(differ, 0);
    // The towers stand above the horizon: the scene shows them.
    int green = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) green += Screen(all, x, y).g > Screen(all, x, y).r + 40;
    EXPECT_GT(green, 0);
}

TEST_P(RenderGL, WorldBendPutsAPointWhereTheShadersDrawIt) {
    // Interface elements over world points project WorldBend's point; with a
    // turned reference direction and the horizon sway on, it must still land
    // on the drawn geometry.
    Scene scene;
    Camera* cam = AddCamera(scene, Color::Black());
    auto* box = scene.CreateGameObject("Marker")->AddComponent<MeshRenderer>();
    box->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    box->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit")));
    const Vector3 point{-1, 3, 40};
    box->transform().SetPosition(point);
    box->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    Shader::SetGlobalVector("_CurveOrigin", {0, 0, 2, 0});
    Shader::SetGlobalVector("_ReferenceDirection", {0.15f, 0.3f, 1, 0});  // y is ignored: the ground plane
    Shader::SetGlobalFloat("_Curvature", 0.0025f);
    Shader::SetGlobalFloat("_FlatMargin", 8);
    Shader::SetGlobalVector("_Scale", {0.4f, 0, 1, 0});
    Shader::SetGlobalFloat("_HorizonWaveFrequency", 0.06f);
    Renderer::RenderFrame(scene);
    auto px = Read();
    Renderer::FinishFrame();
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Screen(px, x, y).g > 128) sx += x, sy += y, n += 1;
    ASSERT_GT(n, 0) << "the marker is on screen";
    Vector3 want = WorldBend::ScreenPoint(*cam, point);
    Vector3 flat = cam->WorldToScreenPoint(point);
    EXPECT_NEAR(sx / n, want.x, 1.0);
    EXPECT_NEAR(sy / n, want.y, 1.0);
    EXPECT_GT(std::fabs(want.x - flat.x) + std::fabs(want.y - flat.y), 4) << "the case bends the point visibly";
}

TEST_P(RenderGL, DepthTextureIsDrawnOnlyWhileAShaderSamplesIt) {
    Scene scene;
    Camera* cam = AddCamera(scene, Color::Black());
    cam->depthTextureMode = DepthTextureMode::Depth;
    auto* wall = scene.CreateGameObject("Wall")->AddComponent<MeshRenderer>();
    wall->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    wall->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit")));
    wall->transform().SetPosition({0, 0, 35});
    wall->transform().SetLocalScale({100, 100, 1});  // front face 39.5 in front of the camera

    Renderer::RenderFrame(scene);
    Renderer::FinishFrame();
    EXPECT_EQ(Renderer::lastPlan().cameras.size(), 1u) << "nothing samples the depth texture: no pass";
    EXPECT_FALSE(cam->depthTexture_) << "and nothing allocated";

    // A probe that paints the depth it reads under itself: red = eye depth / 40.
    auto probeShader = std::make_shared<Shader>();
    probeShader->name = "DepthProbe";
    probeShader->vertexSource = R"(
void main() { gl_Position = up_ViewProj * (UpModel() * vec4(a_Position, 1.0)); }
)";
    probeShader->fragmentSource = R"(
uniform sampler2D _CameraDepthTexture;
void main() {
    float d = UpEyeDepth(texture(_CameraDepthTexture, gl_FragCoord.xy * up_Screen.zw));
    o_Color = vec4(d / 40.0, 0.0, 0.0, 1.0);
}
)";
    auto* probe = scene.CreateGameObject("Probe")->AddComponent<MeshRenderer>();
    probe->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    probe->SetSharedMaterial(std::make_shared<Material>(probeShader));
    probe->transform().SetPosition({-1.5f, 0, 10});  // front face 14.5 in front, left of the centre
    Renderer::RenderFrame(scene);
    auto px = Read();
    Renderer::FinishFrame();
    ASSERT_EQ(Renderer::lastPlan().cameras.size(), 2u) << "the depth pass, then the camera";
    EXPECT_TRUE(Renderer::lastPlan().cameras[0].target);
    ASSERT_TRUE(cam->depthTexture_);
    EXPECT_EQ(cam->depthTexture_->width(), kW);
    Vector3 at = cam->WorldToScreenPoint({-1.5f, 0, 9.5f});
    EXPECT_NEAR(Screen(px, int(at.x), int(at.y)).r, 14.5 / 40 * 255, 2.0) << "the probe reads its own depth";

    probe->gameObject().SetActive(false);
    Renderer::RenderFrame(scene);
    Renderer::FinishFrame();
    EXPECT_FALSE(cam->depthTexture_) << "freed once nothing reads it";
}

TEST_P(RenderGL, TheSkyShadesOnlyItsGradientRowsAndTheWholePictureIsStillSky) {
    // A camera looking 20 degrees down sees the sky's gradient in its top rows
    // only; below it the picture is the bottom colour, which the camera
    // cleared to. Every pixel must be the sky as its formula gives it (so the
    // cut rows hold the bottom colour, and no gradient row is cut off), while
    // the counting view shows sky fragments shaded on part of the rows only.
    Scene scene;
    Camera* cam = AddCamera(scene, Color::Black());
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->transform().SetPosition({0, 4, -5});
    cam->transform().SetLocalEulerAngles({20, 0, 0});
    auto sky = std::make_shared<Material>(Shader::Find("Sky"));
    const Color top(0.9f, 0.1f, 0.1f), bottom(0.1f, 0.2f, 0.9f);
    const float offset = 0.05f, height = 0.2f;
    sky->SetColor("_TopColor", top);
    sky->SetColor("_BottomColor", bottom);
    sky->SetFloat("_HorizonOffset", offset);
    sky->SetFloat("_GradientHeight", height);
    RenderSettings::skybox = sky;
    auto frame = [&] {
        Renderer::RenderFrame(scene);
        Renderer::FinishFrame();
        return Read();
    };
    auto px = frame();
    const Matrix4 inv = glm::inverse(cam->viewProjectionMatrix());
    const Vector3 eye = cam->transform().position();
    int gradientRows = 0, worst = 0;
    for (int y = 0; y < kH; ++y) {
        bool gradient = false;
        for (int x = 0; x < kW; ++x) {
            const Vector4 far = inv * Vector4(-1.0f + (2.0f * x + 1.0f) / kW, -1.0f + (2.0f * y + 1.0f) / kH, 1, 1);
            const Vector3 ray = Vector3(far) / far.w - eye;
            float t = std::clamp((ray.y / glm::length(ray) - offset) / height, 0.0f, 1.0f);
            t = t * t * (3.0f - 2.0f * t);
            gradient = gradient || t > 0;
            const Color want(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                             bottom.b + (top.b - bottom.b) * t);
            const test::Pixel got = Screen(px, x, y);
            for (auto [g, w] : {std::pair{got.r, want.r}, {got.g, want.g}, {got.b, want.b}})
                worst = std::max(worst, std::abs(int(g) - int(std::lround(w * 255.0f))));
        }
        gradientRows += gradient;
    }
    EXPECT_LE(worst, 3) << "a pixel is not the sky's colour";
    ASSERT_GT(gradientRows, 2) << "the view shows some gradient";
    ASSERT_LT(gradientRows, kH / 2) << "and much flat bottom colour";

    Renderer::SetOverdrawView(true);
    frame();
    Renderer::SetOverdrawView(false);
    const double overdraw = Renderer::lastFrameStats().overdraw;
    EXPECT_GE(overdraw, double(gradientRows) / kH) << "every gradient row is shaded";
    EXPECT_LE(overdraw, double(gradientRows + 3) / kH) << "the flat rows are not";
}

TEST_P(RenderGL, OverdrawViewCountsShadedFragmentsPerPixel) {
    // Two walls filling the view, the far one drawn after the near one, so its
    // fragments fail the depth test: one shaded fragment a pixel. An interface
    // quad over a corner adds one more there.
    Scene scene;
    AddCamera(scene, Color(0.5f, 0.5f, 0.5f));
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    auto unlit = std::make_shared<Material>(Shader::Find("Unlit"));
    for (float z : {20.0f, 10.0f}) {
        auto* wall = scene.CreateGameObject("Wall")->AddComponent<MeshRenderer>();
        wall->mesh = mesh;
        wall->SetSharedMaterial(unlit);
        wall->transform().SetPosition({0, 0, z});
        wall->transform().SetLocalScale({100, 100, 1});
    }
    UIDrawList list;
    Quad(list, 0, 0, 40, 40, Texture::White().get(), Color(1, 1, 1, 0.1f));
    auto frame = [&] {
        Renderer::RenderFrame(scene);
        Renderer::SubmitUI(list);
        Renderer::FinishFrame();
        return Read();
    };

    Renderer::SetOverdrawView(true);
    auto heat = frame();
    Renderer::SetOverdrawView(false);
    EXPECT_NEAR(Renderer::lastFrameStats().overdraw, 1.0 + 40.0 * 40.0 / (kW * kH), 1e-6);
    test::Pixel one = Screen(heat, 100, 20), two = Screen(heat, 20, 20);
    EXPECT_GT(one.b, 200) << "1 a pixel: blue";
    EXPECT_LT(one.g, 100);
    EXPECT_GT(two.g, 150) << "2 a pixel: green";
    EXPECT_LT(two.b, 120);

    auto picture = frame();
    EXPECT_EQ(Renderer::lastFrameStats().overdraw, 0) << "measured only with the view on";
    test::Pixel wall = Screen(picture, 100, 20);
    EXPECT_GT(wall.r, 240) << "the picture is back: the white wall";
    EXPECT_GT(wall.g, 240);
}

TEST_P(RenderGL, ADrawnOnlyTextureKeepsNoCopyYetTakesRegionsAndOutlivesItsContext) {
    Scene scene;
    AddCamera(scene, Color::Black());
    // 2x2, rows from the top: red red / blue blue.
    const uint8_t image[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    for (bool mips : {false, true}) {
        SCOPED_TRACE(mips ? "mipmapped" : "one level");
        auto tex = Texture::FromPixels(2, 2, image);
        tex->filterMode = FilterMode::Point;
        tex->mipmaps = mips;  // regions then remake the lower levels from the GPU's copy
        tex->readable = false;
        auto draw = [&] { return DrawFullScreen(scene, tex.get()); };
        EXPECT_EQ(Quadrants(draw()), (std::vector<int>{100, 100, 1, 1}));
        EXPECT_TRUE(tex->pixelsReleased());
        EXPECT_TRUE(tex->pixels().empty()) << "the GPU holds the only copy";

        const uint8_t green[] = {0, 255, 0, 255}, white[] = {255, 255, 255, 255};
        tex->SetPixelsRegion(1, 0, 1, 1, green);  // top-right
        EXPECT_TRUE(tex->pixels().empty());
        EXPECT_EQ(Quadrants(draw()), (std::vector<int>{100, 10, 1, 1})) << "the region alone reached the GPU";

        tex->SetPixelsRegion(0, 1, 1, 1, white);  // bottom-left, not drawn before the context ends
        ctx.Close();
        EXPECT_FALSE(tex->pixelsReleased()) << "read back when the context ended";
        const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255};
        EXPECT_EQ(tex->pixels(), expected);

        ASSERT_TRUE(ctx.Open(kW, kH, GetParam())) << ctx.error();
        EXPECT_EQ(Quadrants(draw()), (std::vector<int>{100, 10, 111, 1})) << "the next context draws it whole";
        EXPECT_TRUE(tex->pixelsReleased());

        Renderer::Shutdown(false);  // the program ends: nothing is read back
        EXPECT_FALSE(tex->pixelsReleased());
        EXPECT_TRUE(tex->imageLost());
        EXPECT_TRUE(tex->pixels().empty());
        ctx.Close();
        ASSERT_TRUE(ctx.Open(kW, kH, GetParam())) << ctx.error();
    }
}

TEST_P(RenderGL, AFileTextureIsDecodedAtItsFirstDrawAndKeepsNoCopy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("upshift_render_gl_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "textures");
    // 2x2, rows from the top: red green / blue white.
    const uint8_t image[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(PngImage::SavePNG((dir / "textures" / "Quads.png").string(), 2, 2, image, error)) << error;
    auto tex = Texture::LoadAsset(dir.string(), "Quads", error);
    fs::remove_all(dir);
    ASSERT_TRUE(tex) << error;
    tex->filterMode = FilterMode::Point;
    ASSERT_TRUE(tex->encoded());

    Scene scene;
    AddCamera(scene, Color::Black());
    EXPECT_EQ(Quadrants(DrawFullScreen(scene, tex.get())), (std::vector<int>{100, 10, 1, 111}));
    EXPECT_FALSE(tex->encoded());
    EXPECT_TRUE(tex->pixelsReleased()) << "decoded for the upload, then given to the GPU";
    EXPECT_TRUE(tex->pixels().empty());
}

TEST_P(RenderGL, ADrawnOnlyTextureGrowsTallerOnTheGpuKeepingItsRows) {
    Scene scene;
    AddCamera(scene, Color::Black());
    // 1 x 2, rows from the top: red / blue. Grown to 1 x 4, a region in the
    // new top rows (green over white); the old rows stay at the bottom.
    const uint8_t image[] = {255, 0, 0, 255, 0, 0, 255, 255};
    const uint8_t green[] = {0, 255, 0, 255}, white[] = {255, 255, 255, 255};
    // Screen bands from the top, as 100 red + 10 green + 1 blue.
    auto bands = [](const std::vector<uint8_t>& px, int count) {
        std::vector<int> rgb;
        for (int i = 0; i < count; ++i) {
            test::Pixel p = Screen(px, kW / 2, kH - 1 - (2 * i + 1) * kH / (2 * count));
            rgb.push_back(p.r / 128 * 100 + p.g / 128 * 10 + p.b / 128);
        }
        return rgb;
    };
    for (bool drawnBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(drawnBeforeTheEnd ? "drawn grown" : "grown, then the context ends");
        auto tex = Texture::FromPixels(1, 2, image);
        tex->filterMode = FilterMode::Point;
        tex->mipmaps = false;
        tex->readable = false;
        EXPECT_EQ(bands(DrawFullScreen(scene, tex.get()), 2), (std::vector<int>{100, 1}));
        ASSERT_TRUE(tex->pixelsReleased());

        tex->SetPixelsRegion(0, 1, 1, 1, white);  // pending while the texture grows: it moves down with its row
        tex->GrowReleased(4);
        tex->SetPixelsRegion(0, 0, 1, 1, green);
        ASSERT_EQ(tex->height(), 4);
        EXPECT_TRUE(tex->pixelsReleased());
        if (drawnBeforeTheEnd) {
            EXPECT_EQ(bands(DrawFullScreen(scene, tex.get()), 4), (std::vector<int>{10, 0, 100, 111}))
                << "new rows on top (green, then clear black), the old image below with its region";
        }
        ctx.Close();
        ASSERT_FALSE(tex->pixelsReleased()) << "read back when the context ended";
        const std::vector<uint8_t> expected = {0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255};
        EXPECT_EQ(tex->pixels(), expected) << "the same image whether or not the growth reached the GPU";
        ASSERT_TRUE(ctx.Open(kW, kH, GetParam())) << ctx.error();
    }
}

TEST_P(RenderGL, AnAlphaTextureDrawsWhiteWithItsCoverageAndReadsBackOneByteAPixel) {
    // Glyph atlases hold coverage only: one byte a pixel, drawn as white
    // with that alpha over what is behind.
    Scene scene;
    AddCamera(scene, Color(0, 0, 1));
    const uint8_t coverage[] = {255, 0, 128, 255};  // 2 x 2, rows from the top
    auto tex = Texture::FromPixels(2, 2, coverage, "coverage", TextureFormat::Alpha8);
    tex->filterMode = FilterMode::Point;
    tex->readable = false;
    auto px = DrawFullScreen(scene, tex.get());
    test::Pixel opaque = Screen(px, kW / 4, kH * 3 / 4), clear = Screen(px, kW * 3 / 4, kH * 3 / 4);
    test::Pixel half = Screen(px, kW / 4, kH / 4);
    EXPECT_GT(opaque.r, 250);
    EXPECT_GT(opaque.g, 250);
    EXPECT_LT(clear.r, 5) << "no coverage: the blue background";
    EXPECT_GT(clear.b, 250);
    EXPECT_NEAR(half.r, 128, 3) << "half coverage: half white over blue";
    EXPECT_GT(half.b, 250);
    ASSERT_TRUE(tex->pixelsReleased());
    ctx.Close();
    EXPECT_EQ(tex->pixels(), std::vector<uint8_t>(coverage, coverage + 4));
    ASSERT_TRUE(ctx.Open(kW, kH, GetParam())) << ctx.error();
}

TEST_P(RenderGL, AFrameBuildsItsProgramsBeforeItsDrawsAndDrawsOnAfterTheCompilerIsReleased) {
    // A frame that needs new programs builds them all before its draws and
    // then lets the compiler go: none is left for the draws to build (which
    // would load the compiler again). A shader first used after that still
    // builds and draws.
    Scene scene;
    AddCamera(scene, Color::Black());
    auto box = [&scene](const char* shader, Color c, float x, std::shared_ptr<Texture> tex = nullptr) {
        auto* r = scene.CreateGameObject(shader)->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(MeshBuilder::Box());
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(c);
        if (tex) m->SetTexture(Material::kMainTex(), tex);
        r->SetSharedMaterial(m);
        r->transform().SetPosition({x, 0, 0});
    };
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    box("Unlit", Color(0, 1, 0), 0);
    box("Lit", Color(1, 1, 1), -1.6f, nullptr);                                          // its untextured program
    box("Lit", Color(1, 1, 1), -1.6f, Texture::FromPixels(4, 4, white.data(), "white"));  // and the textured one
    auto frame = [&] {
        Renderer::RenderFrame(scene);
        auto px = Read();
        Renderer::FinishFrame();
        return px;
    };
    auto shownRight = [](const std::vector<uint8_t>& px) {  // pixels right of the centre box that are not the background
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = kW / 2 + 15; x < kW; ++x) {
                test::Pixel p = Screen(px, x, y);
                n += p.r + p.g + p.b > 30;
            }
        return n;
    };
    auto px = frame();
    EXPECT_GT(Screen(px, kW / 2, kH / 2).g, 240);
    EXPECT_EQ(shownRight(px), 0);
    EXPECT_FALSE(Renderer::ReleaseShaderCompiler()) << "a draw built a program after the compiler was released";
    frame();
    EXPECT_FALSE(Renderer::ReleaseShaderCompiler()) << "the same frame again built a program";

    box("Water", Color(1, 0, 0), 1.6f);  // first used now that the compiler is released
    px = frame();
    EXPECT_GT(Screen(px, kW / 2, kH / 2).g, 240) << "what was drawn before";
    EXPECT_GT(shownRight(px), 100) << "the shader built after the release draws";
    EXPECT_FALSE(Renderer::ReleaseShaderCompiler()) << "released again by the frame that built";

    box("LitTextured", Color(1, 1, 1), 1.6f);
    EXPECT_TRUE(Renderer::PrepareShaders(scene)) << "a shader not drawn yet";
    EXPECT_FALSE(Renderer::PrepareShaders(scene)) << "built once";
    EXPECT_TRUE(Renderer::ReleaseShaderCompiler());
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderGL, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
}  // namespace up
