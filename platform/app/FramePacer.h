// Paces a windowed loop to Application::targetFrameRate where the display's
// vsync does not, so the program sleeps out the rest of a frame instead of
// spinning a core. Frame starts keep a steady cadence; a loop that falls more
// than a frame behind starts afresh rather than rushing to catch up.
#pragma once

#include <chrono>

namespace up {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // How long to wait, from `now`, before the next frame starts at `framesPerSecond`
    // (<= 0: unpaced, no wait).
    Clock::duration Wait(Clock::time_point now, int framesPerSecond);
    // The next frame starts at once, and the cadence counts from it (after a
    // scene load: its first frame is not held back to the old cadence).
    void Restart() { next_ = {}; }

private:
    Clock::time_point next_{};  // earliest start of the coming frame; epoch = none yet
};

}  // namespace up
