// The skin shop's screen as the player sees it, drawn in a window (use
// SDL_VIDEODRIVER=offscreen or xvfb-run), against the menu it opens from:
// draw calls, cameras and whole-frame time with every skin owned, so all
// twelve previews render. Run: SDL_VIDEODRIVER=offscreen build/bench_shop_render
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchGame.h"
#include "game/economy/Shop.h"
#include "platform/app/Platform.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"

namespace {

void Measure(benchmark::State& state, bool shopOpen) {
    up::Engine engine;
    up::CommandLine cl = upbench::FreshGame("/tmp/upshift_bench_shop.db", 4);
    cl.frames = 1 << 30;  // fixed 1/60 s steps
    std::string error = upbench::Start(engine, cl, upbench::GameHooks());
    if (!error.empty()) {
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
    upbench::TimeDrawnFrames(state, engine);
    engine.Stop();
}

void BM_MenuFrameDrawn(benchmark::State& state) { Measure(state, false); }
void BM_ShopFrameDrawn(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_MenuFrameDrawn)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopFrameDrawn)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
