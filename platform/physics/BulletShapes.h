// Builds Bullet shapes from collider geometry. Private to the physics module.
#pragma once

#include <memory>

#include <btBulletCollisionCommon.h>

#include "platform/physics/ColliderGeometry.h"

namespace up {

class BulletShapes {
public:
    // The shape for `g` under the object's scale (absolute per-axis values),
    // centred on its own origin; null when the geometry has nothing to build
    // (a mesh without points). `volume` gets the shape's volume in cubic
    // units, used to share a body's mass between its colliders.
    static std::unique_ptr<btCollisionShape> Build(const ColliderGeometry& g, const Vector3& scale, float& volume);
};

}  // namespace up
