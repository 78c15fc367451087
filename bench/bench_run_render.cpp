// A run as the player sees it, drawn in a window (use SDL_VIDEODRIVER=offscreen
// or xvfb-run): draw calls, triangles and whole-frame time of the autoplay
// bot's first level. Run: SDL_VIDEODRIVER=offscreen build/bench_run_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/powerups/PowerupManager.h"
#include "game/world/World.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace {

// powerups: 0 = the plain run; 1 = the level's gates in view from the menu on,
// and a Rainbow's magnet, frenzy and boost from the first frame.
void RunFrameDrawn(benchmark::State& state, bool powerups) {
    // A fresh save each run; a journal left by an earlier run without its
    // database would make the save unusable.
    for (const char* f : {"/tmp/upshift_bench_render.db", "/tmp/upshift_bench_render.db-wal", "/tmp/upshift_bench_render.db-shm"})
        std::filesystem::remove(f);
    up::Engine engine;
    up::AutoPlayer bot;
    up::CommandLine cl;
    cl.seedGiven = true;
    cl.seed = 4;
    cl.savePath = "/tmp/upshift_bench_render.db";
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content";
    cl.frames = 1 << 30;  // fixed 1/60 s steps
    up::GameHooks hooks;
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    hooks.beforeFrame = [&bot] { bot.Tick(up::Scene::Current()); };
    std::string error;
    int code = 0;
    up::Log::SetQuiet(true);
    if (!engine.Start(cl, hooks, "bench", error, code)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int warmUp = 600;  // into the run
    if (powerups) {
        for (int i = 0; i < 10 && !up::PowerupManager::instance; ++i) engine.Frame(1.0f / 60.0f);
        if (!up::PowerupManager::instance) {
            state.SkipWithError("no powerup manager");
            return;
        }
        up::PowerupManager::instance->ApplyActivation(up::PowerupType::Rainbow, 0);
        // Measured from the run's start (the menu draws its own interface),
        // while the gates come and pass.
        for (int i = 0; i < 600 && !(up::World::instance && up::World::instance->isMoving); ++i) engine.Frame(1.0f / 60.0f);
        warmUp = 1;
    }
    for (int i = 0; i < warmUp; ++i) engine.Frame(1.0f / 60.0f);
    std::vector<double> ms;
    int maxDraws = 0, maxTris = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        maxDraws = std::max(maxDraws, up::Renderer::lastFrameStats().drawCalls);
        maxTris = std::max(maxTris, up::Renderer::lastFrameStats().triangles);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_draw_calls"] = maxDraws;
    state.counters["max_triangles"] = maxTris;
    engine.Stop();
}
void BM_RunFrameDrawn(benchmark::State& state) { RunFrameDrawn(state, false); }
void BM_RunFrameDrawnGatesAndMagnet(benchmark::State& state) { RunFrameDrawn(state, true); }
BENCHMARK(BM_RunFrameDrawn)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameDrawnGatesAndMagnet)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
