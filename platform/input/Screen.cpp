#include "platform/input/Screen.h"

#include <algorithm>

namespace up {

void Screen::SetSize(int w, int h) {
    if (w > 0) width = w;
    if (h > 0) height = h;
}

void Screen::SetSafeAreaInsets(float top, float bottom) {
    insetTop_ = std::max(0.0f, top);
    insetBottom_ = std::max(0.0f, bottom);
}

SafeRect Screen::safeArea() {
    // Insets larger than the screen leave an empty area rather than a negative one.
    float bottom = std::min(insetBottom_, float(height));
    float top = std::min(insetTop_, float(height) - bottom);
    return {0, bottom, float(width), float(height) - bottom - top};
}

void Screen::Reset() {
    width = 540;
    height = 960;
    dpiScale = 1;
    insetTop_ = insetBottom_ = 0;
}

}  // namespace up
