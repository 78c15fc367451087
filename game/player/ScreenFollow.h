// Keeps an interface element of a screen-space canvas over a point of the 3D
// world: every frame the target's position is projected with the main camera
// and the element's anchored position moved there. The element's `label`
// child is shown only while the target is active and in front of the camera.
// Used for the speed readout that rides above the vehicle and the runway's
// reward labels. The point is bent the way the world shaders bend the world
// (WorldBend), unless its owner lowers it itself (bendTarget false). With
// keepInsideParent the whole element stays inside its parent's rectangle
// (a safe-area band, say) however far the point runs toward an edge.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class RectTransform;

class ScreenFollow : public Component {
public:
    Ref<Transform> target;            // the world point to follow
    Ref<GameObject> label;            // shown while the point is visible; a child of this object
    Vector3 worldOffset{0, 0, 0};     // none, added to the target's position, world units
    Vector2 screenOffset{0, 0};       // none, added on screen, interface units
    bool bendTarget = true;           // true, project the point where the bent world is drawn; false when the target is already lowered (Manager.Bend)
    bool keepInsideParent = false;    // false, follow the point anywhere; true, slide the element back inside its parent's rect

    void LateUpdate() override;

    // Anchored position (parent's interface units) that puts this element's
    // pivot over `pixel`, for the element's current anchors and parent layout.
    Vector2 AnchoredPositionFor(const Vector2& pixel) const;
    // `anchored` moved the least so that this element's rect (size x local
    // scale, around its pivot) lies inside its parent's rect; centred on an
    // axis where the parent is the smaller.
    Vector2 ClampedInsideParent(const Vector2& anchored) const;

    static void Reflect(Reflector<ScreenFollow>& r);

private:
    void ShowLabel(bool on);
};

}  // namespace up
