// Window size and the safe area (the part not covered by notches and home
// bars), in pixels with the origin at the bottom-left.
#pragma once

namespace up {

struct SafeRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    static inline int width = 540;    // pixels; the window keeps it current
    static inline int height = 960;
    static inline float dpiScale = 1;  // drawable pixels per window point (2 on retina)

    // New window size; the safe area follows with the same insets.
    static void SetSize(int w, int h);
    // Insets in pixels from the top and bottom edges (the `--safe-area top,bottom` option).
    static void SetSafeAreaInsets(float top, float bottom);
    static SafeRect safeArea();
    static float safeTop() { return insetTop_; }
    static float safeBottom() { return insetBottom_; }
    static void Reset();

private:
    static inline float insetTop_ = 0;
    static inline float insetBottom_ = 0;
};

}  // namespace up
