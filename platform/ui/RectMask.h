// RectMask: everything drawn below this element (its own graphics included)
// is cut to the element's rectangle, as a screen-aligned scissor in pixels.
// Nested masks cut to the overlap of theirs. For scrolling lists and windows;
// it cuts drawing only (pointer hits below it are not cut).
#pragma once

#include "platform/core/Component.h"

namespace up {

template <class T> class Reflector;

class RectMask : public Component {
public:
    static void Reflect(Reflector<RectMask>& r);
};

}  // namespace up
