#include "game/ui/UIDisable.h"

#include "game/flow/Manager.h"

namespace up {

void UIDisable::OnPointerEnter(const PointerEventData&) {
    if (Manager::instance) Manager::instance->mouseOverUI = true;
}

void UIDisable::OnPointerExit(const PointerEventData&) {
    if (Manager::instance) Manager::instance->mouseOverUI = false;
}

}  // namespace up
