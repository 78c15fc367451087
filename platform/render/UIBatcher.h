// Groups an interface list's commands into as few draws as the picture
// allows. A command joins the latest earlier group of its texture and scissor
// when nothing drawn between that group and itself overlaps its bounds: it is
// then drawn earlier without changing a pixel. Commands that overlap keep
// their order. Internal to the renderer; no GL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/UIDrawList.h"

namespace up {

// One draw of an interface list: a texture, a scissor and a run of indices.
struct UIDrawRange {
    Texture* texture = nullptr;
    bool hasScissor = false;
    UIRect scissor;
    uint32_t first = 0, count = 0;  // into the batcher's index list
};

class UIBatcher {
public:
    // Fills `indices` with the list's indices regrouped and `ranges` with one
    // draw per group, in drawing order. Commands that reach past the list's
    // indices are left out (logged once).
    static void Batch(const UIDrawList& list, std::vector<uint32_t>& indices, std::vector<UIDrawRange>& ranges);
};

}  // namespace up
