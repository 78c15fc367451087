/*
 * Copies the capsule's fields into a ColliderGeometry, with the axis enum turned into the index 0,
 * 1 or 2 that picks a scale component, and binds the same fields by name for content.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/content/Reflect.h"

namespace up {

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Capsule;
    g.center = center;
    g.radius = radius;
    g.height = height;
    g.direction = int(direction);
    return g;
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Base<Collider>();
    r.Field("center", &CapsuleCollider::center);
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction);
}

}  // namespace up
