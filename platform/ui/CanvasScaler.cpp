/*
 * Derives the pixels per interface unit from a screen size and a reference size, and registers the
 * scaler's three settings with the Reflector.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"

namespace up {

void CanvasScaler::Reflect(Reflector<CanvasScaler>& r) {
    r.Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFactor(Vector2 screen, Vector2 reference, float match, ScreenMatchMode mode) {
    // Keeps zero and negative sizes away from the divisions and from log2.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    if (mode == ScreenMatchMode::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    float m = Mathf::Clamp01(match);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // A 2160x1920 screen on a 1080x1920 reference has logs 1 and 0, so match 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace up
