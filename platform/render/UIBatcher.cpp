#include "platform/render/UIBatcher.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace up {

namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Add(const Box& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

struct Group {
    Texture* texture;
    bool hasScissor;
    UIRect scissor;
    Box bounds;                   // of every member: a quick miss
    std::vector<Box> boxes;       // of each member
    std::vector<size_t> members;  // command indices, in drawing order
};

bool SameState(const Group& g, const UIDrawCommand& c) {
    if (g.texture != c.texture || g.hasScissor != c.hasScissor) return false;
    return !c.hasScissor || (g.scissor.x == c.scissor.x && g.scissor.y == c.scissor.y &&
                             g.scissor.width == c.scissor.width && g.scissor.height == c.scissor.height);
}

// Bounds of the vertices a command draws, in pixels.
Box Bounds(const UIDrawList& list, const UIDrawCommand& c) {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (uint32_t i = c.indexOffset; i < c.indexOffset + c.indexCount; ++i) {
        uint32_t v = list.indices[i];
        if (v >= list.vertices.size()) continue;
        const Vector2& p = list.vertices[v].position;
        b.Add({p.x, p.y, p.x, p.y});
    }
    return b;
}

bool OverlapsAny(const Group& g, const Box& b) {
    if (!g.bounds.Overlaps(b)) return false;
    for (const Box& m : g.boxes)
        if (m.Overlaps(b)) return true;
    return false;
}

}  // namespace

void UIBatcher::Batch(const UIDrawList& list, std::vector<uint32_t>& indices, std::vector<UIDrawRange>& ranges) {
    indices.clear();
    ranges.clear();
    std::vector<Group> groups;
    for (size_t ci = 0; ci < list.commands.size(); ++ci) {
        const UIDrawCommand& c = list.commands[ci];
        if (c.indexCount == 0) continue;
        if (size_t(c.indexOffset) + c.indexCount > list.indices.size()) {
            Log::ErrorOnce("ui-range", "interface draw command reaches past its index list; skipped");
            continue;
        }
        Box box = Bounds(list, c);
        // Back through the groups drawn since: the first of the same state
        // takes the command, unless one in between overlaps it.
        Group* target = nullptr;
        for (size_t g = groups.size(); g-- > 0;) {
            if (SameState(groups[g], c)) {
                target = &groups[g];
                break;
            }
            if (OverlapsAny(groups[g], box)) break;
        }
        if (!target) {
            groups.push_back({c.texture, c.hasScissor, c.scissor, box, {}, {}});
            target = &groups.back();
        }
        target->bounds.Add(box);
        target->boxes.push_back(box);
        target->members.push_back(ci);
    }
    for (const Group& g : groups) {
        UIDrawRange r{g.texture, g.hasScissor, g.scissor, uint32_t(indices.size()), 0};
        for (size_t ci : g.members) {
            const UIDrawCommand& c = list.commands[ci];
            indices.insert(indices.end(), list.indices.begin() + c.indexOffset,
                           list.indices.begin() + c.indexOffset + c.indexCount);
        }
        r.count = uint32_t(indices.size()) - r.first;
        ranges.push_back(r);
    }
}

}  // namespace up
