#pragma once
// The mixer's safety against clipping. The mixer sums its voices into 16-bit
// samples and clamps the sum, so a few loud clips that start together (a
// finish fanfare over confetti, coins and the music) would square off the
// wave. Voices are therefore mixed at half level (kHeadroomVolume, one bit of
// headroom), and the finished buffer is brought back to full level through a
// soft knee: unchanged up to kKnee, then bent smoothly so that no sum, however
// loud, reaches kCeiling.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace up::MixLimiter {

inline constexpr int kHeadroomVolume = 64;   // of the mixer's 128: voices mixed at half level
inline constexpr float kMakeUp = 2.0f;       // brings a half-level mix back to full level
inline constexpr float kKnee = 0.75f;        // full-scale level below which nothing changes
inline constexpr float kCeiling = 0.95f;     // no output sample reaches this

// A full-scale level (1 = the largest 16-bit sample) through the soft knee:
// the identity up to kKnee, then an exponential approach to kCeiling that
// keeps the slope continuous at the knee.
inline float SoftLimit(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    float range = kCeiling - kKnee;
    float bent = kKnee + range * (1.0f - std::exp(-(a - kKnee) / range));
    return x < 0 ? -bent : bent;
}

// Makes up and limits a mixed buffer of 16-bit samples in place.
inline void Apply(std::int16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float x = float(samples[i]) * kMakeUp / 32768.0f;
        samples[i] = std::int16_t(std::lround(SoftLimit(x) * 32767.0f));
    }
}

}  // namespace up::MixLimiter
