// SoftShadowSprite: the blurred white boxes that soft drop shadows of round-
// cornered panels draw from, one copy per shadow instead of several faint
// offset ones (each of which shades every pixel under it again). Made the
// first time a size is asked for and kept in the interface's atlas.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteGenerator.h"

namespace up {

class SoftShadowSprite {
public:
    // Sprite pixels per local unit of the interface: the 1080-unit layout is
    // about one unit a pixel on a phone, and a blurred edge magnified twice
    // looks the same; small sprites find room on the page of the panels.
    static constexpr float kPixelsPerUnit = 0.5f;

    // How far beyond the box's edge, in local units, the blur of `blur` units shows.
    static float Reach(float blur) { return 1.5f * blur; }

    // A 9-sliceable sprite of a white box with corners `corner` local units
    // across (per axis) blurred by `blur` units (the Gaussian's sigma is half
    // of it). Drawn sliced with its borders at kPixelsPerUnit, over the box's
    // rect grown by Reach(blur) on every side, it shows the box with its
    // edge softened by about `blur` either way. Sizes are rounded to half a
    // unit, so that neighbouring sizes share a sprite. Made on the atlas page
    // `near` when it has room (the page of the panel's own sprite, so the
    // shadow batches with the panel). Null once a great many sizes were made.
    static SpritePtr Get(Vector2 corner, float blur, const Texture* near = nullptr);
    // The image of such a sprite, with its border, for sizes already rounded.
    static GeneratedImage Draw(Vector2 corner, float blur);
};

}  // namespace up
