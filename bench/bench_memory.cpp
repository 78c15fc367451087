// Peak resident memory of the headless game over a long autoplayed session:
// the program itself (upshift --headless --autoplay --levels N) run to its
// end for N = 10, 100 and 200 levels on a fresh save each time. A session
// that keeps what it no longer needs shows as a peak that grows with N.
// Goal: at most 35 MB and flat. Takes a few minutes (310 levels in all).
// Run: build/bench_memory (Release build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"

namespace {

void BM_HeadlessPeakOverLevels(benchmark::State& state) {
    const std::string game = UPSHIFT_BINARY_DIR "/upshift";
    const std::string save = (std::filesystem::temp_directory_path() / "upshift_bench_memory.db").string();
    for (auto _ : state) {
        for (int levels : {10, 100, 200}) {
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(save + suffix);
            upbench::ChildRun run = upbench::RunChild({game, "--headless", "--autoplay", "--seed", "7", "--levels",
                                                       std::to_string(levels), "--save", save, "--content",
                                                       UPSHIFT_SOURCE_DIR "/content"});
            if (!run.ok) {
                state.SkipWithError(("the game did not finish " + std::to_string(levels) + " levels").c_str());
                return;
            }
            state.counters["peak_MB_" + std::to_string(levels)] = run.peakMB;
            state.counters["seconds_" + std::to_string(levels)] = run.seconds;
        }
    }
}
BENCHMARK(BM_HeadlessPeakOverLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
