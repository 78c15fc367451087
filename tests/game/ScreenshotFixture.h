// A game fixture whose frames can be drawn by the real renderer in a hidden
// window: Shoot() saves a PNG and keeps the pixels, At() and ExpectNear()
// read colours at points of the 1080 x 1920 interface layout. The test is
// skipped when no GL window can be made on this machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/Types.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"

namespace up::test {

template <class Fixture>
class ScreenshotFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        if (!window.Create(o, error)) GTEST_SKIP() << "no GL window here: " << error;
        if (!Renderer::Init(window, error)) GTEST_SKIP() << "renderer: " << error;
        Renderer::SetScreenSize(540, 960);
        ready = true;
    }
    void TearDown() override {
        if (ready) Renderer::Shutdown();
        window.Destroy();
        Fixture::TearDown();
    }
    // Draws the scene and the interface, saves `png`, and keeps the pixels.
    void Shoot(const std::string& png) {
        Renderer::RenderFrame(this->scene);
        UISystem::Render(this->scene);
        ASSERT_TRUE(window.ReadPixels(w, h, rgba));
        std::string error;
        EXPECT_TRUE(window.SaveScreenshotPNG(png, error)) << error;
        Renderer::FinishFrame();
    }
    // Draws the same frame again and keeps the pixels (top row first), saving nothing:
    // a test changes what is shown between draws without stepping time.
    std::vector<uint8_t> Draw() {
        Renderer::RenderFrame(this->scene);
        UISystem::Render(this->scene);
        std::vector<uint8_t> px;
        EXPECT_TRUE(window.ReadPixels(w, h, px));
        Renderer::FinishFrame();
        return px;
    }
    // The colour at a point in interface units from the bottom-left (1080 x 1920 layout).
    Color At(Vector2 units) const {
        int x = int(units.x * 0.5f), y = h - 1 - int(units.y * 0.5f);
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // Each channel within `colorTolerance` of `want`.
    void ExpectNear(Vector2 units, Color want, const char* where) const {
        Color got = At(units);
        EXPECT_NEAR(got.r, want.r, colorTolerance) << where;
        EXPECT_NEAR(got.g, want.g, colorTolerance) << where;
        EXPECT_NEAR(got.b, want.b, colorTolerance) << where;
    }

    float colorTolerance = 0.07f;  // per channel, 0..1
    Window window;
    bool ready = false;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace up::test
