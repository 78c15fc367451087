// Test double: remembers every kind played, in order.
#pragma once

#include "platform/services/HapticsDevice.h"

#include <vector>

namespace up {

class RecordingHaptics : public HapticsDevice {
public:
    void Play(HapticKind kind) override { played.push_back(kind); }

    std::vector<HapticKind> played;
};

}  // namespace up
