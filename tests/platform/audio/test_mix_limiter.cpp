#include "platform/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace up {
namespace {

// A voice mixed at the headroom volume, as the mixer does: sample × 64 / 128.
std::int16_t AtHeadroom(int fullLevelSample) {
    return std::int16_t(fullLevelSample * MixLimiter::kHeadroomVolume / 128);
}

TEST(MixLimiter, QuietMixesComeBackAtTheirOwnLevel) {
    // Below the knee the half-level mix made up by two is the clip as written,
    // within the bit the halving drops.
    for (int sample : {0, 1, -1, 1000, -1000, 12000, -20000, int(0.74f * 32767)}) {
        std::int16_t mixed = AtHeadroom(sample);
        MixLimiter::Apply(&mixed, 1);
        EXPECT_NEAR(mixed, sample, 2) << sample;
    }
}

TEST(MixLimiter, LoudSumsBendBelowTheCeilingWithoutSteps) {
    // Three clips peaking at half scale sum to 1.5 × full scale: the mixer
    // would have clamped that; after the limiter nothing reaches the ceiling,
    // louder stays louder, and the curve has no jump at the knee.
    std::vector<std::int16_t> buffer;
    for (int i = -32768; i <= 32767; i += 7) buffer.push_back(std::int16_t(i));
    MixLimiter::Apply(buffer.data(), buffer.size());
    const float ceiling = MixLimiter::kCeiling * 32767.0f;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        EXPECT_LT(std::abs(int(buffer[i])), ceiling) << "input " << -32768 + 7 * int(i);
        if (i > 0) EXPECT_GE(buffer[i], buffer[i - 1]) << "input " << -32768 + 7 * int(i);
    }
    float k = MixLimiter::kKnee;
    EXPECT_NEAR(MixLimiter::SoftLimit(k + 1e-4f) - MixLimiter::SoftLimit(k - 1e-4f), 2e-4f, 1e-5f);
    EXPECT_FLOAT_EQ(MixLimiter::SoftLimit(-1.2f), -MixLimiter::SoftLimit(1.2f));
}

}  // namespace
}  // namespace up
