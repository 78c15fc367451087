// Size of a recording per minute of play: a headless autoplay run (menu,
// riding, steering, shop, end screens) recorded for a few minutes of game
// time. Run: build/bench_recording (Release build).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchGame.h"
#include "game/autoplay/AutoPlayer.h"
#include "platform/core/Scene.h"

namespace {

// Records `minutes` of autoplay at 60 frames a second; the file's bytes, or -1.
long long RecordMinutes(int minutes, const std::string& save, const std::string& file) {
    up::AutoPlayer bot;
    up::CommandLine cl = upbench::FreshGame(save, 11);
    cl.headless = true;
    cl.autoplay = true;
    cl.recordPath = file;
    cl.flags = {"--headless", "--autoplay", "--seed", "11", "--save", save};
    {
        up::Engine engine;
        std::string error = upbench::Start(engine, cl, upbench::GameHooks([&bot] { bot.Tick(up::Scene::Current()); }));
        if (!error.empty()) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            return -1;
        }
        for (int i = 0; i < minutes * 3600; ++i) engine.Frame(1.0f / 60.0f);
        engine.Stop();
    }
    return (long long)std::filesystem::file_size(file);
}

void BM_RecordingSizePerMinute(benchmark::State& state) {
    int minutes = int(state.range(0));
    long long bytes = 0;
    for (auto _ : state) bytes = RecordMinutes(minutes, "/tmp/upshift_bench_recording.db", "/tmp/upshift_bench.rec");
    if (bytes < 0) {
        state.SkipWithError("engine did not start");
        return;
    }
    state.counters["bytesPerMinute"] = double(bytes) / minutes;
}
BENCHMARK(BM_RecordingSizePerMinute)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
