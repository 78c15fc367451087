// A capsule along one local axis: `height` end to end (caps included) and
// `radius` thick, centred on `center`. A height below twice the radius gives
// a ball.
#pragma once

#include "platform/core/Enum.h"
#include "platform/physics/Collider.h"

namespace up {

UPSHIFT_ENUM(CapsuleDirection, X, Y, Z)

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};                       // default origin, local units
    float radius = 0.5f;                           // default 0.5, local units
    float height = 2;                              // default 2, end to end, local units
    CapsuleDirection direction = CapsuleDirection::Y;  // default Y, the long axis

    ColliderGeometry geometry() const override;
    static void Reflect(Reflector<CapsuleCollider>& r);
};

}  // namespace up
