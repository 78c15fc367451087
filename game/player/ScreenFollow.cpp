/*
 * Projects a world point to the screen each frame and turns that pixel into the position of an
 * interface element within its parent. LateUpdate drives it all: it hides the label when there is
 * nothing to show, otherwise converts, offsets and optionally clamps. Both conversion helpers
 * measure from the same anchor reference point, so the result of one can be fed to the other.
 */
#include "game/player/ScreenFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"  // Camera::Reflect reads its targetTexture field
#include "platform/render/WorldBend.h"
#include "platform/ui/RectTransform.h"

namespace up {

void ScreenFollow::Reflect(Reflector<ScreenFollow>& r) {
    r.Field("target", &ScreenFollow::target);
    r.Field("label", &ScreenFollow::label);
    r.Field("worldOffset", &ScreenFollow::worldOffset);
    r.Field("screenOffset", &ScreenFollow::screenOffset);
    r.Field("bendTarget", &ScreenFollow::bendTarget);
    r.Field("keepInsideParent", &ScreenFollow::keepInsideParent);
}

void ScreenFollow::LateUpdate() {
    Camera* cam = Camera::main();
    if (!target || !cam || !target->gameObject().activeInHierarchy()) {
        ShowLabel(false);
        return;
    }
    Vector3 point = target->position() + worldOffset;
    Vector3 screen = bendTarget ? WorldBend::ScreenPoint(*cam, point) : cam->WorldToScreenPoint(point);
    // The depth test comes before x and y are used, because perspective projection mirrors points
    // that lie behind the camera.
    if (screen.z <= 0) {  // behind the camera
        ShowLabel(false);
        return;
    }
    ShowLabel(true);
    // The offset is added before the clamp, so it cannot push the element out of its parent.
    Vector2 p = AnchoredPositionFor({screen.x, screen.y}) + screenOffset;
    if (keepInsideParent) p = ClampedInsideParent(p);
    transform().SetLocalPosition({p.x, p.y, 0});
}

Vector2 ScreenFollow::AnchoredPositionFor(const Vector2& pixel) const {
    RectTransform* self = GetComponent<RectTransform>();
    Transform* parent = transform().parent();
    RectTransform* parentRt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!self || !parentRt) return pixel;
    Vector2 local = parentRt->ScreenToLocal(pixel);
    Rect pr = parentRt->rect();
    // The anchored position is measured from the anchors' reference point:
    // with a point anchor, anchorMin within the parent rect.
    Vector2 anchorRef = pr.min() + self->anchorMin * pr.size();
    // For a parent spanning -540 to 540 and anchorMin 0, the reference is -540, so local 100
    // becomes 640.
    return local - anchorRef;
}

Vector2 ScreenFollow::ClampedInsideParent(const Vector2& anchored) const {
    RectTransform* self = GetComponent<RectTransform>();
    Transform* parent = transform().parent();
    RectTransform* parentRt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!self || !parentRt) return anchored;
    // Work in the parent's local units, where the pivot sits at anchorRef + anchored.
    Rect pr = parentRt->rect();
    Vector2 anchorRef = pr.min() + self->anchorMin * pr.size();
    Vector3 scale = transform().localScale();
    // A mirrored element has a negative scale; the absolute value keeps its size positive.
    Vector2 size = self->rect().size() * Vector2(std::fabs(scale.x), std::fabs(scale.y));
    Vector2 pivot = anchorRef + anchored;
    for (int axis = 0; axis < 2; ++axis) {
        float lo = pr.min()[axis] + self->pivot[axis] * size[axis];
        float hi = pr.max()[axis] - (1 - self->pivot[axis]) * size[axis];
        // A parent from -50 to 50 and an element 140 wide with pivot 0.25 give lo -15 and hi -55;
        // the midpoint -35 makes the element span -70 to 70, centred.
        pivot[axis] = lo <= hi ? std::clamp(pivot[axis], lo, hi) : (lo + hi) * 0.5f;
    }
    return pivot - anchorRef;
}

void ScreenFollow::ShowLabel(bool on) {
    if (label && label->activeSelf() != on) label->SetActive(on);
}

}  // namespace up
