// The skin shop's screen as the player sees it, drawn in a window (use
// SDL_VIDEODRIVER=offscreen or xvfb-run), against the menu it opens from:
// draw calls, cameras and whole-frame time with every skin owned, so all
// twelve previews render. Run: SDL_VIDEODRIVER=offscreen build/bench_shop_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "game/GameTypes.h"
#include "game/economy/Shop.h"
#include "platform/app/Engine.h"
#include "platform/app/Platform.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/storage/KeyValueStore.h"

namespace {

void Measure(benchmark::State& state, bool shopOpen) {
    std::filesystem::remove("/tmp/upshift_bench_shop.db");
    up::Engine engine;
    up::CommandLine cl;
    cl.seedGiven = true;
    cl.seed = 4;
    cl.savePath = "/tmp/upshift_bench_shop.db";
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content";
    cl.frames = 1 << 30;  // fixed 1/60 s steps
    up::GameHooks hooks;
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    std::string error;
    int code = 0;
    up::Log::SetQuiet(true);
    if (!engine.Start(cl, hooks, "bench", error, code)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past the tutorial, into the menu of a fresh level.
    engine.Frame(1.0f / 60.0f);
    up::Platform::store->SetString("OnboardingShown", "True");
    up::Scene::Current().LoadScene(1);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);
    up::Shop* shop = up::Shop::instance.Get();
    if (!shop) {
        state.SkipWithError("no skin shop in the scene");
        return;
    }
    if (!getenv("NOSKINS")) for (size_t i = 1; i < shop->shopItems.size(); ++i) shop->UnlockAtIndex(int(i));
    if (shopOpen) shop->ShopOpen();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    std::vector<double> ms;
    int maxDraws = 0, cameras = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        maxDraws = std::max(maxDraws, up::Renderer::lastFrameStats().drawCalls);
        cameras = std::max(cameras, up::Renderer::lastFrameStats().cameras);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_draw_calls"] = maxDraws;
    state.counters["cameras"] = cameras;
    engine.Stop();
}

void BM_MenuFrameDrawn(benchmark::State& state) { Measure(state, false); }
void BM_ShopFrameDrawn(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_MenuFrameDrawn)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopFrameDrawn)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
