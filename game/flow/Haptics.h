// Holds the haptic switch and forwards every haptic request of the game to
// the device. All haptics go through Haptic(), so the switch governs them all.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/services/HapticKind.h"

namespace up {

class Haptics : public Component {
public:
    static inline Ref<Haptics> instance;

    bool hapticsOn = true;  // loaded from "HapticsOn" on Manager's first frame

    void Awake() override;
    // Plays `kind` once when haptics are on; otherwise nothing.
    void Haptic(HapticKind kind);

    static void Reflect(Reflector<Haptics>& r);
};

}  // namespace up
