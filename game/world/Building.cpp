#include "game/world/Building.h"

namespace up {

void Building::Reflect(Reflector<Building>&) {}

}  // namespace up
