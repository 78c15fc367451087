/*
 * Packs a box's centre and full size into the geometry record that shapes are built from, and
 * binds both fields by name for content.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/content/Reflect.h"

namespace up {

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Box;
    g.center = center;
    g.size = size;
    return g;
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Base<Collider>();
    r.Field("center", &BoxCollider::center);
    r.Field("size", &BoxCollider::size);
}

}  // namespace up
