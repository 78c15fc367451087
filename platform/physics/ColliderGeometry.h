// The shape a collider asks for, in its object's local space (before the
// object's scale). The world compares it step to step to rebuild shapes only
// when a field changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Types.h"

namespace up {

UPSHIFT_ENUM(ColliderShape, Box, Sphere, Capsule, ConvexMesh)

struct ColliderGeometry {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};                        // box: full size
    float radius = 0.5f;                          // sphere, capsule
    float height = 2;                             // capsule: end to end, caps included
    int direction = 1;                            // capsule: 0 = x, 1 = y, 2 = z
    const std::vector<Vector3>* points = nullptr; // convex mesh: hull points
    uint64_t pointsRevision = 0;                  // bumped when the points change

    bool operator==(const ColliderGeometry&) const = default;
};

}  // namespace up
