// The program: command line, content, saved state and services, then the
// frame loop in a window or headless.
#pragma once

#include <functional>
#include <string>

#include "platform/app/CommandLine.h"

namespace up {

class Scene;

// What the game plugs into the program.
struct GameHooks {
    std::function<void()> registerTypes;                 // RegisterType<...> for every game component
    // Once the services are ready, before content loads; false with a one-line `error`
    // refuses the run (a flag value the game does not know: exit code 2).
    std::function<bool(const CommandLine&, std::string& error)> onStart;
    std::function<void()> beforeFrame;                   // e.g. the autoplay bot, before input is read
    std::function<std::string()> summary;                // extra text of the headless summary line
    std::string defaultContentDir;
};

class App {
public:
    // Runs the whole program; returns the process exit code.
    static int Main(int argc, const char* const* argv, const GameHooks& hooks);
};

}  // namespace up
