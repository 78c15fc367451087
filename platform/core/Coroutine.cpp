/*
 * Each awaiter records in the coroutine's promise what it waits for, a time, a frame or a
 * condition, and the scene's scheduler reads that to decide when to resume it.
 */
#include "platform/core/Coroutine.h"

#include "platform/core/Time.h"

namespace up {

void WaitSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Coroutine::promise_type::Wait::Seconds;
    p.resumeAt = Time::time + double(seconds);
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Coroutine::promise_type::Wait::Frame;
    p.resumeFrame = Time::timedFrameCount + 1;
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    auto& p = h.promise();
    p.wait = Coroutine::promise_type::Wait::Until;
    p.until = condition;
}

}  // namespace up
