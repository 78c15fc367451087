#include "game/world/World.h"

namespace up {

void World::Reflect(Reflector<World>&) {}

}  // namespace up
