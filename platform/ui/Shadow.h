// Shadow: draws the graphics of its object (Image, RawImage, Text) once more
// underneath, offset and in one colour: the soft dark drop shadow under
// labels and the darker lip under buttons.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

class Shadow : public Component {
public:
    static void Reflect(Reflector<Shadow>& r);

    Color effectColor{0, 0, 0, 0.5f};  // default half-transparent black; alpha is multiplied by the graphic's
    Vector2 effectDistance{1, -1};     // default (1, -1): right and down, local units
    float softness = 0;                // default 0 = hard edge; > 0: blur radius in local units
};

}  // namespace up
