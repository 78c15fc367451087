// Everything one run of the game needs, set up in order and torn down in
// reverse: saved state, outside services, the audio device, content, the
// window and renderer (unless headless), and the scene. The program's loop,
// the benchmarks and end-to-end tests all drive the game through it.
#pragma once

#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/app/CommandLine.h"

namespace up {

class SaveDatabase;
class Scene;
class Window;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Sets up the run described by `cl`; false with a one-line `error` and the
    // program's exit code in `exitCode` when something can't be had.
    bool Start(const CommandLine& cl, const GameHooks& hooks, const char* argv0, std::string& error, int& exitCode);
    // One frame of `seconds` (input, fixed steps, updates, waits, animators,
    // late updates, drawing, end of frame). Returns false when the run should end.
    // `draw` false skips drawing and presenting (tools that step many frames at once).
    bool Frame(float seconds, bool draw = true);
    // The frame time the loop should use now: fixed 1/60 s for reproducible
    // runs, else the real time since the last call. In a window without
    // vsync (and without --uncapped) it first sleeps out the rest of the
    // frame at Application::targetFrameRate; headless runs are never paced.
    float NextFrameSeconds();
    // Quit hooks, teardown of objects while GL is still there.
    void Stop();
    // After Stop, for a program that ends right away: the save (each write
    // already committed) and the recording are closed, and the analytics,
    // notifications and store let go of them. The window, the driver and the
    // content are left for the process's end to free at once.
    void CloseFiles();
    // Loads the content folder again into a fresh store beside the running
    // content. When all of it loads, the game restarts on it and this returns
    // true: quit hooks run (the game saves there), every object goes, the
    // boot scene loads; the save is the same. When it is broken, false with
    // the loader's one-line `error`, which is also logged and shown; the
    // running game and its content stay as they were. F5 in the window and
    // --watch call it between frames (after an ad that shows has closed).
    // Refused (false) while recording or replaying.
    bool ReloadContent(std::string* error = nullptr);

    Scene& scene();
    Window* window();  // null when headless
    SaveDatabase* save();
    long long frame() const;
    double contentLoadMs() const;  // wall milliseconds of the last load of the content (a reload's after one)
    const CommandLine& commandLine() const;  // the run's flags; a replay's are the recorded ones

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace up
