/*
 * Takes a frame from planning to GL draws, with all calls sharing one State. A planned scene waits
 * in the State until an interface list, an overlay, a pixel read or the end of the frame flushes
 * it to the device. Counts gather in `current` along the way, and finishing the frame copies them
 * to `last`. A null device is how the calls that need GL know there is nothing to draw on.
 */
#include "platform/render/Renderer.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DebugFont.h"
#include "platform/render/FramePlan.h"
#include "platform/render/FramePlanner.h"
#include "platform/render/GLDevice.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/UIBatcher.h"

namespace up {

namespace {

// Lives as long as the program, while the device inside comes and goes with Init and Shutdown. The
// two view switches and the screen size are therefore kept when no device exists.
struct State {
    RenderSurface* surface = nullptr;
    std::unique_ptr<GLDevice> device;
    FramePlan plan;
    std::vector<uint32_t> uiIndices;  // an interface list regrouped (UIBatcher), kept for its storage
    std::vector<UIDrawRange> uiRanges;
    RenderStats current, last;
    bool frameOpen = false;
    bool scenePending = false;  // RenderFrame's plan is not drawn yet (FlushScene)
    bool showStats = false;
    bool showOverdraw = false;
    glm::ivec2 screen{540, 960};
    std::chrono::steady_clock::time_point lastFinish{};
    float frameMs = 0;  // smoothed time between finished frames
};

State& S() {
    static State s;
    return s;
}

// Opens a frame at the first call that needs one and clears its counts there. Later calls in the
// same frame only add, and an interface list sent without RenderFrame still starts from zero.
void BeginFrameIfNeeded() {
    State& s = S();
    if (s.frameOpen) return;
    s.frameOpen = true;
    s.current = {};
}

// Draws the scene planned by RenderFrame, if it waits; `opaqueFirst` (may be
// null) is the interface list drawn next, whose opaque rects go in first.
// True when they did.
bool FlushScene(const UIDrawList* opaqueFirst = nullptr) {
    State& s = S();
    if (!s.scenePending || !s.device) return false;
    // Cleared before drawing, so one plan is drawn once however many calls flush in the same
    // frame.
    s.scenePending = false;
    // From here a non-null pointer means that the opaque rects do go in first, which is also the
    // return value.
    if (opaqueFirst && (opaqueFirst->opaque.empty() || !s.device->drawsOpaqueFirst())) opaqueFirst = nullptr;
    RenderStats counted;
    // Programs first: when that built any (a scene's first frame), the
    // compiler's memory goes before the draws compile the driver's own code
    // for them and bin their geometry, and before the interface's uploads.
    const int built = s.device->programsBuilt();
    s.device->Prepare(s.plan);
    if (s.device->programsBuilt() != built) s.device->ReleaseShaderCompiler();
    s.device->Execute(s.plan, s.screen, counted, opaqueFirst);
    // Only the counts known from drawing are added here; batches, renderers and the like were
    // already taken from the plan in RenderFrame.
    s.current.drawCalls += counted.drawCalls;
    s.current.uiDrawCalls += counted.uiDrawCalls;
    s.current.triangles += counted.triangles;
    s.current.uiPixels += counted.uiPixels;
    return opaqueFirst != nullptr;
}

// `canvas`: the interface over the scene, whose opaque rects may be drawn
// before it; else an overlay over everything.
void DrawList(const UIDrawList& list, bool canvas) {
    State& s = S();
    if (!s.device) return;
    BeginFrameIfNeeded();
    // The scene has to be flushed before the list is drawn, or it would cover the interface. An
    // overlay passes null, so none of its rects go under the scene.
    const bool overOpaque = FlushScene(canvas ? &list : nullptr);
    UIBatcher::Batch(list, s.uiIndices, s.uiRanges);
    s.device->DrawUI(list, s.uiIndices, s.uiRanges, s.screen, s.current, overOpaque);
    s.current.uiPixels += list.Area();
}

// Developer figures in the top-left corner, one line each, not counted in the frame's stats.
void DrawFigures(const std::vector<std::string>& lines) {
    State& s = S();
    // One font unit in pixels: a screen 1920 high gives 4, and 960 or less gives the minimum of 2.
    float scale = std::max(2.0f, float(s.screen.y) / 480.0f);
    UIDrawList list;
    float w = 0;
    for (const std::string& l : lines) w = std::max(w, DebugFont::Width(l, scale));
    // Each line takes 9 units, with y counted up from the bottom. Two lines at scale 2 on a 960
    // high screen: top 956, h 36, so the backing box starts at 920 and is 40 high, ending at the
    // screen's top edge.
    float top = float(s.screen.y) - 2 * scale, h = 9 * scale * float(lines.size());
    DebugFont::Rect(list, 0, top - h, w + 6 * scale, h + 2 * scale, Color(0, 0, 0, 0.55f));
    const Color colors[] = {Color(1, 1, 1, 1), Color(1, 0.9f, 0.4f, 1)};
    for (size_t i = 0; i < lines.size(); ++i)
        DebugFont::Draw(list, lines[i], 2 * scale, top - scale - 9 * scale * float(i), scale, colors[i % 2]);
    RenderStats ignored;
    UIBatcher::Batch(list, s.uiIndices, s.uiRanges);
    s.device->DrawUI(list, s.uiIndices, s.uiRanges, s.screen, ignored);
}

// Both values arrive as double, so formats use %.0f even for integer counts. A format with a
// single conversion ignores `b`, and text beyond 95 characters is cut.
std::string Figure(const char* format, double a, double b = 0) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

}  // namespace

bool Renderer::Init(RenderSurface& surface, std::string& error) {
    State& s = S();
    if (s.device) Shutdown();
    // Stored only once its Init succeeds; after a failure the State has no device and the drawing
    // calls return early, even if an earlier device was there before.
    auto dev = std::make_unique<GLDevice>();
    if (!dev->Init(surface.procLoader(), surface.isGLES(), error)) return false;
    s.device = std::move(dev);
    s.device->SetOverdrawCounting(s.showOverdraw);
    s.surface = &surface;
    s.screen = surface.drawableSize();
    s.frameOpen = false;
    return true;
}

void Renderer::Shutdown(bool keepImages) {
    State& s = S();
    if (!s.device) return;
    // A scene still waiting is dropped, not drawn.
    s.scenePending = false;
    s.device->Shutdown(keepImages);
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
    // A window without area keeps the last usable size, so `screen` never becomes zero;
    // SetScreenSize holds to the same rule.
    if (size.x > 0 && size.y > 0) s.screen = size;
    FramePlanner::Build(scene, s.plan);
    // Drawn when the interface comes (its opaque parts first) or the frame ends.
    s.scenePending = true;
    // These counts are known from planning. Scene draw calls and triangles join only at the flush,
    // so frameStats read before it lacks them.
    s.current.sceneBatches += s.plan.stats.sceneBatches;
    s.current.renderers += s.plan.stats.renderers;
    s.current.culled += s.plan.stats.culled;
    s.current.dynamicDraws += s.plan.stats.dynamicDraws;
    s.current.particles += s.plan.stats.particles;
    s.current.cameras += s.plan.stats.cameras;
}

void Renderer::SubmitUI(const UIDrawList& list) { DrawList(list, true); }
void Renderer::SubmitOverlay(const UIDrawList& list) { DrawList(list, false); }

void Renderer::FinishFrame() {
    State& s = S();
    if (!s.device) return;
    BeginFrameIfNeeded();
    FlushScene();
    auto now = std::chrono::steady_clock::now();
    // A zero time point means no frame has finished yet, so there is no interval to measure.
    if (s.lastFinish.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - s.lastFinish).count();
        // The first interval is taken as it is, later ones move the figure by a tenth: 16 ms
        // followed by a 26 ms frame gives 14.4 + 2.6 = 17 ms.
        s.frameMs = s.frameMs == 0 ? ms : s.frameMs * 0.9f + ms * 0.1f;
    }
    s.lastFinish = now;
    std::vector<std::string> figures;
    // Runs after the flush so that the scene's fragments are included, and fills in the frame's
    // overdraw average before the counts are copied to `last`.
    if (s.device->overdrawCounting() && s.device->ShowOverdraw(s.screen, s.current.overdraw))
        figures.push_back(Figure("OVERDRAW %.2f", s.current.overdraw));
    if (s.showStats) {
        const RenderStats& st = s.current;
        figures.push_back(Figure("DRAWS %.0f  TRIS %.1fK", st.drawCalls, double(st.triangles) / 1000.0));
        figures.push_back(Figure("FRAME %.1f MS  UI %.0f", double(s.frameMs), st.uiDrawCalls));
    }
    if (!figures.empty()) {
        s.device->SetOverdrawCounting(false);  // the figures go on the shown picture
        DrawFigures(figures);
        s.device->SetOverdrawCounting(s.showOverdraw);
    }
    // `current` keeps its values until the next frame opens, so frameStats still returns this
    // frame's counts in between.
    s.last = s.current;
    s.frameOpen = false;
}

// Compares the device's program count before and after to learn whether anything was built.
// Particle systems and lines without a material use the planner's default ones, so those programs
// are prepared too. The compiler is not released here; that is left to the caller.
bool Renderer::PrepareShaders(const Scene& scene) {
    State& s = S();
    if (!s.device) return false;
    const int before = s.device->programsBuilt();
    for (MeshRenderer* mr : scene.FindObjectsOfType<MeshRenderer>())
        for (const std::shared_ptr<Material>& m : mr->sharedMaterials)
            if (m) s.device->Prepare(*m);
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>())
        s.device->Prepare(ps->material ? *ps->material : FramePlanner::DefaultParticleMaterial());
    for (LineRenderer* lr : scene.FindObjectsOfType<LineRenderer>())
        s.device->Prepare(lr->material ? *lr->material : FramePlanner::DefaultLineMaterial());
    if (RenderSettings::skybox) s.device->Prepare(*RenderSettings::skybox);
    return s.device->programsBuilt() != before;
}

bool Renderer::ReleaseShaderCompiler() { return S().device && S().device->ReleaseShaderCompiler(); }

const RenderStats& Renderer::frameStats() { return S().current; }
const RenderStats& Renderer::lastFrameStats() { return S().last; }

// Builds into the same plan as RenderFrame but does not mark it as waiting; lastPlan then returns
// this result.
RenderStats Renderer::PlanFrame(Scene& scene) {
    FramePlan& plan = S().plan;
    FramePlanner::Build(scene, plan);
    return plan.stats;
}

const FramePlan& Renderer::lastPlan() { return S().plan; }

void Renderer::ToggleStatsOverlay() { S().showStats = !S().showStats; }
bool Renderer::statsOverlayShown() { return S().showStats; }

// The switch is remembered even without a device, and Init hands it to the next one.
void Renderer::SetOverdrawView(bool on) {
    State& s = S();
    s.showOverdraw = on;
    if (s.device) s.device->SetOverdrawCounting(on);
}
void Renderer::ToggleOverdrawView() { SetOverdrawView(!S().showOverdraw); }
bool Renderer::overdrawViewShown() { return S().showOverdraw; }

glm::ivec2 Renderer::ScreenSize() { return S().screen; }
void Renderer::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) S().screen = {width, height};
}

bool Renderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    State& s = S();
    if (!s.device) return false;
    // Without this, a scene that no interface has followed yet would be missing from the pixels.
    FlushScene();
    width = s.screen.x;
    height = s.screen.y;
    return s.device->ReadScreen(s.screen, rgba);
}

bool Renderer::ReadPixels(RenderTexture& rt, std::vector<uint8_t>& rgba) {
    State& s = S();
    // A camera's draws into `rt` belong to the waiting plan, so they must reach GL before the
    // read. FlushScene itself copes with a missing device.
    FlushScene();
    return s.device && s.device->ReadTarget(rt, rgba);
}

}  // namespace up
