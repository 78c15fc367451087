/*
 * Advances the shared static clocks by one capped step per call, so a 0.5 s stall moves them 0.1 s
 * at the default maximum and timeScale.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace up {

void Time::Advance(float realSeconds) {
    float dt = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    ++frameCount;
    if (deltaTime > 0) ++timedFrameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = 0;
    timeScale = 1;
    frameCount = timedFrameCount = 0;
    inFixedStep = false;
    fixedTimeCarry = 0;
}

}  // namespace up
