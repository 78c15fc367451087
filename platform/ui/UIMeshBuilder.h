// UIMeshBuilder: what graphics write their geometry through. Positions are in
// the element's local units; the builder maps them to screen pixels, applies
// the colour modifiers of the moment (group alpha, button tint, the drop
// shadow's colour and offset) and appends to the frame's UIDrawList, merging
// consecutive geometry that uses the same texture into one command.
#pragma once

#include <cstdint>

#include "platform/core/Types.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Rect.h"

namespace up {

class Texture;

class UIMeshBuilder {
public:
    explicit UIMeshBuilder(UIDrawList& list) : list_(list) {}

    glm::mat3 matrix{1.0f};   // local units -> screen pixels
    Vector2 offset{0, 0};     // added to local positions first (drop shadows), local units
    float alpha = 1;          // multiplies every vertex alpha (canvas groups)
    Color tint{1, 1, 1, 1};   // multiplies every vertex colour (button colour tint)
    bool overrideColor = false;  // drop shadows: colour replaced by overrideWith, alpha multiplied
    Color overrideWith;
    bool hasScissor = false;  // geometry from now on is cut to `scissor` (window pixels)
    UIRect scissor;
    float layer = 0;          // given to every vertex (UIVertex::layer)
    // Drop shadows under an opaque graphic: quads leave out what falls inside
    // the holes (local units, without `offset`), which what is drawn next
    // covers opaquely; the picture is the same with fewer shaded pixels.
    static constexpr int kMostHoles = 4;
    int holeCount = 0;
    Rect holes[kMostHoles];
    // Adds `r` as a hole (ignored once there are kMostHoles, or when empty).
    void AddHole(const Rect& r);

    // An axis-aligned quad in local units with texture coordinates at its corners.
    void Quad(const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c, Texture* tex);
    // The part of the quad inside `clip` (local units), with texture coordinates cut to match.
    void QuadClipped(const Rect& r, Vector2 uvMin, Vector2 uvMax, const Rect& clip, Color c, Texture* tex);
    // A convex polygon as a fan from its first point; uv given per point.
    void Fan(const Vector2* points, const Vector2* uvs, int count, Color c, Texture* tex);

    // Starts the next graphic's layer: its vertices and opaque rects come after all before.
    void NextLayer() { layer = float(++list_.layers); }
    // Names `r` (local units, offset added) as painted by this layer in `c`
    // with the colour modifiers of the moment: shrunk by half a pixel and cut
    // to the scissor, so that it holds only pixels the graphic surely covers.
    // A translucent `c` counts where it lies over an opaque rect of the layer
    // just before (`overPrevious`: nothing else was drawn since), as the one
    // colour the two make there. Left out when rotated, and on layers with
    // no depth step.
    void OpaqueRect(const Rect& r, Color c, bool overPrevious = false);

    // Pixels per local unit along the element's axes (0 for a collapsed scale).
    float pixelsPerUnit() const;
    UIDrawList& list() { return list_; }

private:
    Color Final(Color c) const;
    // The part of quad `r` inside `clip` (where it lands: offset added) and
    // outside holes `from` to `count`, drawn plainly.
    void QuadOutsideHoles(const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c, Texture* tex, const Rect& clip,
                          int from, int count);
    uint32_t Vertex(Vector2 local, Vector2 uv, Color c);
    void Command(Texture* tex, uint32_t firstIndex);
    // Untextured geometry draws from an atlas page's white block: the page of
    // the command before it when that is one (so the batch goes on), else the
    // current page. `uv` gets the block's texture coordinate.
    Texture* PlainTexture(Vector2& uv) const;

    UIDrawList& list_;
};

}  // namespace up
