#include "game/player/ScreenFollow.h"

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
}

void ScreenFollow::LateUpdate() {
    Camera* cam = Camera::main();
    if (!target || !cam || !target->gameObject().activeInHierarchy()) {
        ShowLabel(false);
        return;
    }
    Vector3 point = target->position() + worldOffset;
    Vector3 screen = bendTarget ? WorldBend::ScreenPoint(*cam, point) : cam->WorldToScreenPoint(point);
    if (screen.z <= 0) {  // behind the camera
        ShowLabel(false);
        return;
    }
    ShowLabel(true);
    Vector2 p = AnchoredPositionFor({screen.x, screen.y}) + screenOffset;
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
    return local - anchorRef;
}

void ScreenFollow::ShowLabel(bool on) {
    if (label && label->activeSelf() != on) label->SetActive(on);
}

}  // namespace up
