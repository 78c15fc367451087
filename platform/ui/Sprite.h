// Sprite: a region of a texture with optional 9-slice borders, drawn by Image
// and by the inline icons of Text ("sprite:Name" in content).
//
// content/sprites/<Name>.json is either
//   {"shape": "roundedRect", "size": [128, 128], "radius": 40, ...}   drawn by SpriteGenerator, or
//   {"texture": "Name", "rect": [x, y, w, h], "border": [l, b, r, t]}  a part of texture:Name;
// without a file, the whole of texture:Name (content/textures/Name.png).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/Rect.h"

namespace up {

class Texture;
struct GeneratedImage;

class Sprite {
public:
    static constexpr const char* kAssetKind = "sprite";
    static std::shared_ptr<Sprite> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);
    // Starts drawing the images of every generated sprite of
    // `contentDir`/sprites on helper threads (the cores this process may use,
    // less the caller's) and returns at once, so that the rest of the content
    // loads meanwhile. LoadAsset takes each image as it places it (in the
    // same order as without, so atlases come out the same), waiting for one
    // a helper is drawing and drawing one none has started. Images kept by
    // SpriteImageCache are read instead of drawn. Optional: a start-up
    // speed-up; files it cannot read are left for LoadAsset to report.
    static void GenerateAhead(const std::string& contentDir);
    // Stops the helpers (each finishes the image in hand) and frees images
    // drawn ahead that nothing loaded.
    static void DropGeneratedAhead();
    // The whole texture as a sprite without borders.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, const std::string& name = "");

    std::string name;
    std::shared_ptr<Texture> texture;  // empty until placed (see Place)
    Rect rect;                   // pixels of the texture, origin bottom-left
    Vector4 border{0, 0, 0, 0};  // 9-slice insets in pixels: left, bottom, right, top
    // A generated white box with round corners (roundedRect, circle): their
    // radius in pixels, so that its soft shadow can be drawn as one blurred
    // copy; -1 for any other image.
    float cornerRadius = -1;

    // A generated sprite goes onto an atlas page when it is first drawn, not
    // when it loads: a session draws few of the interface's images (one
    // vehicle's icon, the rivals' flags), and the pages hold only those. Until
    // then `texture` is empty and `rect` is the image's size at (0, 0); its
    // border, corner radius and CentreOpaque are known from the load. What
    // draws a sprite calls this first; a no-op for a placed sprite.
    void Place();

    // Texture coordinates of the rect's lower-left and upper-right corners.
    Vector2 uvMin() const;
    Vector2 uvMax() const;
    float aspect() const { return rect.height > 0 ? rect.width / rect.height : 1.0f; }
    // The sprite's own pixels (its rect of the texture, or the image it will
    // be placed with), rows from the top down, 4 bytes a pixel; empty for a
    // render texture or no texture.
    std::vector<uint8_t> Pixels() const;
    // True when every pixel of the 9-slice centre, and the one next to it all
    // round (what filtering at its edges reads), is fully opaque. Worked out
    // once (at load for sprites loaded as content); the sprite's pixels are
    // not expected to change.
    bool CentreOpaque() const;
    // The smallest part of the rect holding every pixel that is not fully
    // transparent, in pixels from the rect's bottom-left (empty for an
    // invisible image; the whole rect when the pixels cannot be read).
    // Worked out once, as CentreOpaque is.
    Rect Ink() const;
    // The part of `drawn` (the rect the whole sprite is stretched over, in
    // any units) where the sprite can show: its ink grown by a pixel all
    // round, which holds every sample that bilinear filtering lets reach an
    // ink pixel. A quad cut to it draws the same picture with fewer pixels.
    Rect InkIn(const Rect& drawn) const;

    // The largest rect, in pixels from the rect's bottom-left, that draws
    // fully opaque wherever bilinear filtering samples it: every pixel in it
    // and the one next to it all round has alpha 255 (empty when there is
    // none or the pixels cannot be read). Worked out with Ink.
    Rect OpaqueCore() const;

private:
    void Survey(const std::vector<uint8_t>& spritePixels) const;
    mutable int centreOpaque_ = -1;  // -1 not known yet, else 0 / 1
    mutable Rect ink_;
    mutable Rect core_;
    mutable bool inkKnown_ = false;
    struct Unplaced;
    static GeneratedImage ImageOf(const Unplaced& u, const Rect& size);
    std::shared_ptr<const Unplaced> unplaced_;  // set until Place
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace up
