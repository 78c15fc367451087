// A run as the player sees it, drawn in a window (use SDL_VIDEODRIVER=offscreen
// or xvfb-run): draw calls, triangles and whole-frame time of the autoplay
// bot's first level. Run: SDL_VIDEODRIVER=offscreen build/bench_run_render
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/powerups/PowerupManager.h"
#include "game/world/World.h"
#include "platform/core/Scene.h"

namespace {

// powerups: 0 = the plain run; 1 = the level's gates in view from the menu on,
// and a Rainbow's magnet, frenzy and boost from the first frame.
void RunFrameDrawn(benchmark::State& state, bool powerups) {
    up::Engine engine;
    up::AutoPlayer bot;
    up::CommandLine cl = upbench::FreshGame("/tmp/upshift_bench_render.db", 4);
    cl.frames = 1 << 30;  // fixed 1/60 s steps
    std::string error = upbench::Start(engine, cl, upbench::GameHooks([&bot] { bot.Tick(up::Scene::Current()); }));
    if (!error.empty()) {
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
    upbench::TimeDrawnFrames(state, engine);
    engine.Stop();
}
void BM_RunFrameDrawn(benchmark::State& state) { RunFrameDrawn(state, false); }
void BM_RunFrameDrawnGatesAndMagnet(benchmark::State& state) { RunFrameDrawn(state, true); }
BENCHMARK(BM_RunFrameDrawn)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFrameDrawnGatesAndMagnet)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
