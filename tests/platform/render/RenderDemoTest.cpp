// Renders the demo scene (content/demo/render_demo.json) offscreen and checks
// the picture: sky at the top, road near the bottom centre. With
// UPSHIFT_RENDER_DEMO_PNG=path it also writes the frame as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GLTestContext.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/PngImage.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"

namespace up {
namespace {

class RenderDemo : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        ContentDir::Set(std::string(UPSHIFT_SOURCE_DIR) + "/content");
        RenderSettings::Reset();
        Shader::ResetGlobals();
        Time::Reset();
    }
};

TEST_F(RenderDemo, SkyAboveRoadBelow) {
    test::GLTestContext ctx;
    if (!ctx.Open(540, 960)) GTEST_SKIP() << "no GL context: " << ctx.error();
    Scene scene;
    std::string path = std::string(UPSHIFT_SOURCE_DIR) + "/content/demo/render_demo.json";
    auto json = ContentLoader::ReadJsonFile(path, "demo/render_demo.json");
    auto def = ContentLoader::CompileScene(json, "demo/render_demo.json");
    for (auto& root : def->roots) BuildFromDef(scene, *root, nullptr);
    for (int f = 0; f < 30; ++f) {
        Time::Advance(1.0f / 60.0f);
        scene.RunStartAndUpdate();
        scene.RunLateUpdate();
        Renderer::RenderFrame(scene);
        Renderer::FinishFrame();
        scene.EndFrame();
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Renderer::ReadPixels(w, h, px));
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    if (const char* out = std::getenv("UPSHIFT_RENDER_DEMO_PNG")) {
        std::string err;
        EXPECT_TRUE(PngImage::SavePNG(out, w, h, px.data(), err)) << err;
    }
    // Top centre: sky blue (#7EC8F5 toward #E6F6FF), blue the strongest channel.
    test::Pixel sky = test::At(px, w, w / 2, 8);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r + 20);
    // Bottom centre, just left of the scooter: the grey-blue road (#4B5060, lit).
    test::Pixel road = test::At(px, w, w / 2 - 120, h - 40);
    EXPECT_LT(road.r, 140);
    EXPECT_LT(std::abs(road.r - road.g), 25);
    EXPECT_GT(road.b, road.r);
    const RenderStats& st = Renderer::lastFrameStats();
    EXPECT_LT(st.drawCalls, 40) << "the demo scene should batch well";
    EXPECT_GT(st.renderers, 50);
}

}  // namespace
}  // namespace up
