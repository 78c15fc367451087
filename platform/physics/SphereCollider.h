// A ball of `radius` around `center` (object-local). Under a non-uniform
// scale the largest axis scale applies.
#pragma once

#include "platform/physics/Collider.h"

namespace up {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  // default origin, local units
    float radius = 0.5f;      // default 0.5, local units

    ColliderGeometry geometry() const override;
    static void Reflect(Reflector<SphereCollider>& r);
};

}  // namespace up
