// The engine demo (content/demo) drawn in a 540 x 960 window through the
// program's own loop: whole-frame time (update, scene, interface, swap) with
// glFinish on both sides of each timed frame so the GPU's work is inside it,
// after 30 warm-up frames; median of 300 frames, with the frame's draw calls
// and triangles. Uses SDL_VIDEODRIVER from the environment:
//   xvfb-run -a build/bench_demo_frame
//   SDL_VIDEODRIVER=offscreen build/bench_demo_frame
// UPSHIFT_BENCH_GLES=1 measures the GLES 3.0 context instead of GL 3.3 core.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace {

constexpr int kWarmUpFrames = 30;
constexpr int kTimedFrames = 300;

void BM_DemoFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed to time drawing
    const std::string save = "/tmp/upshift_bench_demo_frame.db";
    std::filesystem::remove(save);
    up::CommandLine cl;
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content/demo";
    cl.frames = kWarmUpFrames + kTimedFrames;  // also steps a fixed 1/60 s per frame
    cl.seedGiven = true;
    cl.seed = 7;
    cl.savePath = save;
    const char* gles = std::getenv("UPSHIFT_BENCH_GLES");
    cl.gles = gles && std::string(gles) == "1";
    up::GameHooks hooks;  // the demo uses platform components only
    up::Log::SetQuiet(true);
    up::Engine engine;
    std::string error;
    int code = 0;
    if (!engine.Start(cl, hooks, "bench_demo_frame", error, code)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!glFinish) {
        state.SkipWithError("no glFinish in this context");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(1.0f / 60.0f);

    std::vector<double> ms;
    ms.reserve(kTimedFrames);
    up::RenderStats last;
    for (auto _ : state) {
        glFinish();
        auto t0 = std::chrono::steady_clock::now();
        if (!engine.Frame(1.0f / 60.0f)) {
            state.SkipWithError("the demo run ended early");
            break;
        }
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        last = up::Renderer::lastFrameStats();
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["ui_draw_calls"] = last.uiDrawCalls;
    state.counters["triangles"] = last.triangles;
    state.counters["scene_batches"] = last.sceneBatches;
    state.counters["dynamic_draws"] = last.dynamicDraws;
    state.counters["renderers"] = last.renderers;
    state.counters["particles"] = last.particles;
    state.SetLabel(cl.gles ? "GLES 3.0" : "GL 3.3 core");
    engine.Stop();
}
BENCHMARK(BM_DemoFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
