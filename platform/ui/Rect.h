// An axis-aligned rectangle in interface units or pixels, origin bottom-left.
#pragma once

#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

struct Rect {
    // In content: {"x": 0, "y": 0, "width": 1, "height": 1}.
    static void Reflect(Reflector<Rect>& r);

    float x = 0, y = 0, width = 0, height = 0;  // x, y = the lower-left corner

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so touching neighbours both report a point on the seam.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;

    static Rect MinMax(const Vector2& mn, const Vector2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
};

}  // namespace up
