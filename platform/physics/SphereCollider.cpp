/*
 * Copies the sphere's local centre and radius, unscaled, into the common geometry record, and
 * registers both for content after the base collider's own fields.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/content/Reflect.h"

namespace up {

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Sphere;
    g.center = center;
    g.radius = radius;
    return g;
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Base<Collider>();
    r.Field("center", &SphereCollider::center);
    r.Field("radius", &SphereCollider::radius);
}

}  // namespace up
