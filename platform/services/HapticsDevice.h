// The device's haptics: plays one feedback of a kind, at once, without waiting.
#pragma once

#include "platform/services/HapticKind.h"

namespace up {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void Play(HapticKind kind) = 0;
};

}  // namespace up
