/*
 * Exposes the three shadow settings to the reflection layer under their own field names.
 */
#include "platform/ui/Shadow.h"

#include "platform/content/Reflect.h"

namespace up {

void Shadow::Reflect(Reflector<Shadow>& r) {
    r.Field("effectColor", &Shadow::effectColor);
    r.Field("effectDistance", &Shadow::effectDistance);
    r.Field("softness", &Shadow::softness);
}

}  // namespace up
