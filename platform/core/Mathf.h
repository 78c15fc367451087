// Scalar helpers with the exact semantics the game's formulas rely on:
// clamped interpolation, half-to-even rounding, triangle waves, damped follow.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace up::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The type follows `v`, so Clamp(speed, 0, 1) clamps a float and Clamp(index, 0, n) an int.
template <typename T>
constexpr T Clamp(T v, std::type_identity_t<T> lo, std::type_identity_t<T> hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// a + (b - a) * t with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// (v - a) / (b - a) clamped to 0..1; 0 for an empty range (a == b).
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

// +1 for x >= 0 (including +0 and -0), -1 otherwise.
inline float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// t wrapped into 0..length: t - floor(t / length) * length (length itself only when
// rounding lands there, e.g. for t a hair below 0); 0 when length <= 0.
float Repeat(float t, float length);
// Triangle wave 0 -> length -> 0, each leg lasting `length`.
float PingPong(float t, float length);

// Nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float Round(float x);
// Integer forms saturate at the int range; NaN gives 0.
int RoundToInt(float x);
int FloorToInt(float x);
int CeilToInt(float x);
// Truncation toward zero, saturating at the int range; NaN gives 0.
int ToIntSaturated(float x);

// Steps `current` toward `target` by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);

// True when a and b differ by less than a millionth of the larger magnitude
// (or by a few denormals near zero).
bool Approximately(float a, float b);

// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

// Critically damped follow of `target`: reaches it in about `smoothTime` seconds
// without overshoot. `velocity` (units/s) is state the caller keeps between frames;
// `maxSpeed` caps the speed; deltaTime is the frame time in seconds (> 0).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = Infinity);

}  // namespace up::Mathf
