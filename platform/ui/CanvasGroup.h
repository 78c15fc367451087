// CanvasGroup: fades and switches off the pointer for a whole subtree of the
// interface at once (popup fades animate its alpha).
#pragma once

#include "platform/core/Component.h"

namespace up {

template <class T> class Reflector;

class CanvasGroup : public Component {
public:
    static void Reflect(Reflector<CanvasGroup>& r);

    float alpha = 1;             // default 1; 0..1, multiplies the alpha of everything below
    bool interactable = true;    // default true; false: buttons below show disabled and ignore clicks
    bool blocksRaycasts = true;  // default true; false: the pointer passes through everything below
};

}  // namespace up
