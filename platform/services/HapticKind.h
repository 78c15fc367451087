// The kinds of haptic feedback the game asks for; each device backend plays
// its own feedback for a kind.
#pragma once

#include <string_view>

namespace up {

enum class HapticKind { Success, Warning, LightImpact, MediumImpact, HeavyImpact };

constexpr std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Success: return "Success";
        case HapticKind::Warning: return "Warning";
        case HapticKind::LightImpact: return "LightImpact";
        case HapticKind::MediumImpact: return "MediumImpact";
        case HapticKind::HeavyImpact: return "HeavyImpact";
    }
    return "Unknown";
}

}  // namespace up
