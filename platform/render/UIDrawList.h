// One frame's worth of 2D geometry for the interface layer, in window pixels.
// The UI fills it; Renderer::SubmitUI draws it after the 3D scene with alpha
// blending (premultiplied off: src_alpha, one_minus_src_alpha) and an
// orthographic projection where (0,0) is the bottom-left pixel corner and
// (width,height) the top-right, matching Pointer coordinates.
//
// Opaque parts: the list may also name rects that it paints in one plain
// opaque colour (`opaque`), each with the layer of the graphic that paints
// it. The renderer may draw those first, before the scene, writing a depth
// that orders them by layer and lies in front of all the scene; the scene and
// every part of the list on a layer at or below them is then not shaded
// there, and the picture is the same.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace up {

class Texture;

struct UIVertex {
    Vector2 position;  // pixels, origin bottom-left
    Vector2 uv;        // texture coordinates, (0,0) = bottom-left of the image, (1,1) = top-right
    Color color;       // multiplies the texture sample (straight alpha)
    float layer = 0;   // drawing order of the graphic that made it (UIDrawList::layers), 0 when not counted
};

// A rect of window pixels (origin bottom-left) that the graphic of `layer`
// paints in `color`, alpha 1, covering each pixel whose centre lies inside;
// nothing drawn later on a lower or the same layer shows there.
struct UIOpaqueRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Color color;
    float layer = 0;
};

// Layers an opaque rect may have (1 .. kUIOpaqueLayers - 1): the depth steps
// the renderer gives them. Vertices beyond share the last layer.
inline constexpr int kUIOpaqueLayers = 8192;

// Texture coordinate of plain geometry: below and left of the texture, so a
// clamped texture reads its bottom-left texel there, which every interface
// atlas page keeps white (SpriteAtlas); plain quads so share commands with
// the sprites around them. The renderer draws a large enough run of
// triangles whose vertices all carry it without reading the texture at all
// (the cheaper pixel on a software rasteriser).
inline constexpr Vector2 kUIPlainUV{-1.0f, -1.0f};

// Pixel rectangle with origin bottom-left; used for clipping (masks, scroll views).
struct UIRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct UIDrawCommand {
    Texture* texture = nullptr;  // nullptr = plain white; valid until the list is drawn
    uint32_t indexOffset = 0;    // first index into UIDrawList::indices
    uint32_t indexCount = 0;     // multiple of 3 (triangles)
    bool hasScissor = false;     // when true, pixels outside `scissor` are not touched
    UIRect scissor;
};

// Commands are drawn in order, as far as the picture can tell: the renderer
// merges commands of the same texture and scissor into one draw, also moving
// one back to an earlier such command when nothing drawn between them
// overlaps it (UIBatcher), so the UI may emit one per element.
struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;  // index into `vertices`
    std::vector<UIDrawCommand> commands;
    std::vector<UIOpaqueRect> opaque;  // in drawing order; see the file's comment
    int layers = 0;                    // graphics given a layer so far

    // Pixels covered by the triangles, each counted (overlaps add up, scissors
    // ignored): what the list costs to shade.
    double Area() const {
        double area = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (std::max({indices[i], indices[i + 1], indices[i + 2]}) >= vertices.size()) continue;
            const Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                          c = vertices[indices[i + 2]].position;
            area += std::abs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y)) * 0.5;
        }
        return area;
    }

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        opaque.clear();
        layers = 0;
    }
};

}  // namespace up
