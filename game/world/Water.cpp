#include "game/world/Water.h"

namespace up {

void Water::Reflect(Reflector<Water>&) {}

}  // namespace up
