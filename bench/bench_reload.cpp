// Content hot reload: the whole content folder loaded again into a fresh
// store, the scene ended (quit hooks, every object) and restarted on it, up
// to the first frame of the game scene (the boot scene loads it at the end
// of its first frame). Measured on a copy of the game's content, before
// each reload (change:)
//   0 one tuning file edited (the coin template): what a designer's save
//     costs; sprites and clips whose files are unchanged are taken over
//   1 every file's modification time moved, its bytes the same (a checkout,
//     a generator run again): unchanged bytes are still taken over
//   2 every sprite and sound file's bytes changed: nothing is taken over,
//     the cost of a first load plus the restart
// each headless and, when a window opens (SDL_VIDEODRIVER=offscreen or
// xvfb-run), drawn, where the first frame also uploads the new meshes and
// textures. Figures are medians of the repetitions; memGrowthMB is the
// resident memory gained from the first reload of a run to its last (old
// content that is not freed would show there).
// Run: SDL_VIDEODRIVER=offscreen build/bench_reload
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "game/GameTypes.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

namespace fs = std::filesystem;

// A copy of the game's content (without the engine demo) in the temp folder.
const fs::path& ContentCopy() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("upshift-bench-reload-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "content");
        for (const auto& e : fs::directory_iterator(UPSHIFT_SOURCE_DIR "/content"))
            if (e.path().filename() != "demo")
                fs::copy(e.path(), d / "content" / e.path().filename(), fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

// Resident memory of this process, megabytes.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Touch(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now()); }

void TouchAll() {
    for (const auto& e : fs::recursive_directory_iterator(ContentCopy() / "content"))
        if (e.is_regular_file()) Touch(e.path());
}

// A space after every sprite's JSON, the last sample byte of every sound flipped.
void ChangeCostlyFiles() {
    for (const auto& e : fs::directory_iterator(ContentCopy() / "content/sprites"))
        std::ofstream(e.path(), std::ios::app) << ' ';
    for (const auto& e : fs::directory_iterator(ContentCopy() / "content/audio")) {
        std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(-1, std::ios::end);
        char last = char(f.get());
        f.seekp(-1, std::ios::end);
        f.put(char(last ^ 1));
    }
}

void BM_ContentReload(benchmark::State& state) {
    bool drawn = state.range(0) != 0;
    int change = int(state.range(1));
    up::CommandLine cl;
    cl.headless = !drawn;
    cl.uncapped = true;
    cl.seedGiven = true;
    cl.seed = 4;
    cl.contentDir = (ContentCopy() / "content").string();
    cl.savePath = (ContentCopy() / "save.db").string();
    up::GameHooks hooks;
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    auto engine = std::make_unique<up::Engine>();
    std::string error;
    int code = 0;
    if (!engine->Start(cl, hooks, "bench", error, code)) {
        state.SkipWithError(("engine did not start: " + error).c_str());
        return;
    }
    up::Log::SetQuiet(true);
    for (int i = 0; i < 30; ++i) engine->Frame(1.0f / 60.0f, drawn);
    fs::path coin = ContentCopy() / "content/prefabs/CoinPrefab.json";
    double loadMs = 0, firstMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (change == 0) Touch(coin);
        else if (change == 1) TouchAll();
        else ChangeCostlyFiles();
        state.ResumeTiming();
        if (!engine->ReloadContent(&error)) {
            state.SkipWithError(("reload failed: " + error).c_str());
            break;
        }
        while (engine->scene().activeSceneIndex() != 1) engine->Frame(1.0f / 60.0f, drawn);
        state.PauseTiming();
        loadMs += engine->contentLoadMs();
        if (firstMB == 0) firstMB = ResidentMB();
        for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60.0f, drawn);  // a few frames of play between saves
        state.ResumeTiming();
    }
    state.counters["contentLoadMs"] = loadMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["memGrowthMB"] = ResidentMB() - firstMB;  // after the first reload: old content must be freed
    engine->Stop();
}
BENCHMARK(BM_ContentReload)
    ->ArgNames({"drawn", "change"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
