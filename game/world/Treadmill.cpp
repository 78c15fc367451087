#include "game/world/Treadmill.h"

namespace up {

void Treadmill::Reflect(Reflector<Treadmill>&) {}

}  // namespace up
