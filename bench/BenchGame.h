// Set-up shared by the benchmarks that run the whole game: a seeded run of the
// game's content on a fresh save, started with logging off, and the timing of
// drawn frames.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace upbench {

// The command line of a seeded run of the game's content with its save at
// `save`. The save and its journal are removed first: every run starts fresh,
// and a journal left by an earlier run without its database would make the
// save unusable.
inline up::CommandLine FreshGame(const std::string& save, uint32_t seed) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(save + suffix);
    up::CommandLine cl;
    cl.seedGiven = true;
    cl.seed = seed;
    cl.savePath = save;
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content";
    return cl;
}

// Hooks that register the game's types and call `beforeFrame` (when given)
// before every frame, e.g. to let the autoplay bot drive.
inline up::GameHooks GameHooks(std::function<void()> beforeFrame = {}) {
    up::GameHooks hooks;
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    hooks.beforeFrame = std::move(beforeFrame);
    return hooks;
}

// Starts `engine` with logging off. Empty on success, else why it did not start.
inline std::string Start(up::Engine& engine, const up::CommandLine& cl, const up::GameHooks& hooks) {
    std::string error;
    int code = 0;
    up::Log::SetQuiet(true);
    if (engine.Start(cl, hooks, "bench", error, code)) return {};
    return error.empty() ? "engine did not start" : error;
}

// Times one drawn frame of `engine` per iteration of `state` and reports the
// median frame (median_ms) and the most draw calls, triangles and cameras one
// frame had (max_draw_calls, max_triangles, cameras).
inline void TimeDrawnFrames(benchmark::State& state, up::Engine& engine) {
    std::vector<double> ms;
    up::RenderStats most;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        const up::RenderStats& s = up::Renderer::lastFrameStats();
        most.drawCalls = std::max(most.drawCalls, s.drawCalls);
        most.triangles = std::max(most.triangles, s.triangles);
        most.cameras = std::max(most.cameras, s.cameras);
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_draw_calls"] = most.drawCalls;
    state.counters["max_triangles"] = most.triangles;
    state.counters["cameras"] = most.cameras;
}

}  // namespace upbench
