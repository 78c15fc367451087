/*
 * Turns quads and fans into vertices, indices and draw commands of one shared list. A shape gets
 * its colour from Final and its corners from Vertex, then Command extends the last draw command or
 * opens a new one. With holes set, Quad cuts itself up through QuadOutsideHoles and QuadClipped,
 * which call back into Quad with the holes switched off. OpaqueRect adds no geometry: it records
 * the screen areas that a layer paints in one colour, and must run in layer order because a
 * translucent area reads those of the layer before.
 */
#include "platform/ui/UIMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/SpriteAtlas.h"

namespace up {

Color UIMeshBuilder::Final(Color c) const {
    // An override drops the tint and the colour of `c` but keeps its alpha: `c` at 0.5, the
    // override at 0.4 and a group alpha of 0.5 give 0.1.
    Color out = overrideColor ? Color{overrideWith.r, overrideWith.g, overrideWith.b, overrideWith.a * c.a} : c * tint;
    out.a *= alpha;
    return out;
}

uint32_t UIMeshBuilder::Vertex(Vector2 local, Vector2 uv, Color c) {
    // The offset goes in before the matrix, so a shadow's distance scales and turns with its
    // element.
    glm::vec3 p = matrix * glm::vec3(local + offset, 1.0f);
    list_.vertices.push_back({Vector2(p), uv, c, layer});
    return uint32_t(list_.vertices.size() - 1);
}

void UIMeshBuilder::Command(Texture* tex, uint32_t firstIndex) {
    // The count is what was appended since firstIndex, so the indices must be in the list before
    // this call.
    uint32_t count = uint32_t(list_.indices.size()) - firstIndex;
    if (!list_.commands.empty()) {
        UIDrawCommand& last = list_.commands.back();
        const bool sameScissor = last.hasScissor == hasScissor &&
                                 (!hasScissor || (last.scissor.x == scissor.x && last.scissor.y == scissor.y &&
                                                  last.scissor.width == scissor.width &&
                                                  last.scissor.height == scissor.height));
        // A command draws one unbroken index range, hence the adjacency test: a command at 0 with
        // 6 indices takes in a quad starting at 6 and then holds 12.
        if (last.texture == tex && sameScissor && last.indexOffset + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    UIDrawCommand cmd;
    cmd.texture = tex;
    cmd.indexOffset = firstIndex;
    cmd.indexCount = count;
    cmd.hasScissor = hasScissor;
    cmd.scissor = scissor;
    list_.commands.push_back(cmd);
}

Texture* UIMeshBuilder::PlainTexture(Vector2& uv) const {
    Texture* last = list_.commands.empty() ? nullptr : list_.commands.back().texture;
    if (SpriteAtlas::WhiteUV(last, uv)) return last;
    Texture* page = SpriteAtlas::CurrentPage();
    SpriteAtlas::WhiteUV(page, uv);
    return page;
}

void UIMeshBuilder::Quad(const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c, Texture* tex) {
    if (r.width <= 0 || r.height <= 0) return;
    Color fc = Final(c);
    if (fc.a <= 0) return;
    if (holeCount > 0) {
        const int count = holeCount;
        // Ends the recursion, as the pieces come back through Quad. The real count travels as an
        // argument and is restored afterwards for the next quad.
        holeCount = 0;  // the pieces are drawn plainly
        QuadOutsideHoles(r, uvMin, uvMax, c, tex, Rect{r.x + offset.x, r.y + offset.y, r.width, r.height}, 0, count);
        holeCount = count;
        return;
    }
    if (!tex) {
        tex = PlainTexture(uvMin);
        // All four corners then sample the same white point, leaving just the vertex colour.
        uvMax = uvMin;
    }
    uint32_t first = uint32_t(list_.indices.size());
    uint32_t a = Vertex({r.x, r.y}, uvMin, fc);
    uint32_t b = Vertex({r.x + r.width, r.y}, {uvMax.x, uvMin.y}, fc);
    uint32_t d = Vertex({r.x + r.width, r.y + r.height}, uvMax, fc);
    uint32_t e = Vertex({r.x, r.y + r.height}, {uvMin.x, uvMax.y}, fc);
    list_.indices.insert(list_.indices.end(), {a, b, d, a, d, e});
    Command(tex, first);
}

void UIMeshBuilder::AddHole(const Rect& r) {
    if (holeCount < kMostHoles && r.width > 0 && r.height > 0) holes[holeCount++] = r;
}

void UIMeshBuilder::QuadOutsideHoles(const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c, Texture* tex,
                                     const Rect& clip, int from, int count) {
    if (from >= count || from >= kMostHoles) {
        // The clip was kept where the quad lands; the offset comes off here because Vertex will
        // add it again.
        QuadClipped(r, uvMin, uvMax, Rect{clip.x - offset.x, clip.y - offset.y, clip.width, clip.height}, c, tex);
        return;
    }
    // The clip less hole `from`: up to four bands (below, above, left, right).
    Vector2 a = clip.min(), b = clip.max(), h0 = holes[from].min(), h1 = holes[from].max();
    if (h0.x >= b.x || h1.x <= a.x || h0.y >= b.y || h1.y <= a.y) {
        QuadOutsideHoles(r, uvMin, uvMax, c, tex, clip, from + 1, count);
        return;
    }
    // The lower and upper bands take the full width and the side bands only the height between
    // them, so no two overlap and a translucent shadow is not blended twice. A 10 by 10 clip with
    // a hole from (3,3) to (6,8) leaves areas of 30, 20, 15 and 20, which is 100 less the hole's
    // 15.
    float y0 = std::max(a.y, h0.y), y1 = std::min(b.y, h1.y);
    const Rect bands[4] = {Rect::MinMax(a, {b.x, y0}), Rect::MinMax({a.x, y1}, b),
                           Rect::MinMax({a.x, y0}, {std::max(a.x, h0.x), y1}),
                           Rect::MinMax({std::min(b.x, h1.x), y0}, {b.x, y1})};
    for (const Rect& band : bands)
        if (band.width > 0 && band.height > 0) QuadOutsideHoles(r, uvMin, uvMax, c, tex, band, from + 1, count);
}

void UIMeshBuilder::QuadClipped(const Rect& r, Vector2 uvMin, Vector2 uvMax, const Rect& clip, Color c, Texture* tex) {
    if (r.width <= 0 || r.height <= 0) return;
    Vector2 mn = glm::max(r.min(), clip.min()), mx = glm::min(r.max(), clip.max());
    if (mx.x <= mn.x || mx.y <= mn.y) return;
    // Cut edges as fractions of the full quad: a left edge moved from 0 to 2.5 in a width of 10
    // gives 0.25, so u from 0.4 to 0.8 starts at 0.5.
    Vector2 t0 = (mn - r.min()) / r.size(), t1 = (mx - r.min()) / r.size();
    Vector2 duv = uvMax - uvMin, uv0 = uvMin + duv * t0, uv1 = uvMin + duv * t1;
    // An edge left where it was keeps its texture coordinate exactly.
    for (int i = 0; i < 2; ++i) {
        if (mn[i] == r.min()[i]) uv0[i] = uvMin[i];
        if (mx[i] == r.max()[i]) uv1[i] = uvMax[i];
    }
    Quad(Rect::MinMax(mn, mx), uv0, uv1, c, tex);
}

// Holes are not applied to fans. Without a texture `uvs` is never read.
void UIMeshBuilder::Fan(const Vector2* points, const Vector2* uvs, int count, Color c, Texture* tex) {
    if (count < 3) return;
    Color fc = Final(c);
    if (fc.a <= 0) return;
    uint32_t first = uint32_t(list_.indices.size());
    Vector2 white{0, 0};
    const bool plain = !tex;
    if (plain) tex = PlainTexture(white);
    uint32_t base = Vertex(points[0], plain ? white : uvs[0], fc);
    for (int i = 1; i < count; ++i) Vertex(points[i], plain ? white : uvs[i], fc);
    // Four points give the triangles 0-1-2 and 0-2-3.
    for (int i = 1; i + 1 < count; ++i)
        list_.indices.insert(list_.indices.end(), {base, base + uint32_t(i), base + uint32_t(i + 1)});
    Command(tex, first);
}

void UIMeshBuilder::OpaqueRect(const Rect& r, Color c, bool overPrevious) {
    const Color fc = Final(c);
    if (fc.a <= 0 || (fc.a < 1.0f && !overPrevious) || overrideColor || layer < 1 || layer >= float(kUIOpaqueLayers))
        return;
    // The tolerance grows with the scale, so tiny and huge elements are judged alike.
    const float eps = 1e-5f * (std::abs(matrix[0][0]) + std::abs(matrix[1][1]));
    if (std::abs(matrix[0][1]) > eps || std::abs(matrix[1][0]) > eps) return;  // rotated
    // A mirrored scale swaps the corners, so minimum and maximum are taken again after mapping.
    Vector2 a = Vector2(matrix * glm::vec3(r.min() + offset, 1)), b = Vector2(matrix * glm::vec3(r.max() + offset, 1));
    Vector2 mn = glm::min(a, b) + Vector2(0.5f), mx = glm::max(a, b) - Vector2(0.5f);
    if (hasScissor) {
        mn = glm::max(mn, Vector2(float(scissor.x), float(scissor.y)));
        mx = glm::min(mx, Vector2(float(scissor.x + scissor.width), float(scissor.y + scissor.height)));
    }
    if (mx.x <= mn.x || mx.y <= mn.y) return;
    if (fc.a >= 1.0f) {
        list_.opaque.push_back({mn.x, mn.y, mx.x, mx.y, fc, layer});
        return;
    }
    // Blended over the colour below as an 8-bit blender does it: the window
    // stores 8 bits a channel, and each product is rounded on its own.
    auto byte = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    auto product = [](float x, float y) { return std::round(x * y / 255.0f); };
    const float alpha8 = byte(fc.a);
    // White over black at alpha 0.5: the alpha becomes 128, the products are 128 and 0, and the
    // result is 128/255.
    auto blend = [&](float src, float dst) { return (product(byte(src), alpha8) + product(byte(dst), 255 - alpha8)) / 255.0f; };
    // Taken before the loop, which appends to the same list.
    const size_t count = list_.opaque.size();
    for (size_t i = count; i-- > 0 && list_.opaque[i].layer == layer - 1;) {
        // A copy, because push_back may move the list's storage.
        const UIOpaqueRect below = list_.opaque[i];
        const Vector2 a0 = glm::max(mn, Vector2(below.x0, below.y0)), a1 = glm::min(mx, Vector2(below.x1, below.y1));
        if (a1.x <= a0.x || a1.y <= a0.y) continue;
        const Color over{blend(fc.r, below.color.r), blend(fc.g, below.color.g), blend(fc.b, below.color.b), 1};
        // Stored with alpha 1, so a translucent area on the next layer can blend over this one in
        // turn.
        list_.opaque.push_back({a0.x, a0.y, a1.x, a1.y, over, layer});
    }
}

float UIMeshBuilder::pixelsPerUnit() const {
    // The determinant is the area scale and its root the mean of both axes: scales of 2 and 8 give
    // 4. Rotation and mirroring do not change it.
    float det = matrix[0][0] * matrix[1][1] - matrix[0][1] * matrix[1][0];
    return std::sqrt(std::abs(det));
}

}  // namespace up
