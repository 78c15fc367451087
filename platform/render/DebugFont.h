// A tiny 5x7 pixel font for developer figures (the F3 counts), drawn as
// plain quads into an interface list; no texture needed.
#pragma once

#include <string_view>

#include "platform/render/UIDrawList.h"

namespace up {

class DebugFont {
public:
    // Appends `text` with its top-left corner at (x, y) (pixels, origin
    // bottom-left), each font pixel `scale` screen pixels. Letters are shown
    // in upper case; characters without a glyph leave a gap.
    static void Draw(UIDrawList& out, std::string_view text, float x, float y, float scale, const Color& color);
    // Width of `text` in screen pixels.
    static float Width(std::string_view text, float scale);
    // Appends a filled rectangle.
    static void Rect(UIDrawList& out, float x, float y, float w, float h, const Color& color);
};

}  // namespace up
