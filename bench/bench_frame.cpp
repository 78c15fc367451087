// Cost of the game's own work per frame in a busy headless run (logic,
// physics, animation; no drawing), of loading the content, and of a level
// reload. Run: build/bench_frame (Release build).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchGame.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/player/Movement.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PowerupManager.h"
#include "game/rivals/BotIndicator.h"
#include "game/rivals/BotManager.h"
#include "platform/core/Scene.h"

namespace {

struct Run {
    up::Engine engine;
    up::AutoPlayer bot;
    bool botDrives = true;  // false: the finger stays where the bot left it
};

std::unique_ptr<Run> StartRun(const std::string& save) {
    auto run = std::make_unique<Run>();
    up::CommandLine cl = upbench::FreshGame(save, 11);
    cl.headless = true;
    Run* raw = run.get();
    std::string error = upbench::Start(run->engine, cl, upbench::GameHooks([raw] {
        if (raw->botDrives) raw->bot.Tick(up::Scene::Current());
    }));
    if (!error.empty()) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return nullptr;
    }
    return run;
}

// One frame of a run in progress: the autoplay bot rides, collects and steers.
void BM_RunFrame(benchmark::State& state) {
    auto run = StartRun("/tmp/upshift_bench_frame.db");
    if (!run) {
        state.SkipWithError("engine did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) run->engine.Frame(1.0f / 60.0f);  // menu, start drag, speed up
    for (auto _ : state) run->engine.Frame(1.0f / 60.0f);
    state.counters["objects"] = double(run->engine.scene().ObjectCount());
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame without the bot's own work: it rides and steers for the
// first 600 frames, then lets go of nothing (the finger stays held) and
// thinks no more, so the difference to BM_RunFrame is the bot's cost.
void BM_RunFrameNoBot(benchmark::State& state) {
    auto run = StartRun("/tmp/upshift_bench_nobot.db");
    if (!run) {
        state.SkipWithError("engine did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) run->engine.Frame(1.0f / 60.0f);
    run->botDrives = false;
    for (auto _ : state) run->engine.Frame(1.0f / 60.0f);
    state.counters["objects"] = double(run->engine.scene().ObjectCount());
}
BENCHMARK(BM_RunFrameNoBot)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)->ReportAggregatesOnly(true);

// The same run with its three rivals called onto the road at once: they race
// in, the autoplay bot rides into them, and their wrecks fly as bodies.
void BM_RunFrameThreeRivals(benchmark::State& state) {
    auto run = StartRun("/tmp/upshift_bench_rivals.db");
    if (!run) {
        state.SkipWithError("engine did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) run->engine.Frame(1.0f / 60.0f);
    up::BotManager* bots = up::BotManager::instance.Get();
    if (!bots || bots->botIndicators.size() != 3) {
        state.SkipWithError("the level has no three rival markers left");
        return;
    }
    for (auto& m : bots->botIndicators) m->dist = 0;  // all three come next frame
    run->engine.Frame(1.0f / 60.0f);
    int knockedBefore = bots->knockedOffCount;
    for (auto _ : state) run->engine.Frame(1.0f / 60.0f);
    state.counters["rivals"] = double(bots->transform().children().size());
    state.counters["knockedOff"] = double(bots->knockedOffCount - knockedBefore);
}
BENCHMARK(BM_RunFrameThreeRivals)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);

// The same run started on a Rainbow gate's effects: coins fly in under the
// magnet and spin and glow under coin frenzy, the lasting boost runs, and the
// level's gates stand on the road from the start.
void BM_RunFrameGatesAndMagnet(benchmark::State& state) {
    auto run = StartRun("/tmp/upshift_bench_powerups.db");
    if (!run) {
        state.SkipWithError("engine did not start");
        return;
    }
    // Boot, then the level scene's first frame places the gates.
    for (int i = 0; i < 10 && !(up::PowerupManager::instance && up::PowerupManager::instance->gatesSpawned()); ++i)
        run->engine.Frame(1.0f / 60.0f);
    up::PowerupManager* powerups = up::PowerupManager::instance.Get();
    if (!powerups || !powerups->gatesSpawned()) {
        state.SkipWithError("no powerup gates on the road");
        return;
    }
    int gates = int(run->engine.scene().FindObjectsOfType<up::Pickup>().size());
    powerups->ApplyActivation(up::PowerupType::Rainbow, 0);
    for (int i = 0; i < 600; ++i) run->engine.Frame(1.0f / 60.0f);
    for (auto _ : state) run->engine.Frame(1.0f / 60.0f);
    state.counters["gatesAtStart"] = double(gates);
    state.counters["magnet"] = up::Movement::instance && up::Movement::instance->hasMagnetPowerup ? 1 : 0;
    state.counters["objects"] = double(run->engine.scene().ObjectCount());
}
BENCHMARK(BM_RunFrameGatesAndMagnet)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)->ReportAggregatesOnly(true);

// Program start to the first built level (content, services, boot and game scene).
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto run = StartRun("/tmp/upshift_bench_start.db");
        run->engine.Frame(1.0f / 60.0f);
        run->engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(run.get());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level reload: every object of the game scene destroyed and built again.
void BM_LevelReload(benchmark::State& state) {
    auto run = StartRun("/tmp/upshift_bench_reload.db");
    for (int i = 0; i < 10; ++i) run->engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        run->engine.scene().LoadScene(1);
        run->engine.scene().EndFrame();
    }
}
BENCHMARK(BM_LevelReload)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
