/*
 * Registers the group's three settings by name with the reflector; nothing here applies them.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/content/Reflect.h"

namespace up {

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace up
