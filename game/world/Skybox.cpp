#include "game/world/Skybox.h"

namespace up {

void Skybox::Reflect(Reflector<Skybox>&) {}

}  // namespace up
