// Groups an interface list's commands into as few draws as the picture
// allows. A command is first cut into runs of plain triangles (kUIPlainUV)
// and textured ones, as large plain ones draw without a texture. A run joins the
// latest earlier group of its state (plain, or its texture; and its scissor)
// when nothing drawn between that group and itself overlaps its bounds: it is
// then drawn earlier without changing a pixel. Runs that overlap keep their
// order. Internal to the renderer; no GL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/UIDrawList.h"

namespace up {

// One draw of an interface list: a texture, a scissor and a run of indices.
// A plain range holds only plain triangles (kUIPlainUV) and has no texture.
struct UIDrawRange {
    Texture* texture = nullptr;
    bool plain = false;
    bool hasScissor = false;
    UIRect scissor;
    uint32_t first = 0, count = 0;  // into the batcher's index list
};

class UIBatcher {
public:
    // Pixels a run of plain triangles must cover to be drawn on its own,
    // without a texture read: on a software rasteriser a draw costs about
    // what a few thousand textured pixels do.
    static constexpr float kPlainDrawArea = 16384.0f;

    // Fills `indices` with the list's indices regrouped and `ranges` with one
    // draw per group, in drawing order. Commands that reach past the list's
    // indices are left out (logged once).
    static void Batch(const UIDrawList& list, std::vector<uint32_t>& indices, std::vector<UIDrawRange>& ranges);

    // The parts of the list's opaque rects that no later one covers, so that
    // drawing them shades each pixel once: a rect of a cross, or a panel
    // under another, gives way to what is painted over it.
    static void VisibleOpaque(const std::vector<UIOpaqueRect>& rects, std::vector<UIOpaqueRect>& out);
};

}  // namespace up
