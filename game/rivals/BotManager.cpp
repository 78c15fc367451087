#include "game/rivals/BotManager.h"

namespace up {

void BotManager::Reflect(Reflector<BotManager>&) {}

void BotManager::Awake() { instance = Ref<BotManager>(this); }

// The rivals arrive with their own issue; the set-up order already calls this.
void BotManager::StartMethod() {}

}  // namespace up
