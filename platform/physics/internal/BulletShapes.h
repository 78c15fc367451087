// Builds Bullet shapes from collider geometry. Private to the physics module.
#pragma once

#include <memory>

#include <btBulletCollisionCommon.h>

#include "platform/physics/AABox.h"
#include "platform/physics/ColliderGeometry.h"

namespace up {

class BulletShapes {
public:
    // The shape for `g` under the object's scale (absolute per-axis values),
    // centred on its own origin; null when the geometry has nothing to build
    // (a mesh without points). `volume` gets the shape's volume in cubic
    // units, used to share a body's mass between its colliders.
    // With `allowPieces`, a box longer than kMaxPiece along an axis is built
    // as a compound of equal pieces: Bullet's convex tests (a capsule or a
    // ball on the box) lose their precision against a box of a hundred
    // metres and let limbs sink into it and jitter.
    static std::unique_ptr<btCollisionShape> Build(const ColliderGeometry& g, const Vector3& scale, float& volume,
                                                   bool allowPieces = false);
    // The box around the shape Build makes for `g` under `scale`, in the
    // shape's own frame, margins included, without building it (an empty
    // box for a mesh without points).
    static AABox LocalBox(const ColliderGeometry& g, const Vector3& scale);
    // The shape's world box at `pose`; a pieced box's own, without the
    // reach its pieces give their contacts.
    static void Aabb(const btCollisionShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi);
    // True for a box built in pieces.
    static bool IsPieced(const btCollisionShape& shape) { return shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE; }

    static constexpr float kMaxPiece = 20;  // world units, the longest side of a piece
};

}  // namespace up
