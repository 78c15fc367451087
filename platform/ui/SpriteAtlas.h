// SpriteAtlas: packs the interface's generated sprites into shared pages, so
// that panels, icons and plain-coloured quads of the interface draw from one
// texture and the UI batch is not broken at every image.
//
// A page is kPageWidth wide and fills from the bottom-left up; it grows
// upward (its sprites' rects never move) up to kPageHeight, on the CPU while
// its pixels are there, on the GPU once uploaded (a sprite first drawn late
// in a run lands on the page drawn since the start rather than opening one
// of its own). A sprite that does not fit opens a new page, one larger than
// a page gets a texture of its own.
// Every sprite is surrounded by a copy of its edge pixels, so bilinear
// sampling at its border reads what a clamped texture of its own would.
// Each page also holds a small white block: quads without a texture sample it
// (WhiteUV) and so batch with the sprites around them.
#pragma once

#include <memory>

#include "platform/core/Types.h"
#include "platform/ui/Rect.h"

namespace up {

class Texture;

class SpriteAtlas {
public:
    static constexpr int kPageWidth = 1024;  // pixels
    static constexpr int kPageHeight = 512;  // pixels, the most a page grows to
    static constexpr int kPadding = 2;       // edge copies on each side of a sprite, pixels

    struct Placement {
        std::shared_ptr<Texture> texture;
        Rect rect;  // pixels of the texture, origin bottom-left (Sprite::rect)
    };
    // Copies an image (rows from the top down, RGBA8) into the current page,
    // or onto `preferred` when that is a page with room left: what is drawn
    // next to the sprites there then batches with them.
    static Placement Add(int width, int height, const uint8_t* rgba, const Texture* preferred = nullptr);
    // The page that sprites are being packed into now (created if needed).
    static Texture* CurrentPage();
    // Texture coordinate of the centre of `page`'s white block, or false when
    // `page` is not an atlas page.
    static bool WhiteUV(const Texture* page, Vector2& uv);
    // How many times a page has grown taller in this process. Texture
    // coordinates worked out from a page before it grew point at stale
    // places: a pass that placed sprites and saw this change builds again.
    static uint64_t growCount();
    // Drops the current page (its sprites keep it alive); the next Add opens a fresh one.
    static void Reset();
};

}  // namespace up
