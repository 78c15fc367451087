// Renders the world of the engine demo (content/demo/scenes/render_demo.json)
// offscreen and checks the picture: sky at the top, road near the bottom
// centre, and the far road bent away below the horizon by the shader globals.
// With UPSHIFT_RENDER_DEMO_PNG=path it also writes the frame as a PNG.
// The demo's interface (the root holding a Canvas) is left out: this test
// binary knows the render types only.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GLTestContext.h"
#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/InstantiateContext.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/PngImage.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"

namespace up {
namespace {

constexpr int kWidth = 540, kHeight = 960;

class RenderDemo : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        // As the program reads it: the demo folder over the game's content.
        ContentDir::Set(std::string(UPSHIFT_SOURCE_DIR) + "/content/demo");
        ContentDir::SetBase(std::string(UPSHIFT_SOURCE_DIR) + "/content");
        EngineContext::Reset();
    }
    void TearDown() override {
        ContentDir::SetBase("");
        EngineContext::Reset();
    }

    // Builds the demo world into `scene`, without the interface roots.
    static void BuildWorld(Scene& scene) {
        std::string path = std::string(UPSHIFT_SOURCE_DIR) + "/content/demo/scenes/render_demo.json";
        auto json = ContentLoader::ReadJsonFile(path, "demo/scenes/render_demo.json");
        auto& objects = json["objects"];
        for (auto it = objects.begin(); it != objects.end();) {
            bool isInterface = false;
            for (auto& c : (*it).value("components", nlohmann::json::array()))
                if (c.value("type", "") == "Canvas") isInterface = true;
            it = isInterface ? objects.erase(it) : it + 1;
        }
        auto def = ContentLoader::CompileScene(json, "demo/scenes/render_demo.json");
        for (auto& root : def->roots) BuildFromDef(scene, *root, nullptr);
    }

    // Runs 30 frames of 1/60 s and reads the last one back.
    static void RenderFrames(Scene& scene, std::vector<uint8_t>& px) {
        FrameOptions options;
        options.render = [](Scene& s) {
            Renderer::RenderFrame(s);
            Renderer::FinishFrame();
        };
        for (int f = 0; f < 30; ++f) StepFrame(scene, 1.0f / 60.0f, options);
        int w = 0, h = 0;
        ASSERT_TRUE(Renderer::ReadPixels(w, h, px));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }

    // The lit road's grey-blue (#4B5060): dark, neutral, a little blue.
    static bool IsRoad(const test::Pixel& p) { return p.r < 140 && std::abs(p.r - p.g) < 25 && p.b > p.r; }
};

TEST_F(RenderDemo, SkyAboveRoadBelow) {
    test::GLTestContext ctx;
    if (!ctx.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL context: " << ctx.error();
    Scene scene;
    BuildWorld(scene);
    std::vector<uint8_t> px;
    RenderFrames(scene, px);
    if (HasFatalFailure()) return;
    if (const char* out = std::getenv("UPSHIFT_RENDER_DEMO_PNG")) {
        std::string err;
        EXPECT_TRUE(PngImage::SavePNG(out, kWidth, kHeight, px.data(), err)) << err;
    }
    // Top centre: sky blue (#7EC8F5 toward #E6F6FF), blue the strongest channel.
    test::Pixel sky = test::At(px, kWidth, kWidth / 2, 8);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r + 20);
    // Bottom centre, just left of the scooter: the road.
    test::Pixel road = test::At(px, kWidth, kWidth / 2 - 120, kHeight - 40);
    EXPECT_TRUE(IsRoad(road)) << road.r << "," << road.g << "," << road.b;
    const RenderStats& st = Renderer::lastFrameStats();
    EXPECT_LT(st.drawCalls, 40) << "the demo scene should batch well";
    EXPECT_GT(st.renderers, 50);
}

// The demo's _Curvature drops the far road over a crest: the middle of the
// picture just above the crest (between the buildings on either side) shows
// road only when the bend is switched off.
TEST_F(RenderDemo, BendDropsTheFarRoadBelowTheHorizon) {
    test::GLTestContext ctx;
    if (!ctx.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL context: " << ctx.error();
    auto roadPixelsInBand = [](const std::vector<uint8_t>& px) {
        int n = 0;
        for (int y = 200; y < 290; ++y)
            for (int x = 200; x < 340; ++x) n += IsRoad(test::At(px, kWidth, x, y)) ? 1 : 0;
        return n;
    };
    int bent = 0, flat = 0;
    for (bool bend : {true, false}) {
        Shader::ResetGlobals();
        Time::Reset();
        Scene scene;
        BuildWorld(scene);
        auto globals = scene.FindObjectsOfType<ShaderGlobals>();
        ASSERT_EQ(globals.size(), 1u);
        bool hasCurvature = false;
        for (auto& f : globals[0]->floats)
            if (f.name == "_Curvature") {
                hasCurvature = f.value > 0;
                if (!bend) f.value = 0;
            }
        ASSERT_TRUE(hasCurvature) << "the demo bends its world through _Curvature";
        std::vector<uint8_t> px;
        RenderFrames(scene, px);
        if (HasFatalFailure()) return;
        (bend ? bent : flat) = roadPixelsInBand(px);
    }
    // Flat, the straight road runs on to a vanishing point inside the band.
    EXPECT_GT(flat, 2000) << flat;
    EXPECT_LT(bent * 10, flat) << "bent " << bent << " vs flat " << flat;
}

}  // namespace
}  // namespace up
