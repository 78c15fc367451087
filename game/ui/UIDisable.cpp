/*
 * Raises a shared flag on Manager while the pointer is over the element.
 */
#include "game/ui/UIDisable.h"

#include "game/flow/Manager.h"

#include "platform/content/Reflect.h"

namespace up {

void UIDisable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    if (Manager::instance) Manager::instance->mouseOverUI = true;
}

void UIDisable::OnPointerExit(const PointerEventData&) { Leave(); }

void UIDisable::OnDisable() {
    // An element the pointer never entered must not clear the flag another one set.
    if (pointerInside_) Leave();
}

void UIDisable::OnDestroy() {
    if (pointerInside_) Leave();
}

void UIDisable::Leave() {
    pointerInside_ = false;
    if (Manager::instance) Manager::instance->mouseOverUI = false;
}

}  // namespace up
