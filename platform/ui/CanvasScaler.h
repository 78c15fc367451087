// CanvasScaler: sizes a canvas's interface units to the screen. Layouts are
// authored at the reference resolution; at run time one unit is
// scaleFactor() pixels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

// How the reference resolution maps onto a screen of another shape.
// MatchWidthOrHeight blends the two ratios by matchWidthOrHeight; Expand takes
// the smaller ratio, so the whole reference rectangle always fits on screen
// and the screen's extra length (tall phones: height, landscape: width) adds
// interface units along that axis.
UPSHIFT_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand)

class CanvasScaler : public Component {
public:
    static void Reflect(Reflector<CanvasScaler>& r);

    Vector2 referenceResolution{1080, 1920};  // default portrait phone; interface units of the full layout
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;  // default blend; Expand fits the reference on every shape
    float matchWidthOrHeight = 1.0f;          // default 1 = match height; 0 = match width; between: blended in log space (MatchWidthOrHeight only)

    // Pixels per interface unit for this screen (pixels). MatchWidthOrHeight:
    // 2^lerp(log2(w / refW), log2(h / refH), match); Expand: min(w / refW, h / refH).
    // Safe value 1 for empty sizes.
    static float ScaleFactor(Vector2 screenPixels, Vector2 reference, float match,
                             ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    float scaleFactor(Vector2 screenPixels) const {
        return ScaleFactor(screenPixels, referenceResolution, matchWidthOrHeight, screenMatchMode);
    }
};

}  // namespace up
