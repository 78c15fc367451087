// CanvasScaler: sizes a canvas's interface units to the screen. Layouts are
// authored at the reference resolution; at run time one unit is
// scaleFactor() pixels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

class CanvasScaler : public Component {
public:
    static void Reflect(Reflector<CanvasScaler>& r);

    Vector2 referenceResolution{1080, 1920};  // default portrait phone; interface units of the full layout
    float matchWidthOrHeight = 1.0f;          // default 1 = match height; 0 = match width; between: blended in log space

    // Pixels per interface unit for this screen (pixels). Log-space blend:
    // 2^lerp(log2(w / refW), log2(h / refH), match). Safe value 1 for empty sizes.
    static float ScaleFactor(Vector2 screenPixels, Vector2 reference, float match);
    float scaleFactor(Vector2 screenPixels) const { return ScaleFactor(screenPixels, referenceResolution, matchWidthOrHeight); }
};

}  // namespace up
