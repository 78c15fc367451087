// A box, `size` across and centred on `center` in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace up {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  // default origin, local units
    Vector3 size{1, 1, 1};    // default unit cube, full size in local units

    ColliderGeometry geometry() const override;
    static void Reflect(Reflector<BoxCollider>& r);
};

}  // namespace up
