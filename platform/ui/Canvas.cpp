/*
 * Keeps a registry of enabled canvases and one screen size shared by them all. OnEnable and
 * OnDisable maintain the registry; ActiveRootCanvases filters it and sorts it into draw order.
 * scaleFactor passes the shared size to the CanvasScaler, so the size must be set before a layout
 * reads it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace up {

namespace {
Vector2 gScreen{1080, 1920};
}

void Canvas::Reflect(Reflector<Canvas>& r) { r.Field("sortingOrder", &Canvas::sortingOrder); }

float Canvas::scaleFactor() const {
    if (auto* s = GetComponent<CanvasScaler>()) return s->scaleFactor(gScreen);
    return 1.0f;
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so a canvas does not find itself.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::screenSize() { return gScreen; }
void Canvas::SetScreenSize(Vector2 pixels) {
    // A zero or negative size is ignored and the previous one stays in use.
    if (pixels.x > 0 && pixels.y > 0) gScreen = pixels;
}

std::vector<Ref<Canvas>>& Canvas::Registry() {
    static std::vector<Ref<Canvas>> r;
    return r;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { Registry().push_back(Ref<Canvas>(this)); }

void Canvas::OnDisable() {
    auto& r = Registry();
    // Refs whose canvas is gone are dropped in the same pass.
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; }),
            r.end());
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    auto& r = Registry();
    // Dead refs must go first, because the loop below uses each pointer without a null check.
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Canvas>& c) { return !c; }), r.end());
    std::vector<Canvas*> out;
    for (auto& ref : r) {
        Canvas* c = ref.Get();
        if (c->isActiveAndEnabled() && !c->IsMarkedForDestroy() && c->isRootCanvas()) out.push_back(c);
    }
    // Ties keep the registry's (enable) order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace up
