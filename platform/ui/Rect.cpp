/*
 * Binds the rectangle's position and size to content keys of the same names.
 */
#include "platform/ui/Rect.h"

#include "platform/content/Reflect.h"

namespace up {

void Rect::Reflect(Reflector<Rect>& r) {
    r.Field("x", &Rect::x);
    r.Field("y", &Rect::y);
    r.Field("width", &Rect::width);
    r.Field("height", &Rect::height);
}

}  // namespace up
