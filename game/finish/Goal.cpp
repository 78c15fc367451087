#include "game/finish/Goal.h"

namespace up {

void Goal::Reflect(Reflector<Goal>& r) { r.Base<Segment>(); }

}  // namespace up
