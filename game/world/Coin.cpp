#include "game/world/Coin.h"

namespace up {

void Coin::Reflect(Reflector<Coin>&) {}

}  // namespace up
