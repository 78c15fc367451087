// Timed sequences as C++20 coroutines, resumed by the scene's scheduler in
// scaled game time:
//     Coroutine Intro() { co_await WaitSeconds(0.4f); Show(); co_await NextFrame(); ... }
// A sequence stands still while Time::timeScale is 0 and dies with its owner.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>  // libc++ before 15 (the web build's compiler)
#endif
#include <exception>
#include <functional>
#include <utility>

namespace up {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class Coroutine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        Wait wait = Wait::None;
        double resumeAt = 0;           // scaled Time::time to resume at
        long long resumeFrame = 0;     // frame counter (of frames with time passing)
        std::function<bool()> until;   // resume when true

        Coroutine get_return_object() { return Coroutine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Coroutine() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return bool(h_); }

private:
    void Reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// Suspends for `seconds` of scaled game time.
struct WaitSeconds {
    constexpr WaitSeconds(float s) : seconds(s) {}  // a constructor, so WaitSeconds(0.4f) builds on every compiler
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the next frame in which game time passes.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until `condition` returns true (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace up
