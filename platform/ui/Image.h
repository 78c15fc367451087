// Image: a sprite (or a plain colour) in its RectTransform: stretched
// (Simple), 9-sliced (Sliced) or partly drawn (Filled, the progress bars and
// radial timers).
#pragma once

#include <memory>

#include "platform/core/Enum.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace up {

class Texture;

UPSHIFT_ENUM(ImageType, Simple, Sliced, Filled)
UPSHIFT_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
public:
    static void Reflect(Reflector<Image>& r);

    SpritePtr sprite;                  // "sprite:Name"; none = a plain colour rectangle
    std::shared_ptr<Texture> texture;  // "texture:Name", drawn whole when no sprite is set
    ImageType type = ImageType::Simple;  // content key "imageType" ("type" names the component)
    bool preserveAspect = false;         // default false; Simple/Filled: fit the sprite's aspect inside the rect
    bool fillCenter = true;              // default true; Sliced: draw the middle cell
    float pixelsPerUnitMultiplier = 1;   // default 1; Sliced: sprite pixels per local unit of the borders (2 = half-size corners)
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;                // 0..1 (clamped when drawn)
    bool fillClockwise = true;           // Radial360 direction

    // Sets sizeDelta to the sprite's size in pixels (one unit per pixel).
    void SetNativeSize();

    void Populate(UIMeshBuilder& mb, const RectTransform& rt) override;
    // An image with an opaque colour. Sliced: of a generated round-cornered
    // box, the cross of the bands between its corners (less the anti-aliased
    // rim); of another sprite whose centre cell is opaque, that cell. Simple:
    // its sprite's OpaqueCore where it is drawn.
    bool OpaqueInterior(const RectTransform& rt, OpaqueArea& out) const override;
    // Of a Sliced generated round-cornered box, the cross of OpaqueInterior
    // at any colour alpha.
    bool PlainInterior(const RectTransform& rt, OpaqueArea& out) const override;
    // A plain (Simple or Sliced) image of a round-cornered box: one blurred
    // box of its shape (SoftShadowSprite).
    bool PopulateSoftShadow(UIMeshBuilder& mb, const RectTransform& rt, float blur) override;

    // The drawn region for a fill, in local units: exposed for tests of fill geometry.
    static Rect FillRect(const Rect& r, FillMethod method, int origin, float amount);

private:
    void Sliced(UIMeshBuilder& mb, const Rect& r, const Rect* clip, Color c);
    // The rect drawn for a Simple image (the sprite's aspect kept when asked).
    Rect SimpleRect(const RectTransform& rt) const;
    void Radial(UIMeshBuilder& mb, const Rect& r, Vector2 uv0, Vector2 uv1, Color c, Texture* tex);
};

}  // namespace up
