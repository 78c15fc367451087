/*
 * Holds the renderer's single state and turns scenes and interface lists into calls on a GLDevice.
 * A scene is first planned by FramePlanner without GL, then the plan is executed; interface lists
 * skip planning and are drawn as soon as they are submitted. The first draw after a finished frame
 * opens a new one and zeroes the running counts; FinishFrame closes it and keeps those counts as
 * the last frame's. Since draws land in call order, the scene has to come before the interface,
 * and the overlay last.
 */
#include "platform/render/Renderer.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DebugFont.h"
#include "platform/render/FramePlan.h"
#include "platform/render/FramePlanner.h"
#include "platform/render/GLDevice.h"
#include "platform/render/RenderSurface.h"

namespace up {

namespace {

struct State {
    // Borrowed from the caller of Init, so the surface has to outlive the renderer until Shutdown.
    RenderSurface* surface = nullptr;
    std::unique_ptr<GLDevice> device;
    FramePlan plan;
    RenderStats current, last;
    // True from the first draw of a frame until FinishFrame; it decides when the current counts
    // are zeroed.
    bool frameOpen = false;
    bool showStats = false;
    glm::ivec2 screen{540, 960};
    // Stays at the clock's epoch until a first frame finishes, which marks that there is no
    // interval to measure yet.
    std::chrono::steady_clock::time_point lastFinish{};
    float frameMs = 0;  // smoothed time between finished frames
};

State& S() {
    static State s;
    return s;
}

// Joins neighbouring commands that share texture and scissor and whose indices follow on directly,
// so they cost one draw. Commands at offsets 0 and 6 with 6 indices each become one range of 12; a
// third at offset 18 starts a new range because of the gap. Order is kept, since later commands
// paint over earlier ones.
std::vector<UIDrawRange> MergeRanges(const UIDrawList& list) {
    std::vector<UIDrawRange> out;
    size_t indexCount = list.indices.size();
    for (const UIDrawCommand& c : list.commands) {
        if (c.indexCount == 0) continue;
        // Summed as size_t, so a narrower offset type does not wrap round before the comparison.
        if (size_t(c.indexOffset) + c.indexCount > indexCount) {
            Log::ErrorOnce("ui-range", "interface draw command reaches past its index list; skipped");
            continue;
        }
        if (!out.empty()) {
            UIDrawRange& l = out.back();
            bool sameScissor = l.hasScissor == c.hasScissor &&
                               (!c.hasScissor || (l.scissor.x == c.scissor.x && l.scissor.y == c.scissor.y &&
                                                  l.scissor.width == c.scissor.width &&
                                                  l.scissor.height == c.scissor.height));
            if (l.texture == c.texture && sameScissor && l.first + l.count == c.indexOffset) {
                l.count += c.indexCount;
                continue;
            }
        }
        out.push_back({c.texture, c.hasScissor, c.scissor, c.indexOffset, c.indexCount});
    }
    return out;
}

// Called by each drawing path, so whichever comes first in a frame clears the counts and the later
// ones add to them.
void BeginFrameIfNeeded() {
    State& s = S();
    if (s.frameOpen) return;
    s.frameOpen = true;
    s.current = {};
}

void DrawList(const UIDrawList& list) {
    State& s = S();
    if (!s.device) return;
    BeginFrameIfNeeded();
    std::vector<UIDrawRange> ranges = MergeRanges(list);
    s.device->DrawUI(list, ranges, s.screen, s.current);
}

// Builds two text lines on a dark panel in the top left corner, y counting up from the bottom. At
// a screen height of 960 the scale is 2, top is 956 and the panel spans y 920 to 960; the scale
// never falls below 2. Needs a device, which FinishFrame has checked.
void DrawStatsOverlay() {
    State& s = S();
    const RenderStats& st = s.current;
    char line1[96], line2[96];
    std::snprintf(line1, sizeof line1, "DRAWS %d  TRIS %.1fK", st.drawCalls, double(st.triangles) / 1000.0);
    std::snprintf(line2, sizeof line2, "FRAME %.1f MS  UI %d", double(s.frameMs), st.uiDrawCalls);
    float scale = std::max(2.0f, float(s.screen.y) / 480.0f);
    UIDrawList list;
    float w = std::max(DebugFont::Width(line1, scale), DebugFont::Width(line2, scale)) + 4 * scale;
    float top = float(s.screen.y) - 2 * scale;
    DebugFont::Rect(list, 0, top - 18 * scale, w + 2 * scale, 18 * scale + 2 * scale, Color(0, 0, 0, 0.55f));
    DebugFont::Draw(list, line1, 2 * scale, top - scale, scale, Color(1, 1, 1, 1));
    DebugFont::Draw(list, line2, 2 * scale, top - 10 * scale, scale, Color(1, 0.9f, 0.4f, 1));
    RenderStats ignored;  // the figure does not count itself
    s.device->DrawUI(list, MergeRanges(list), s.screen, ignored);
}

}  // namespace

bool Renderer::Init(RenderSurface& surface, std::string& error) {
    State& s = S();
    // A second Init replaces the old device while its context can still free the GL objects.
    if (s.device) Shutdown();
    auto dev = std::make_unique<GLDevice>();
    // The device is stored only once it has started, so after a failure the state holds none and
    // drawing calls do nothing.
    if (!dev->Init(surface.procLoader(), surface.isGLES(), error)) return false;
    s.device = std::move(dev);
    s.surface = &surface;
    s.screen = surface.drawableSize();
    s.frameOpen = false;
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    if (!s.device) return;
    s.device->Shutdown();
    s.device.reset();
    s.surface = nullptr;
    s.plan.Clear();
}

bool Renderer::initialized() { return S().device != nullptr; }

void Renderer::RenderFrame(Scene& scene) {
    State& s = S();
    if (!s.device) return;
    if (s.frameOpen) FinishFrame();  // nobody closed the last one (no window swap)
    BeginFrameIfNeeded();
    glm::ivec2 size = s.surface->drawableSize();
    // A surface without area, such as a minimised window, keeps the last usable size.
    if (size.x > 0 && size.y > 0) s.screen = size;
    FramePlanner::Build(scene, s.plan);
    // Draws and triangles are counted by the device as it executes; the other figures come from
    // the plan.
    RenderStats counted;
    s.device->Execute(s.plan, s.screen, counted);
    s.current.drawCalls += counted.drawCalls;
    s.current.triangles += counted.triangles;
    s.current.sceneBatches += s.plan.stats.sceneBatches;
    s.current.renderers += s.plan.stats.renderers;
    s.current.culled += s.plan.stats.culled;
    s.current.dynamicDraws += s.plan.stats.dynamicDraws;
    s.current.particles += s.plan.stats.particles;
    s.current.cameras += s.plan.stats.cameras;
}

void Renderer::SubmitUI(const UIDrawList& list) { DrawList(list); }
void Renderer::SubmitOverlay(const UIDrawList& list) { DrawList(list); }

void Renderer::FinishFrame() {
    State& s = S();
    if (!s.device) return;
    // A frame in which nothing was drawn still gets opened here, so it reports zeros and not the
    // previous frame's counts.
    BeginFrameIfNeeded();
    auto now = std::chrono::steady_clock::now();
    if (s.lastFinish.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - s.lastFinish).count();
        // The first interval is taken as it is; later ones move the average by a tenth. With 16 ms
        // so far, a 26 ms frame gives 14.4 + 2.6 = 17 ms.
        s.frameMs = s.frameMs == 0 ? ms : s.frameMs * 0.9f + ms * 0.1f;
    }
    s.lastFinish = now;
    if (s.showStats) DrawStatsOverlay();
    s.last = s.current;
    s.frameOpen = false;
}

const RenderStats& Renderer::frameStats() { return S().current; }
const RenderStats& Renderer::lastFrameStats() { return S().last; }

// Builds into the same plan RenderFrame uses, so lastPlan shows this scene afterwards, and a
// reference got from lastPlan earlier sees the new content.
RenderStats Renderer::PlanFrame(Scene& scene) {
    FramePlan& plan = S().plan;
    FramePlanner::Build(scene, plan);
    return plan.stats;
}

const FramePlan& Renderer::lastPlan() { return S().plan; }

void Renderer::ToggleStatsOverlay() { S().showStats = !S().showStats; }
bool Renderer::statsOverlayShown() { return S().showStats; }

glm::ivec2 Renderer::ScreenSize() { return S().screen; }
// Sizes that are not positive are ignored. With a device running, the next RenderFrame takes the
// surface's own size again.
void Renderer::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) S().screen = {width, height};
}

// Width and height are filled in before the read, so they can be set even when it fails; without a
// device they are left alone.
bool Renderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    State& s = S();
    if (!s.device) return false;
    width = s.screen.x;
    height = s.screen.y;
    return s.device->ReadScreen(s.screen, rgba);
}

bool Renderer::ReadPixels(RenderTexture& rt, std::vector<uint8_t>& rgba) {
    State& s = S();
    return s.device && s.device->ReadTarget(rt, rgba);
}

}  // namespace up
