// Marks an interface element under which a touch must not start or steer the
// run: sets Manager.mouseOverUI while the pointer is over it.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class UIDisable : public Component {
public:
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    // An element hidden or removed under the pointer gets no exit event: the
    // pointer has left it all the same.
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(Reflector<UIDisable>&) {}

private:
    void Leave();
    bool pointerInside_ = false;
};

}  // namespace up
