// The drawn run frame against this machine's floor (ReferenceScene.h), in
// one process and one window. Needs a display: xvfb-run -a, or
// SDL_VIDEODRIVER=offscreen.
//   BM_DrawnFrame/0 (GL 3.3), /1 (GLES 3.0): blocks of 30 frames each of
//     game   the autoplay bot's run while the road moves: the whole frame
//            (update, draw, present, finished)
//     clear  a cleared, presented frame
//     cubes  the instanced reference: 2,000 lit cubes and a line of text
//   interleaved over 9 rounds. *_ms are medians of the rounds' block
//   medians; ratio_cubes and ratio_clear are medians of the rounds' game /
//   reference. game_cpu_ms and cubes_cpu_ms: medians of the calling
//   thread's CPU time per frame (software GL shades vertices and bins
//   triangles there before its raster threads start). Figures that do not
//   depend on the machine's load: draw calls, triangles, overdraw (average
//   shaded fragments per pixel, one counted frame of each per round) and
//   game_ui_px (pixels the interface's triangles cover, overlaps counted
//   each time).
//   BM_PeakMemory/0, /1: peak resident memory of the game's drawn run (the
//     program itself, 900 frames with the bot: menu into the run) and of the
//     cube reference drawn for as many frames, each a child process of this
//     one, interleaved, median of 3.
// Run: xvfb-run -a build/bench_drawn_frame
// On 2 cores: taskset -c 0,1 env LP_NUM_THREADS=2 xvfb-run -a build/bench_drawn_frame
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "ChildProcess.h"
#include "ReferenceScene.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/world/World.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/Window.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUITypes.h"

namespace {

using up::bench::ReferenceKind;

constexpr int kRounds = 9, kBlock = 30;
const char* const kSave = "/tmp/upshift_bench_drawn.db";

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Finish() {
    static auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (finish) finish();
}

// CPU milliseconds this thread has used so far.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Milliseconds of `frame`, finished on the GPU; `cpuMs` gets the calling
// thread's CPU time in it (update, render preparation and the driver's work
// on this thread, which software GL does before it rasterises).
double Timed(const std::function<void()>& frame, double& cpuMs) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ThreadCpuMs();
    frame();
    Finish();
    cpuMs = ThreadCpuMs() - c0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The overdraw of one frame drawn with the counting view on.
double Counted(const std::function<void()>& frame) {
    up::Renderer::SetOverdrawView(true);
    frame();
    up::Renderer::SetOverdrawView(false);
    return up::Renderer::lastFrameStats().overdraw;
}

struct Series {
    std::vector<double> blockMs, blockCpuMs, overdraw, drawCalls, triangles, uiPixels;
    std::vector<double> frameMs, cpuMs;  // of the current block
    void Time(const std::function<void()>& frame) {
        double cpu = 0;
        frameMs.push_back(Timed(frame, cpu));
        cpuMs.push_back(cpu);
    }
    void EndBlock() {
        blockMs.push_back(Median(frameMs));
        blockCpuMs.push_back(Median(cpuMs));
        frameMs.clear();
        cpuMs.clear();
    }
    void Count() {
        drawCalls.push_back(up::Renderer::lastFrameStats().drawCalls);
        triangles.push_back(up::Renderer::lastFrameStats().triangles);
        uiPixels.push_back(up::Renderer::lastFrameStats().uiPixels);
    }
};

void BM_DrawnFrame(benchmark::State& state) {
    up::Engine engine;
    up::AutoPlayer bot;
    up::CommandLine cl = upbench::FreshGame(kSave, 4);
    cl.ads = "never";  // no test-ad overlay over the run
    cl.gles = state.range(0) != 0;
    cl.frames = 1 << 30;  // fixed 1/60 s steps
    std::string error = upbench::Start(engine, cl, upbench::GameHooks([&bot] { bot.Tick(up::Scene::Current()); }));
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    up::Window& window = *engine.window();
    auto moving = [] { return up::World::instance && up::World::instance->isMoving; };
    auto gameFrame = [&engine] { engine.Frame(1.0f / 60.0f); };
    // The next frame of the run proper: frames of the menu, the finish and
    // the end screens between levels are stepped through, not measured.
    auto untilMoving = [&] {
        for (int i = 0; i < 3000 && !moving(); ++i) gameFrame();
        return moving();
    };
    if (!untilMoving()) {
        state.SkipWithError("the bot did not start a run");
        return;
    }
    for (int i = 0; i < 60; ++i) gameFrame();

    Series game, clear, cubes;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kBlock; ++i) {
                if (!untilMoving()) break;
                game.Time(gameFrame);
                game.Count();
            }
            if (untilMoving()) game.overdraw.push_back(Counted(gameFrame));
            game.EndBlock();

            for (auto* series : {&clear, &cubes}) {
                auto scene = up::bench::BuildReferenceScene(series == &clear ? ReferenceKind::Clear : ReferenceKind::Cubes);
                auto refFrame = [&] { up::bench::DrawReferenceFrame(*scene, [&window] { window.Swap(); }); };
                refFrame();  // uploads
                for (int i = 0; i < kBlock; ++i) {
                    series->Time(refFrame);
                    series->Count();
                }
                series->overdraw.push_back(Counted(refFrame));
                series->EndBlock();
            }
        }
    }
    std::vector<double> toCubes, toClear;
    for (size_t i = 0; i < game.blockMs.size(); ++i) {
        toCubes.push_back(game.blockMs[i] / cubes.blockMs[i]);
        toClear.push_back(game.blockMs[i] / clear.blockMs[i]);
    }
    state.counters["game_ms"] = Median(game.blockMs);
    state.counters["cubes_ms"] = Median(cubes.blockMs);
    state.counters["clear_ms"] = Median(clear.blockMs);
    state.counters["game_cpu_ms"] = Median(game.blockCpuMs);
    state.counters["cubes_cpu_ms"] = Median(cubes.blockCpuMs);
    state.counters["ratio_cubes"] = Median(toCubes);
    state.counters["ratio_clear"] = Median(toClear);
    state.counters["game_draws"] = Median(game.drawCalls);
    state.counters["game_draws_max"] = *std::max_element(game.drawCalls.begin(), game.drawCalls.end());
    state.counters["game_tris"] = Median(game.triangles);
    state.counters["game_ui_px"] = Median(game.uiPixels);
    state.counters["cubes_draws"] = Median(cubes.drawCalls);
    state.counters["cubes_tris"] = Median(cubes.triangles);
    state.counters["game_overdraw"] = Median(game.overdraw);
    state.counters["cubes_overdraw"] = Median(cubes.overdraw);
    engine.Stop();
}
BENCHMARK(BM_DrawnFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kMemoryFrames = 900;

// Peak resident memory in MB of the program run by `args`, started from a
// fresh small process of this binary (--peak-of) so that this one's size
// does not count; 0 when it failed.
double PeakOf(const std::vector<std::string>& args) {
    std::vector<std::string> via = {"/proc/self/exe", "--peak-of"};
    via.insert(via.end(), args.begin(), args.end());
    upbench::ChildRun run = upbench::RunChild(via, true);
    return run.ok ? std::atof(run.output.c_str()) : 0;
}

void BM_PeakMemory(benchmark::State& state) {
    const bool gles = state.range(0) != 0;
    std::vector<double> game, reference;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(std::string(kSave) + suffix);
            std::vector<std::string> g = {UPSHIFT_BINARY_DIR "/upshift", "--seed", "4", "--autoplay", "--ads", "never",
                                          "--uncapped", "--save", kSave, "--frames", std::to_string(kMemoryFrames)};
            std::vector<std::string> r = {"/proc/self/exe", "--reference-child", std::to_string(kMemoryFrames)};
            if (gles) {
                g.push_back("--gles");
                r.push_back("--gles");
            }
            double gm = PeakOf(g), rm = PeakOf(r);
            if (gm <= 0 || rm <= 0) {
                state.SkipWithError("a child run failed (no display?)");
                return;
            }
            game.push_back(gm);
            reference.push_back(rm);
        }
    }
    state.counters["game_MB"] = Median(game);
    state.counters["cubes_MB"] = Median(reference);
    state.counters["ratio"] = Median(game) / Median(reference);
}
BENCHMARK(BM_PeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference as a program of its own: the game's window, the cube scene
// drawn `frames` times, the last one saved to `screenshot` when given (with
// `overdraw`, as the overdraw view, its average printed). Exit code 0 when it drew.
int ReferenceChild(int frames, bool gles, const std::string& screenshot, bool overdraw) {
    up::RegisterRenderTypes();
    up::RegisterUITypes();
    up::RegisterAnimationTypes();
    up::ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
    up::Window window;
    up::WindowOptions wo;
    wo.gles = gles;
    std::string error;
    if (!window.Create(wo, error) || !up::Renderer::Init(window, error)) {
        std::fprintf(stderr, "reference: %s\n", error.c_str());
        return 1;
    }
    {
        auto scene = up::bench::BuildReferenceScene(ReferenceKind::Cubes);
        for (int i = 0; i < frames; ++i) {
            window.PollEvents();
            bool last = i == frames - 1;
            if (last && !screenshot.empty()) window.RequestScreenshot(screenshot);
            up::Renderer::SetOverdrawView(last && overdraw);
            up::bench::DrawReferenceFrame(*scene, [&window] { window.Swap(); });
        }
        if (overdraw) std::printf("overdraw %.3f\n", up::Renderer::lastFrameStats().overdraw);
        Finish();
    }
    up::Renderer::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // --peak-of PROGRAM ARGS...: runs it, prints its peak resident MB
    if (argc >= 3 && std::strcmp(argv[1], "--peak-of") == 0) {
        upbench::ChildRun run = upbench::RunChild(std::vector<std::string>(argv + 2, argv + argc));
        std::printf("%.3f\n", run.peakMB);
        return run.ok ? 0 : 1;
    }
    // --reference-child FRAMES [--gles] [--screenshot PATH] [--overdraw]
    if (argc >= 3 && std::strcmp(argv[1], "--reference-child") == 0) {
        bool gles = false, overdraw = false;
        std::string screenshot;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--gles") == 0) gles = true;
            if (std::strcmp(argv[i], "--overdraw") == 0) overdraw = true;
            if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
        }
        return ReferenceChild(std::max(1, std::atoi(argv[2])), gles, screenshot, overdraw);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
