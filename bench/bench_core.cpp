// Per-frame overhead of the engine core: the lifecycle passes over many live
// objects, reference look-ups, and creating/destroying objects every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/app/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

struct Spinner : up::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * up::Time::deltaTime; }
};

void Frame(up::Scene& s) { up::StepFrame(s, 1.0f / 60.0f); }

// 5,000 live objects, each with a Transform and one updating component, in
// 50 parents of 100 children; one frame of every pass.
void BM_FrameWithLiveObjects(benchmark::State& state) {
    up::Time::Reset();
    up::Scene scene;
    up::Scene::SetCurrent(&scene);
    int n = int(state.range(0));
    for (int p = 0; p < n / 100; ++p) {
        up::GameObject* parent = scene.CreateGameObject("parent");
        for (int c = 0; c < 100; ++c) scene.CreateGameObject("child", &parent->transform())->AddComponent<Spinner>();
    }
    Frame(scene);
    for (auto _ : state) Frame(scene);
    state.counters["objects"] = double(scene.ObjectCount());
}
BENCHMARK(BM_FrameWithLiveObjects)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same frame while 20 objects are created and 20 destroyed in it.
void BM_FrameWithChurn(benchmark::State& state) {
    up::Time::Reset();
    up::Scene scene;
    up::Scene::SetCurrent(&scene);
    std::vector<up::Ref<up::GameObject>> live;
    for (int i = 0; i < 5000; ++i) live.emplace_back(scene.CreateGameObject("o"));
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            if (up::GameObject* go = live[next % live.size()].Get()) scene.Destroy(go);
            live[next % live.size()] = up::Ref<up::GameObject>(scene.CreateGameObject("n"));
            ++next;
        }
        Frame(scene);
    }
}
BENCHMARK(BM_FrameWithChurn)->Unit(benchmark::kMicrosecond);

// Resolving a Ref (the generational look-up every cross-frame reference pays).
void BM_RefGet(benchmark::State& state) {
    up::Scene scene;
    up::Scene::SetCurrent(&scene);
    std::vector<up::Ref<up::GameObject>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(scene.CreateGameObject("o"));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(refs[i++ % refs.size()].Get());
}
BENCHMARK(BM_RefGet);

}  // namespace

BENCHMARK_MAIN();
