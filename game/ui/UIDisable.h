// Marks an interface element under which a touch must not start or steer the
// run: sets Manager.mouseOverUI while the pointer is over it.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class UIDisable : public Component {
public:
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;

    static void Reflect(Reflector<UIDisable>&) {}
};

}  // namespace up
