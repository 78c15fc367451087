/*
 * Checks the rumble patterns chosen for each kind of haptic and that playing without a controller
 * is harmless. The patterns come from a static function, so they can be compared without any
 * device.
 */
#include "platform/services/SdlHapticsDevice.h"

#include <gtest/gtest.h>

namespace up {
namespace {

TEST(SdlHapticsDevice, ImpactsGrowInStrengthAndLength) {
    // Adds both motors, so an impact may shift weight between low and high frequency as long as
    // the total grows.
    auto strength = [](HapticKind k) {
        RumblePattern p = SdlHapticsDevice::PatternFor(k);
        return int(p.lowFrequency) + int(p.highFrequency);
    };
    const HapticKind impacts[] = {HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact};
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(strength(impacts[i]), strength(impacts[i - 1])) << i;
        EXPECT_GT(SdlHapticsDevice::PatternFor(impacts[i]).milliseconds,
                  SdlHapticsDevice::PatternFor(impacts[i - 1]).milliseconds);
    }
    for (HapticKind k : {HapticKind::Success, HapticKind::Warning}) {
        EXPECT_GT(strength(k), 0);
        EXPECT_GT(SdlHapticsDevice::PatternFor(k).milliseconds, 0u);
    }
}

TEST(SdlHapticsDevice, WithoutAControllerPlayingDoesNothing) {
    SdlHapticsDevice device;
    for (HapticKind k : {HapticKind::Success, HapticKind::Warning, HapticKind::LightImpact, HapticKind::MediumImpact,
                         HapticKind::HeavyImpact})
        device.Play(k);
    SUCCEED() << "no controller on a build machine: every Play returns at once";
}

}  // namespace
}  // namespace up
