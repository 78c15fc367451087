// RectTransform: the layout rectangle of an interface object.
//
// It sits next to the object's Transform and splits the work with it:
//  - the Transform keeps the hierarchy, sibling (draw) order, local scale and
//    local rotation (about z, around the pivot), as for every other object;
//  - the Transform's localPosition IS the anchored position: x, y = offset in
//    interface units of the pivot from the anchors' reference point, z unused
//    for drawing. So "position" in a content file, position animations and
//    SetLocalPosition all move the element the way designers expect;
//  - this component adds anchors, pivot and sizeDelta, and caches the computed
//    rectangle and the matrix to screen pixels.
// The layout is recomputed lazily: any query (rect(), LocalToScreen, the
// interface pass) first checks whether this element's inputs, its Transform
// or its parent's layout changed, and recomputes only then.
// Reparent interface objects with SetParent(parent, false): the anchored
// position is kept, which is what "worldPositionStays" means for layouts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/ui/Rect.h"

namespace up {

template <class T> class Reflector;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class RectMask;
class Graphic;
class Shadow;

class RectTransform : public Component {
public:
    static void Reflect(Reflector<RectTransform>& r);

    Vector2 anchorMin{0.5f, 0.5f};  // default centre; lower-left anchor as a fraction of the parent rect (0..1)
    Vector2 anchorMax{0.5f, 0.5f};  // default centre; upper-right anchor; equal to anchorMin for a fixed size
    Vector2 pivot{0.5f, 0.5f};      // default centre; point of the rect (0..1) that is placed, scaled and rotated about
    Vector2 sizeDelta{100, 100};    // default 100x100; size minus the anchors' span, interface units

    // Anchored position, stored in the Transform's localPosition.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& p);

    // Edges relative to the anchors: lower-left (offsetMin) and upper-right
    // (offsetMax) corners, interface units. Setting one moves that edge only.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Makes the size along axis 0 (x) or 1 (y) `size` units with the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Computed layout (recomputed first when stale).
    // The rect in local units, around the pivot: {-pivot * size, size}.
    Rect rect() const;
    // Local units to screen pixels (origin bottom-left), and back.
    Vector2 LocalToScreen(const Vector2& local) const;
    Vector2 ScreenToLocal(const Vector2& pixel) const;
    bool ContainsScreenPoint(const Vector2& pixel) const;
    // Bounding box of the rect's corners in screen pixels.
    Rect screenRect() const;
    const glm::mat3& localToScreenMatrix() const;
    // Bumped whenever the computed layout changes; children compare it.
    uint64_t layoutSerial() const;

    // The layout rules as plain functions, on a parent rect in the parent's local units.
    static Rect ComputeRect(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 sizeDelta);
    static Vector2 ComputePivotPosition(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                        Vector2 anchoredPosition);

    // The nearest RectTransform above this one, or null.
    RectTransform* parentRect() const;

    // The interface components on this object, found once and refreshed when
    // the object's component list changes (the interface pass reads these
    // instead of searching every frame).
    struct Parts {
        Canvas* canvas = nullptr;
        CanvasScaler* scaler = nullptr;
        std::vector<Graphic*> graphics;
        std::vector<Shadow*> shadows;
        std::vector<CanvasGroup*> groups;
        RectMask* mask = nullptr;
        bool hasButton = false;
    };
    const Parts& parts() const;

    // Between these calls (the interface system's raycast and drawing passes,
    // where no game code runs) each layout is checked once instead of at
    // every query.
    static void BeginLayoutPass();
    static void EndLayoutPass();

private:
    void EnsureLayout() const;
    void RefreshParts() const;

    struct Inputs {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        uint64_t transformVersion = 0;
        const RectTransform* parent = nullptr;
        uint64_t parentSerial = 0;
        Vector2 rootScreen{0, 0};  // root canvases only: screen size and scale factor
        float rootScale = 0;
        bool operator==(const Inputs&) const = default;
    };
    mutable Inputs inputs_;
    mutable bool valid_ = false;
    mutable Rect rect_;
    mutable glm::mat3 toScreen_{1.0f};
    mutable glm::mat3 fromScreen_{1.0f};
    mutable uint64_t serial_ = 0;
    mutable uint64_t checkedPass_ = 0;
    mutable Parts parts_;
    mutable bool partsValid_ = false;
    mutable size_t partsCount_ = 0;
    mutable const Component* partsLast_ = nullptr;
    mutable const RectTransform* parentCache_ = nullptr;
    mutable uint64_t parentCacheVersion_ = 0;
    mutable size_t parentCacheCount_ = 0;
};

}  // namespace up
