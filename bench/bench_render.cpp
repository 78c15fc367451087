// Frame cost of the renderer on a busy road scene: the demo content plus a
// streamed-looking road of coins, drawn offscreen at 540 x 960.
//   BM_PlanFrame    CPU side only (collect, cull, sort, batch, build lines/particles)
//   BM_RenderFrame  the whole frame with GL, finished (glFinish) each iteration
// Counters: draw calls and triangles per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app/FrameLoop.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/render/Renderer.h"

namespace {

using namespace up;

// Owns a hidden SDL window and its GL context and hands them to the renderer as its drawing
// target. Open must have returned true before Finish is called, because finish_ is null until a
// context exists.
class OffscreenSurface : public RenderSurface {
public:
    // Stops at the first step that fails and returns false; whatever was already created stays in
    // the members for the destructor to release.
    bool Open(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // SDL applies these attributes when the window and context are created, so they have to be
        // set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return false;
        // Read back because the drawable can differ in pixels from the requested w x h, and stored
        // before Init receives this surface.
        SDL_GL_GetDrawableSize(window_, &size_.x, &size_.y);
        finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        std::string err;
        return Renderer::Init(*this, err);
    }
    // Runs after a failed Open too, hence the null tests. The renderer shuts down first, while its
    // context still exists, then the context goes before its window.
    ~OffscreenSurface() override {
        Renderer::Shutdown();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void Finish() const { finish_(); }
    glm::ivec2 drawableSize() const override { return size_; }
    bool isGLES() const override { return false; }
    ProcLoader procLoader() const override { return &SDL_GL_GetProcAddress; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    glm::ivec2 size_{0, 0};
    void (*finish_)() = nullptr;
};

// The demo scene with 100 more coins spread over the road ahead.
std::unique_ptr<Scene> BusyScene() {
    RegisterRenderTypes();
    RegisterUITypes();
    RegisterAnimationTypes();
    ContentDir::Set(std::string(UPSHIFT_SOURCE_DIR) + "/content");
    auto scene = std::make_unique<Scene>();
    std::string path = std::string(UPSHIFT_SOURCE_DIR) + "/content/demo/scenes/render_demo.json";
    auto def = ContentLoader::CompileScene(ContentLoader::ReadJsonFile(path, "scenes/render_demo.json"), "demo");
    for (auto& root : def->roots) BuildFromDef(*scene, *root, nullptr);
    GameObject* coins = scene->Find("Coins");
    // Without a "Coins" object that has a child to copy, the scene is returned with no added coins
    // and the figures describe a lighter road.
    GameObject* first = coins && coins->transform().childCount() > 0 ? &coins->transform().GetChild(0)->gameObject() : nullptr;
    if (first)
        for (int i = 0; i < 100; ++i) {
            GameObject* go = Instantiate(first, &coins->transform());
            // Cycles through x = -2.66, 0 and 2.66 while z advances 2.2 per coin, from 6 for i = 0
            // to 223.8 for i = 99.
            go->transform().SetPosition({float(i % 3 - 1) * 2.66f, 0.8f, 6.0f + float(i) * 2.2f});
        }
    return scene;
}

// One frame of the program's loop; `render` draws or plans it.
void Step(Scene& scene, std::function<void(Scene&)> render = nullptr) {
    FrameOptions options;
    options.render = std::move(render);
    StepFrame(scene, 1.0f / 60.0f, options);
}

void BM_PlanFrame(benchmark::State& state) {
    auto scene = BusyScene();
    // An untimed step with no render callback, so first-step work stays out of the loop.
    Step(*scene);
    RenderStats st;
    for (auto _ : state) {
        // The timing covers the whole StepFrame call, scene update included, not PlanFrame alone.
        // st keeps the last plan for the counters.
        Step(*scene, [&st](Scene& s) { st = Renderer::PlanFrame(s); });
        benchmark::DoNotOptimize(st);
    }
    state.counters["draws"] = st.drawCalls;
    state.counters["renderers"] = st.renderers;
    state.counters["tris"] = st.triangles;
}
BENCHMARK(BM_PlanFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    // Declared before the scene so that it is destroyed after it, leaving the renderer and context
    // alive while the scene's objects go.
    OffscreenSurface surface;
    if (!surface.Open(540, 960)) {
        state.SkipWithError("no GL context");
        return;
    }
    auto scene = BusyScene();
    for (int i = 0; i < 3; ++i) {  // shaders and uploads happen in the first frames
        Step(*scene, [](Scene& s) {
            Renderer::RenderFrame(s);
            Renderer::FinishFrame();
        });
    }
    // Drains the warm-up frames' GPU work, which the first timed iteration would otherwise pay
    // for.
    surface.Finish();
    for (auto _ : state) {
        Step(*scene, [](Scene& s) {
            Renderer::RenderFrame(s);
            Renderer::FinishFrame();
        });
        // Waits for the GPU; without it the loop could time little more than command submission.
        surface.Finish();
    }
    const RenderStats& st = Renderer::lastFrameStats();
    state.counters["draws"] = st.drawCalls;
    state.counters["tris"] = st.triangles;
    // A rate counter is divided by elapsed time: 600 iterations in 3 s give 200.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time, since CPU time would miss the waits inside glFinish.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
