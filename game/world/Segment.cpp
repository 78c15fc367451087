#include "game/world/Segment.h"

namespace up {

void Segment::Reflect(Reflector<Segment>&) {}

}  // namespace up
