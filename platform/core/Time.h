// Game clocks. Scaled time stops while timeScale is 0 (an advertisement is
// showing); unscaled time always runs.
#pragma once

namespace up {

struct Time {
    static inline float deltaTime = 0;          // scaled seconds of this frame, clamped to maximumDeltaTime
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame, clamped
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;      // real seconds since start
    static inline float timeScale = 1;          // 1 normal, 0 frozen
    static inline float fixedDeltaTime = 1.0f / 60.0f;  // physics step, seconds
    static inline float maximumDeltaTime = 1.0f / 10.0f;  // longest frame step, seconds
    static inline long long frameCount = 0;     // frames since start
    static inline long long timedFrameCount = 0;  // frames in which scaled time advanced
    static inline bool inFixedStep = false;     // true while FixedUpdate runs; deltaTime is then fixedDeltaTime
    static inline double fixedTimeCarry = 0;    // scaled seconds not yet taken by a fixed step

    // Advances the clocks by one frame of `realSeconds`.
    static void Advance(float realSeconds);
    // Back to the start state (tests, program start).
    static void Reset();
};

struct Application {
    static inline int targetFrameRate = 60;  // frames a second a window without vsync is paced to; <= 0 unpaced
    static inline bool isPlaying = true;
    static inline bool quitRequested = false;
    static void Quit() { quitRequested = true; }
};

}  // namespace up
