// The one finger of the game: the primary mouse button on desktop, the first
// touch on touch screens, or injected presses (tests, the autoplay bot).
// Positions are in window pixels with the origin at the bottom-left.
//
// The window queues what happened since the last frame (QueueDown / QueueUp /
// QueueMove); Update(), called once per frame before the game's updates,
// applies the queue. At most one press or release takes effect per frame, so
// a tap that went down and up between two frames still shows one frame held.
#pragma once

#include <vector>

#include "platform/core/Types.h"

namespace up {

class Pointer {
public:
    static inline bool pressedThisFrame = false;   // went down this frame
    static inline bool held = false;               // down now (also true on the pressed frame)
    static inline bool releasedThisFrame = false;  // went up this frame
    static inline Vector2 position{0, 0};          // pixels, origin bottom-left; last known
    static inline Vector2 pressPosition{0, 0};     // where the current / last press began

    // Applies queued input; call once per frame.
    static void Update();
    // Test / bot input: a press (down = true), move or release at (x, y) pixels,
    // applied at the next Update. A down while held is a move.
    static void Inject(bool down, float x, float y);

    // Fed by the window.
    static void QueueDown(float x, float y);
    static void QueueUp(float x, float y);
    static void QueueMove(float x, float y);
    // Sets this frame's state directly, dropping anything queued (a replay
    // in place of Update). A press moves pressPosition.
    static void Set(bool pressed, bool isHeld, bool released, Vector2 at);
    // Drops a held press without a release frame (the window lost focus).
    static void Cancel();
    // Back to the start state with nothing queued (tests, scene restarts).
    static void Reset();

private:
    enum class Kind { Down, Up, Move };
    struct Event {
        Kind kind;
        Vector2 at;
    };
    static std::vector<Event>& Queue();
};

}  // namespace up
