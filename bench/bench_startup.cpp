// Exec to the first presented frames, as whole processes. Each child prints
// the steady clock's reading (CLOCK_MONOTONIC, shared with this process) just
// after the frame's swap returned, the game with --timeline, the reference
// with the same line; a figure is that reading less the moment before the
// spawn, so exec, linking, start-up and the frame are in it and the exit is not:
//   splash_present_s  the game's boot frame (the splash colour)
//   game_built_s      the game scene's objects made and awake (after the boot frame)
//   game_drawn_s      the game scene's first frame submitted (its shaders'
//                     first-use compiles are in it), before its swap
//   game_present_s    the first frame of the game scene
//   reference_present_s  the instanced reference (ReferenceScene.h) as a
//                     program of its own, this binary: the game's window and
//                     renderer, the cube scene's first frame
//   ratio_to_reference = game_present_s / reference_present_s
// and to the child's exit (wall time of the whole process):
//   splash_s          the game with --frames 1
//   game_frame_s      the game with --frames 2 (the game scene's first frame)
//   reference_s       the reference, exit included
//   exit_ratio_to_reference = game_frame_s / reference_s
//   exec_floor_s, window_floor_s  the floor: the game with --help (exec,
//                     dynamic linking, exit) and a bare window's first cleared frame
// Runs interleave, and each figure is a median. Needs a display:
// SDL_VIDEODRIVER=offscreen or xvfb-run. Run: xvfb-run -a build/bench_startup
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ReferenceScene.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/Window.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUITypes.h"

namespace {

// The window part of the floor, in this process: video start, a 540 x 960 GL
// 3.3 window, one cleared frame presented and finished, and everything closed.
double WindowFirstFrame() {
    auto t0 = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 540, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    double s = -1;
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    using FinishFn = void (*)();
    auto clearColor = c ? reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor")) : nullptr;
    auto clear = c ? reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear")) : nullptr;
    auto finish = c ? reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish")) : nullptr;
    if (clearColor && clear && finish) {
        clearColor(0.5f, 0.78f, 0.96f, 1);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        finish();
        s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (c) SDL_GL_DeleteContext(c);
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return s;
}

// Seconds from the spawn of `run` to the steady-clock reading it printed as
// "timeline <step> <seconds>"; negative when it printed none.
double StepAfterSpawn(const upbench::ChildRun& run, const std::string& step) {
    const std::string key = "timeline " + step + " ";
    size_t at = run.output.find(key);
    if (at == std::string::npos) return -1;
    double t = std::strtod(run.output.c_str() + at + key.size(), nullptr);
    return t - std::chrono::duration<double>(run.spawned.time_since_epoch()).count();
}

void BM_ExecToFirstFrame(benchmark::State& state) {
    const std::string game = UPSHIFT_BINARY_DIR "/upshift";
    const std::string save = "/tmp/upshift_bench_startup.db";
    std::vector<double> splashS, gameS, referenceS, floorS, windowS, splashPresentS, gamePresentS, referencePresentS;
    std::vector<double> gameBuiltS, gameDrawnS;
    auto fresh = [&save] {
        for (const char* f : {"", "-wal", "-shm"}) std::filesystem::remove(save + f);
    };
    for (auto _ : state) {
        fresh();
        upbench::ChildRun splash = upbench::RunChild({game, "--seed", "7", "--save", save, "--frames", "1"});
        fresh();
        upbench::ChildRun first =
            upbench::RunChild({game, "--seed", "7", "--save", save, "--frames", "2", "--timeline"}, true);
        upbench::ChildRun reference = upbench::RunChild({"/proc/self/exe", "--reference-first-frame"}, true);
        upbench::ChildRun exec = upbench::RunChild({game, "--help"});
        double w = WindowFirstFrame();
        if (!splash.ok || !first.ok || !reference.ok || !exec.ok || w < 0) {
            state.SkipWithError("the game did not start and present a frame (no display?)");
            return;
        }
        double splashShown = StepAfterSpawn(first, "scene-0-presented");
        double gameShown = StepAfterSpawn(first, "scene-1-presented");
        double referenceShown = StepAfterSpawn(reference, "presented");
        double gameBuilt = StepAfterSpawn(first, "scene-1-built");
        double gameDrawn = StepAfterSpawn(first, "scene-1-drawn");
        if (splashShown < 0 || gameShown < 0 || referenceShown < 0 || gameBuilt < 0 || gameDrawn < 0) {
            state.SkipWithError("a child did not say when it presented its frames (--timeline)");
            return;
        }
        splashPresentS.push_back(splashShown);
        gamePresentS.push_back(gameShown);
        gameBuiltS.push_back(gameBuilt);
        gameDrawnS.push_back(gameDrawn);
        referencePresentS.push_back(referenceShown);
        splashS.push_back(splash.seconds);
        gameS.push_back(first.seconds);
        referenceS.push_back(reference.seconds);
        floorS.push_back(exec.seconds);
        windowS.push_back(w);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["splash_s"] = median(splashS);
    state.counters["game_frame_s"] = median(gameS);
    state.counters["reference_s"] = median(referenceS);
    state.counters["exec_floor_s"] = median(floorS);
    state.counters["window_floor_s"] = median(windowS);
    state.counters["exit_ratio_to_reference"] = median(gameS) / median(referenceS);
    state.counters["splash_present_s"] = median(splashPresentS);
    state.counters["game_built_s"] = median(gameBuiltS);
    state.counters["game_drawn_s"] = median(gameDrawnS);
    state.counters["game_present_s"] = median(gamePresentS);
    state.counters["reference_present_s"] = median(referencePresentS);
    state.counters["ratio_to_reference"] = median(gamePresentS) / median(referencePresentS);
}
BENCHMARK(BM_ExecToFirstFrame)->Iterations(7)->Unit(benchmark::kMillisecond);

// The reference's first frame as a program: the game's window and renderer,
// the cube scene built and drawn once, presented (said on standard output as
// the game's --timeline says it), everything closed.
int ReferenceFirstFrame() {
    up::RegisterRenderTypes();
    up::RegisterUITypes();
    up::RegisterAnimationTypes();
    up::ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
    up::Window window;
    std::string error;
    if (!window.Create(up::WindowOptions{}, error) || !up::Renderer::Init(window, error)) return 1;
    {
        auto scene = up::bench::BuildReferenceScene(up::bench::ReferenceKind::Cubes);
        up::bench::DrawReferenceFrame(*scene, [&window] {
            window.Swap();
            std::printf("timeline presented %.6f\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            std::fflush(stdout);
        });
    }
    up::Renderer::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--reference-first-frame") == 0) return ReferenceFirstFrame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
