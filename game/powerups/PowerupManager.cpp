#include "game/powerups/PowerupManager.h"

namespace up {

void PowerupManager::Reflect(Reflector<PowerupManager>&) {}

void PowerupManager::Awake() { instance = Ref<PowerupManager>(this); }

// The gates arrive with the powerups issue; the set-up order already calls this.
void PowerupManager::StartMethod() {}

}  // namespace up
