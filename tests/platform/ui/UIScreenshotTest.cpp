// The interface drawn by the real renderer in an offscreen GL window: the
// demo menu is written to ui_demo.png (in the working directory) and a few
// regions are checked for the colours they must show. Skipped when no GL
// context can be made on this machine.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "DemoMenu.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Renderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace up;

namespace {

class OffscreenSurface : public RenderSurface {
public:
    bool Open(int w, int h, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) { error = SDL_GetError(); return false; }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) { error = SDL_GetError(); return false; }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) { error = SDL_GetError(); return false; }
        SDL_GL_MakeCurrent(window_, context_);
        return true;
    }
    ~OffscreenSurface() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    glm::ivec2 drawableSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    bool isGLES() const override { return false; }
    ProcLoader procLoader() const override { return [](const char* n) { return SDL_GL_GetProcAddress(n); }; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // At a pixel given from the bottom-left, as the interface counts.
    Color At(Vector2 p) const {
        int x = int(p.x), y = h - 1 - int(p.y);
        const uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
    }
};

void ExpectNear(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.06f) << where;
    EXPECT_NEAR(got.g, want.g, 0.06f) << where;
    EXPECT_NEAR(got.b, want.b, 0.06f) << where;
}

TEST(UIScreenshot, DemoMenuDrawsWithTheRealRenderer) {
    OffscreenSurface surface;
    std::string error;
    if (!surface.Open(540, 960, error)) GTEST_SKIP() << "no GL window here: " << error;
    if (!Renderer::Init(surface, error)) GTEST_SKIP() << "renderer: " << error;
    Renderer::SetScreenSize(540, 960);

    test::UITestScene ui;
    test::DemoMenu demo(ui);
    UISystem::Render(ui.scene);
    Pixels px;
    ASSERT_TRUE(Renderer::ReadPixels(px.w, px.h, px.rgba));
    Renderer::FinishFrame();
    ASSERT_EQ(px.w, 540);
    ASSERT_EQ(px.h, 960);
    stbi_write_png("ui_demo.png", px.w, px.h, 4, px.rgba.data(), px.w * 4);

    auto unitsToPx = [&](Vector2 u) { return u * 0.5f; };  // 1080x1920 layout on 540x960
    ExpectNear(px.At(unitsToPx({540, 1450})), test::Hex(0x7EC8F5), "sky between the bar and the card");
    ExpectNear(px.At(unitsToPx({310, 500})), test::Hex(0x4CD964), "upper face of the play button");
    ExpectNear(px.At(unitsToPx({540, 960 - 420 - 80})), test::Hex(0x2E9E47), "lip of the play button");
    ExpectNear(px.At(unitsToPx({200, 960 + 90 - 130})), {1, 1, 1, 1}, "the card");
    // The progress fill covers 62 % of the bar from the left.
    ExpectNear(px.At(unitsToPx({540 - 360 + 60, 1920 - 348})), test::Hex(0xFFC94A), "filled part of the bar");
    Color empty = px.At(unitsToPx({540 + 300, 1920 - 348}));
    EXPECT_LT(empty.r, 0.6f) << "empty part of the bar is the dark track";
    // Somewhere in the level label there is near-white text over the sky.
    int white = 0;
    for (float x = 300; x < 780; x += 2)
        for (float y = 1920 - 300; y < 1920 - 190; y += 2) {
            Color c = px.At(unitsToPx({x, y}));
            white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
        }
    EXPECT_GT(white, 200) << "the LEVEL label";
    Renderer::Shutdown();
}

}  // namespace
