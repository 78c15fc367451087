// The one seeded source of randomness. Nothing else draws random numbers, so
// a seed reproduces a run.
#pragma once

#include <cstdint>

namespace up {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform float in [a, b], both ends possible.
    static float Range(float a, float b);
    // Uniform integer in [a, b): b excluded; returns a when b <= a.
    static int Range(int a, int b);
    // Uniform float in [0, 1].
    static float value();
    static uint32_t NextUInt();
};

}  // namespace up
