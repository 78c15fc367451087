#include "platform/render/UIBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace up {

namespace {

struct Box {
    float x0, y0, x1, y1;
    // True when both may fill one pixel: their common part holds a pixel
    // centre. Across, a centre on a left edge is filled and one on a right
    // edge is not (the rasterisers' top-left rule); up, a centre on either
    // edge counts, as the rule's vertical side depends on the window's y
    // direction. Boxes that only share a sliver between pixel centres, as
    // half-pixel pieces around a shadow's hole do, draw no pixel in common.
    bool Overlaps(const Box& o) const {
        return std::ceil(std::max(x0, o.x0) - 0.5f) < std::ceil(std::min(x1, o.x1) - 0.5f) &&
               std::ceil(std::max(y0, o.y0) - 0.5f) <= std::floor(std::min(y1, o.y1) - 0.5f);
    }
    void Add(const Box& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// A run of one command's triangles of one state.
struct Run {
    const UIDrawCommand* command;
    bool plain;
    uint32_t first, count;  // into the list's indices
};

struct Group {
    Texture* texture;  // nullptr for plain groups
    bool plain;
    bool hasScissor;
    UIRect scissor;
    Box bounds;                   // of every member: a quick miss
    std::vector<Box> boxes;       // of each member's triangles
    std::vector<Run> members;     // in drawing order
};

bool SameState(const Group& g, const Run& run) {
    const UIDrawCommand& c = *run.command;
    if (g.plain != run.plain || g.hasScissor != c.hasScissor) return false;
    if (!run.plain && g.texture != c.texture) return false;
    return !c.hasScissor || (g.scissor.x == c.scissor.x && g.scissor.y == c.scissor.y &&
                             g.scissor.width == c.scissor.width && g.scissor.height == c.scissor.height);
}

// Boxes of a run's triangles in pixels (a quad's two give one) and their bounds.
void RunBoxes(const UIDrawList& list, const Run& run, std::vector<Box>& boxes, Box& bounds) {
    boxes.clear();
    bounds = {1e30f, 1e30f, -1e30f, -1e30f};
    for (uint32_t t = run.first; t < run.first + run.count; t += 3) {
        Box b{1e30f, 1e30f, -1e30f, -1e30f};
        for (uint32_t i = t; i < std::min(t + 3, run.first + run.count); ++i) {
            uint32_t v = list.indices[i];
            if (v >= list.vertices.size()) continue;
            const Vector2& p = list.vertices[v].position;
            b.Add({p.x, p.y, p.x, p.y});
        }
        if (b.x0 > b.x1) continue;
        const Box& last = boxes.empty() ? b : boxes.back();
        if (boxes.empty() || last.x0 != b.x0 || last.y0 != b.y0 || last.x1 != b.x1 || last.y1 != b.y1) boxes.push_back(b);
        bounds.Add(b);
    }
}

bool OverlapsAny(const Group& g, const Box& bounds, const std::vector<Box>& boxes) {
    if (!g.bounds.Overlaps(bounds)) return false;
    for (const Box& b : boxes) {
        if (!g.bounds.Overlaps(b)) continue;
        for (const Box& m : g.boxes)
            if (m.Overlaps(b)) return true;
    }
    return false;
}

std::vector<float>& ScratchAreas() {
    static thread_local std::vector<float> areas;
    return areas;
}

bool PlainTriangle(const UIDrawList& list, uint32_t first) {
    for (uint32_t i = first; i < first + 3; ++i) {
        uint32_t v = list.indices[i];
        if (v >= list.vertices.size() || list.vertices[v].uv != kUIPlainUV) return false;
    }
    return true;
}

float TriangleArea(const UIDrawList& list, uint32_t first) {
    const Vector2 a = list.vertices[list.indices[first]].position, b = list.vertices[list.indices[first + 1]].position,
                  c = list.vertices[list.indices[first + 2]].position;
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Cuts `c` into its runs of plain and of textured triangles, in order. A
// plain run smaller than UIBatcher::kPlainDrawArea stays with the textured
// geometry (it reads the white block): a draw of its own costs more than it
// saves.
void Runs(const UIDrawList& list, const UIDrawCommand& c, std::vector<Run>& out) {
    out.clear();
    std::vector<float>& area = ScratchAreas();
    area.clear();
    for (uint32_t t = c.indexOffset; t + 3 <= c.indexOffset + c.indexCount; t += 3) {
        bool plain = PlainTriangle(list, t);
        if (!out.empty() && out.back().plain == plain) {
            out.back().count += 3;
        } else {
            out.push_back({&c, plain, t, 3});
            area.push_back(0);
        }
        if (plain) area.back() += TriangleArea(list, t);
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].plain && area[i] < UIBatcher::kPlainDrawArea) out[i].plain = false;
    size_t kept = 0;  // textured runs that now meet are one
    for (size_t i = 0; i < out.size(); ++i) {
        if (kept > 0 && !out[i].plain && !out[kept - 1].plain) out[kept - 1].count += out[i].count;
        else out[kept++] = out[i];
    }
    out.resize(kept);
    uint32_t tail = c.indexCount % 3;  // not a whole triangle: drawn as it was given
    if (tail && out.empty()) out.push_back({&c, false, c.indexOffset, tail});
    else if (tail) out.back().count += tail;
}

}  // namespace

void UIBatcher::Batch(const UIDrawList& list, std::vector<uint32_t>& indices, std::vector<UIDrawRange>& ranges) {
    indices.clear();
    ranges.clear();
    std::vector<Group> groups;
    std::vector<Run> runs;
    std::vector<Box> runBoxes;
    for (size_t ci = 0; ci < list.commands.size(); ++ci) {
        const UIDrawCommand& c = list.commands[ci];
        if (c.indexCount == 0) continue;
        if (size_t(c.indexOffset) + c.indexCount > list.indices.size()) {
            Log::ErrorOnce("ui-range", "interface draw command reaches past its index list; skipped");
            continue;
        }
        Runs(list, c, runs);
        for (const Run& run : runs) {
            Box box;
            RunBoxes(list, run, runBoxes, box);
            // Back through the groups drawn since: the first of the same state
            // takes the run, unless one in between overlaps it.
            Group* target = nullptr;
            for (size_t g = groups.size(); g-- > 0;) {
                if (SameState(groups[g], run)) {
                    target = &groups[g];
                    break;
                }
                if (OverlapsAny(groups[g], box, runBoxes)) break;
            }
            if (!target) {
                groups.push_back({run.plain ? nullptr : c.texture, run.plain, c.hasScissor, c.scissor, box, {}, {}});
                target = &groups.back();
            }
            target->bounds.Add(box);
            target->boxes.insert(target->boxes.end(), runBoxes.begin(), runBoxes.end());
            target->members.push_back(run);
        }
    }
    for (const Group& g : groups) {
        UIDrawRange r{g.texture, g.plain, g.hasScissor, g.scissor, uint32_t(indices.size()), 0};
        for (const Run& run : g.members)
            indices.insert(indices.end(), list.indices.begin() + run.first, list.indices.begin() + run.first + run.count);
        r.count = uint32_t(indices.size()) - r.first;
        ranges.push_back(r);
    }
}

void UIBatcher::VisibleOpaque(const std::vector<UIOpaqueRect>& rects, std::vector<UIOpaqueRect>& out) {
    out.clear();
    std::vector<UIOpaqueRect> pieces, next;
    for (size_t i = rects.size(); i-- > 0;) {
        pieces.assign(1, rects[i]);
        // Less every later rect: what is left of a piece is up to four bands
        // round the cover, edges on the cover's own, so every pixel is in
        // exactly one of them or the cover.
        for (size_t j = i + 1; j < rects.size() && !pieces.empty(); ++j) {
            const UIOpaqueRect& c = rects[j];
            next.clear();
            for (const UIOpaqueRect& p : pieces) {
                if (c.x0 >= p.x1 || c.x1 <= p.x0 || c.y0 >= p.y1 || c.y1 <= p.y0) {
                    next.push_back(p);
                    continue;
                }
                const float y0 = std::max(p.y0, c.y0), y1 = std::min(p.y1, c.y1);
                auto band = [&](float x0, float by0, float x1, float by1) {
                    if (x1 > x0 && by1 > by0) next.push_back({x0, by0, x1, by1, p.color, p.layer});
                };
                band(p.x0, p.y0, p.x1, y0);              // below
                band(p.x0, y1, p.x1, p.y1);              // above
                band(p.x0, y0, std::max(p.x0, c.x0), y1);  // left
                band(std::min(p.x1, c.x1), y0, p.x1, y1);  // right
            }
            pieces.swap(next);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
}

}  // namespace up
