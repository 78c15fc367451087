/*
 * Binds the content keys that fill one upgrade colour change on loading.
 */
#include "game/player/VisualChange.h"

#include "platform/content/Reflect.h"

namespace up {

void VisualChange::Reflect(Reflector<VisualChange>& r) {
    r.Field("col", &VisualChange::col);
    r.Field("matIndex", &VisualChange::matIndex);
}

}  // namespace up
