/*
 * Registers no fields: a mask works by its presence alone.
 */
#include "platform/ui/RectMask.h"

#include "platform/content/Reflect.h"

namespace up {

void RectMask::Reflect(Reflector<RectMask>&) {}

}  // namespace up
