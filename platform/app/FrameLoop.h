// One frame of the engine in its fixed order. The program, the benchmarks and
// every test fixture step frames through StepFrame, so that a test sees the
// same order, fixed-step count and clocks as a player:
//   1. input: the pointer's queued events, the caller's afterInput (the ad
//      overlay takes its presses there), interface pointer events; then the
//      clocks advance by the frame
//   2. fixed steps for the accumulated scaled time (at most maxFixedSteps;
//      a longer backlog is dropped): FixedUpdate with deltaTime equal to
//      fixedDeltaTime, then the physics step (body sync, step, write-back,
//      trigger callbacks)
//   3. Start and Update   4. due delayed calls and timed sequences
//   5. animators and their events   6. LateUpdate
//   7. the caller's render (null headless; skinned meshes are skinned as the
//      cameras draw them)   8. end of frame: destroy what
//      was marked, load a requested scene
#pragma once

#include <functional>

namespace up {

class Scene;

struct FrameOptions {
    bool pointerEvents = true;  // true: interface pointer enter/exit/click run in step 1
    int maxFixedSteps = 8;      // fixed steps per frame before the backlog is dropped
    // Step 1's pointer read; empty = Pointer::Update(). A recording reads and
    // keeps it, a replay sets it from the file.
    std::function<void()> readInput;
    // Step 1, after the pointer is read and before the interface sees it;
    // gets the frame's real seconds.
    std::function<void(float frameSeconds)> afterInput;
    // Step 7: draws the scene, the interface and anything on top. Null headless.
    std::function<void(Scene&)> render;
};

// Steps `scene` by one frame of `frameSeconds` real seconds (clamped to
// Time::maximumDeltaTime, scaled by Time::timeScale).
void StepFrame(Scene& scene, float frameSeconds, const FrameOptions& options = {});

}  // namespace up
