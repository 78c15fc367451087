/*
 * Implements wrapping, rounding, integer conversion, stepping and damped following. PingPong and
 * DeltaAngle build on Repeat, and the integer forms round as floats before ToIntSaturated converts
 * them. No state is kept here: SmoothDamp carries its motion in the caller's velocity, which must
 * be handed back on the next step.
 */
#include "platform/core/Mathf.h"

namespace up::Mathf {

float Repeat(float t, float length) {
    // Written as a negation so that a NaN length also gives 0.
    if (!(length > 0.0f)) return 0.0f;
    // The clamp guards against t - floor(..) * length landing a rounding step outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 after wrapping at 6 and gives 3 - |4 - 3| = 2, on the way down.
    return length - std::fabs(t - length);
}

float Round(float x) {
    if (!std::isfinite(x)) return x;
    float lower = std::floor(x);
    float frac = x - lower;  // exact: x and floor(x) lie less than 1 apart
    if (frac > 0.5f) return lower + 1.0f;
    if (frac < 0.5f) return lower;
    // Only exact halves get here. For -2.5, lower is -3, which is odd, so the result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int ToIntSaturated(float x) {
    // Converting NaN or an out-of-range float to int is undefined behaviour, so those cases are
    // settled before the cast.
    if (std::isnan(x)) return 0;
    if (x >= 2147483520.0f) return std::numeric_limits<int>::max();  // largest float below 2^31
    if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

int RoundToInt(float x) { return ToIntSaturated(Round(x)); }
int FloorToInt(float x) { return ToIntSaturated(std::floor(x)); }
int CeilToInt(float x) { return ToIntSaturated(std::ceil(x)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    // The zero test prevents a division by zero when maxDistance is negative.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tiny floor keeps the strict comparison true for two zeros, where the scaled tolerance is
    // 0.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring solved in closed form per step; exp(-x) is replaced by
    // 1 / (1 + x + 0.48x^2 + 0.235x^3), within 0.2 % while a step is under half smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    // Without elapsed time velocity is left as it was, and the division by deltaTime further down
    // is never reached.
    if (!(deltaTime > 0.0f)) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance is what limits the speed. With maxSpeed 2 and smoothTime 0.5, going
    // from 0 to 10 gives change = -1, so this step aims at 1.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never step past the real target: land on it and stop.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (!(deltaTime > 0.0f)) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float len = glm::length(change);
    // Scales the whole vector, so the cap keeps the direction, which clamping each axis would not.
    if (len > maxChange) change = change / len * maxChange;
    Vector3 clampedTarget = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Overshoot test along the approach direction, as in the scalar form.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

}  // namespace up::Mathf
