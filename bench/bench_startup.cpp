// Exec to the first presented frame, as whole processes: the game started
// with --frames 1 (it exits right after presenting its first frame) against
// the floor of this machine: the same binary with --help (exec, dynamic
// linking and exit, no window) plus a bare window's first cleared frame. Runs interleave, and each figure is a median
// of wall times. Needs a display: SDL_VIDEODRIVER=offscreen or xvfb-run.
// Run: SDL_VIDEODRIVER=offscreen build/bench_startup
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Wall seconds from spawning `args` to its exit; negative when it failed.
double RunOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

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

void BM_ExecToFirstFrame(benchmark::State& state) {
    const std::string game = UPSHIFT_BINARY_DIR "/upshift";
    const std::string save = "/tmp/upshift_bench_startup.db";
    std::vector<double> gameS, floorS, windowS;
    for (auto _ : state) {
        for (const char* f : {"", "-wal", "-shm"}) std::filesystem::remove(save + f);
        double g = RunOnce({game, "--seed", "7", "--save", save, "--frames", "1"});
        double f = RunOnce({game, "--help"});
        double w = WindowFirstFrame();
        if (g < 0 || f < 0 || w < 0) {
            state.SkipWithError("the game did not start and present a frame (no display?)");
            return;
        }
        gameS.push_back(g);
        floorS.push_back(f);
        windowS.push_back(w);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["game_s"] = median(gameS);
    state.counters["exec_floor_s"] = median(floorS);
    state.counters["window_floor_s"] = median(windowS);
    // The reference's first frame: exec and exit plus a window's first frame.
    state.counters["ratio_to_floor"] = median(gameS) / (median(floorS) + median(windowS));
}
BENCHMARK(BM_ExecToFirstFrame)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
