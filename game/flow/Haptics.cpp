/*
 * Drops a haptic request when the switch is off or the platform has no device, and otherwise
 * passes it on.
 */
#include "game/flow/Haptics.h"

#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/services/HapticsDevice.h"

namespace up {

void Haptics::Reflect(Reflector<Haptics>&) {}

void Haptics::Awake() { instance = Ref<Haptics>(this); }

void Haptics::Haptic(HapticKind kind) {
    if (!hapticsOn || !Platform::haptics) return;
    Platform::haptics->Play(kind);
}

}  // namespace up
