#include "game/world/CitySpawner.h"

namespace up {

void CitySpawner::Reflect(Reflector<CitySpawner>&) {}

}  // namespace up
