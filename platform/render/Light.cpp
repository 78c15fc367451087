/*
 * Enters each light in a shared render list for its whole lifetime and picks from that list.
 */
#include "platform/render/Light.h"

#include "platform/content/Reflect.h"
#include "platform/render/RenderList.h"

namespace up {

void Light::Reflect(Reflector<Light>& r) {
    r.Field("type", &Light::type);
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
}

Light::Light() { RenderList<Light>::Add(this, renderListSlot_); }
Light::~Light() { RenderList<Light>::Remove(renderListSlot_); }

// With usable lights at id indices 7 and 3, 3 wins whichever is listed first.
Light* Light::main() {
    Light* best = nullptr;
    for (Light* l : RenderList<Light>::All())
        if (l->isActiveAndEnabled() && !l->IsMarkedForDestroy() && (!best || l->id().index < best->id().index)) best = l;
    return best;
}

}  // namespace up
