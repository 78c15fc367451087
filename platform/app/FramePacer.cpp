/*
 * Keeps frame starts one period apart by remembering the earliest start of the coming frame.
 */
#include "platform/app/FramePacer.h"

namespace up {

FramePacer::Clock::duration FramePacer::Wait(Clock::time_point now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        next_ = {};
        return Clock::duration::zero();
    }
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    if (next_ == Clock::time_point{} || now > next_ + period) next_ = now;  // first frame, or far behind
    // At 50 frames per second, a call 5 ms after the last start waits 15 ms.
    Clock::time_point start = now < next_ ? next_ : now;
    next_ = start + period;
    return start - now;
}

}  // namespace up
