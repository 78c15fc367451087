// The frame renderer. The main loop calls, each frame:
//   Renderer::RenderFrame(scene);   // every camera, after LateUpdate
//   Renderer::SubmitUI(list);       // interface, drawn over the scene
//   Renderer::SubmitOverlay(list);  // e.g. the test-ad overlay, over everything
//   window.Swap();                  // calls Renderer::FinishFrame
// RenderFrame plans the scene; its draws go to GL with the next SubmitUI,
// after that list's opaque rects (UIDrawList), so that the scene is not
// shaded where the interface covers it opaquely, or at the next other call
// (SubmitOverlay, FinishFrame, ReadPixels) when no interface comes.
// Renderer::Init(surface) runs once after the window exists. Without Init
// (headless runs) every call returns at once and no GL is touched.
// Scene drawing: renderers are collected, culled against each camera's view
// (with the world bend taken into account), sorted by shader, material and
// mesh, and drawn as instanced batches; lines and particles sharing a
// material are merged into one draw each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderStats.h"
#include "platform/render/UIDrawList.h"

namespace up {

class RenderSurface;
class RenderTexture;
class Scene;
struct FramePlan;

class Renderer {
public:
    // Loads GL through the surface and prepares shared GL objects; false with
    // a one-line `error` when the context lacks what the renderer needs.
    static bool Init(RenderSurface& surface, std::string& error);
    // Frees GL objects; the context must still be current. Textures that gave
    // up their CPU copy (not Texture::readable) are read back first, so that
    // a later context can draw them, unless `keepImages` is false (the
    // program is ending): they then have no image left, and draw white, with
    // an error logged once, if a later context draws them.
    static void Shutdown(bool keepImages = true);
    static bool initialized();

    // Draws every enabled camera of `scene` in depth order.
    static void RenderFrame(Scene& scene);
    // Draws an interface list now, over what is drawn so far.
    static void SubmitUI(const UIDrawList& list);
    static void SubmitOverlay(const UIDrawList& list);
    // Ends the frame: the F3 figure when shown, then the frame's counts become lastFrameStats.
    static void FinishFrame();
    // Builds now the programs of what `scene` draws: the materials of its
    // active renderers, particle systems and lines, and its sky; so that its
    // frames build none (see ReleaseShaderCompiler). True when it built any.
    static bool PrepareShaders(const Scene& scene);
    // Gives back what the GL's shader compiler holds (Mesa: its library of
    // built-in functions, ~6.6 MB, kept from the first compile on) when a
    // program was built since the last call; false when none was. The next
    // build loads it again (~2 ms).
    static bool ReleaseShaderCompiler();

    // Counts of the frame in progress / of the last finished frame.
    static const RenderStats& frameStats();
    static const RenderStats& lastFrameStats();
    // What RenderFrame would draw for `scene`, computed without GL (tests,
    // benchmarks, headless checks of the draw-call budget).
    static RenderStats PlanFrame(Scene& scene);
    static const FramePlan& lastPlan();

    // On-screen figure of draw calls, triangles and frame time (F3).
    static void ToggleStatsOverlay();
    static bool statsOverlayShown();
    // Overdraw view (F4): the window shows, instead of the picture, how many
    // fragments each pixel shaded this frame (scene and interface) as a heat
    // colour: black 0, blue 1, green 2, yellow 3, orange 4, red 5, magenta
    // 6-7, white 8 or more; the average goes to the frame's stats.overdraw
    // and on screen. Stays set across Init.
    static void SetOverdrawView(bool on);
    static void ToggleOverdrawView();
    static bool overdrawViewShown();

    // Window size in pixels the cameras draw to; the Window keeps it current.
    // 540 x 960 until set (headless runs).
    static glm::ivec2 ScreenSize();
    static void SetScreenSize(int width, int height);

    // Pixels of the window's back buffer (call before swapping), rows from
    // the top down, RGBA8. Runs glFinish first. False without a context.
    static bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
    // Pixels of a render texture a camera drew into; false without a context.
    static bool ReadPixels(RenderTexture& rt, std::vector<uint8_t>& rgba);
};

}  // namespace up
