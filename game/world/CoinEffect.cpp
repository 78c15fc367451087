#include "game/world/CoinEffect.h"

namespace up {

void CoinEffect::Reflect(Reflector<CoinEffect>&) {}

}  // namespace up
