// Graphic: the base of everything the interface draws (Image, RawImage,
// Text). It needs a RectTransform on its object and adds one when missing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/ui/Rect.h"

namespace up {

template <class T> class Reflector;
class RectTransform;
class UIMeshBuilder;

// Up to two rects in local units (a rounded panel: the cross of the bands
// between its corners).
struct OpaqueArea {
    Rect rects[2];
    int count = 0;
    // True when the rects show `color` itself (colour modifiers aside): the
    // graphic's image is plain white there.
    bool plain = false;
    Color color;
};

class Graphic : public Component {
public:
    static void Reflect(Reflector<Graphic>& r);

    Color color{1, 1, 1, 1};     // default white; multiplies the texture
    bool raycastTarget = true;   // default true; false lets the pointer through to what lies below
    // Run-time multiplier set by a UIButton's colour tint (not read from content).
    Color tint{1, 1, 1, 1};

    RectTransform* rectTransform() const;

    // Writes this graphic's geometry in local units of `rt` (its rect()).
    virtual void Populate(UIMeshBuilder& mb, const RectTransform& rt) = 0;
    // Whether a point in local units hits the graphic (default: inside the rect).
    virtual bool HitTest(Vector2 local, const RectTransform& rt) const;
    // Rects in local units that this graphic paints fully opaque, colour
    // modifiers aside (false when there is none): what draws under them
    // cannot show.
    virtual bool OpaqueInterior(const RectTransform& rt, OpaqueArea& out) const;
    // Rects in local units where the graphic shows its colour itself, at
    // whatever alpha (its image is opaque white there), with `out.plain` set
    // and that colour; false when there is none.
    virtual bool PlainInterior(const RectTransform& rt, OpaqueArea& out) const;
    // A soft drop shadow of this graphic blurred by `blur` local units, as
    // one copy in the builder's colour and offset of the moment; false when
    // the graphic has no such copy (the shadow is then made of faint offset
    // copies of Populate).
    virtual bool PopulateSoftShadow(UIMeshBuilder& mb, const RectTransform& rt, float blur);
    // Hard drop shadows of one colour at each of `offsets` (local units), of
    // alpha `alpha` each (the builder's colour is theirs at full alpha, no
    // offset), drawn as one copy that makes their picture; false when the
    // graphic has no such copy or it cannot make it exactly here (they are
    // then drawn one by one).
    virtual bool PopulateStampedShadows(UIMeshBuilder& mb, const RectTransform& rt, const Vector2* offsets, int count,
                                        float alpha);

    void Awake() override;
};

}  // namespace up
