/*
 * Registers the shared colour and raycast fields and supplies cautious defaults: the whole rect
 * takes hits, no opaque or plain interior is claimed, and no shadow shortcut is offered.
 */
#include "platform/ui/Graphic.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace up {

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::HitTest(Vector2 local, const RectTransform& rt) const { return rt.rect().Contains(local); }

// Returning false leaves the area unwritten, so it means something only after true.
bool Graphic::OpaqueInterior(const RectTransform&, OpaqueArea&) const { return false; }
bool Graphic::PlainInterior(const RectTransform&, OpaqueArea&) const { return false; }

bool Graphic::PopulateSoftShadow(UIMeshBuilder&, const RectTransform&, float) { return false; }
bool Graphic::PopulateStampedShadows(UIMeshBuilder&, const RectTransform&, const Vector2*, int, float) { return false; }

void Graphic::Awake() {
    // An existing RectTransform is kept, with its anchors and size.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

}  // namespace up
