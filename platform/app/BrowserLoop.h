// The program's loop inside a web page: the browser calls one frame per
// display refresh (a page may not block), the save file is copied to the
// browser's persistent storage after each committed write, and the page (and
// its tests) can read the game's state, its buttons and its frame times and
// step frames through exported functions: upshift_state(), upshift_buttons(),
// upshift_frame_times() and upshift_step(n).
#pragma once

#include <memory>

namespace up {

class Engine;
struct GameHooks;

class BrowserLoop {
public:
    // In a web build, hands the started engine to the browser's frame loop and
    // returns true (main then returns; the page keeps running). Elsewhere
    // returns false and leaves `engine` to the caller's own loop.
    static bool Run(std::unique_ptr<Engine>& engine, const GameHooks& hooks);
};

}  // namespace up
