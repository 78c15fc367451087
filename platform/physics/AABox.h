// Axis-aligned box in world space: what a collider reports as its bounds.
#pragma once

#include "platform/core/Types.h"

namespace up {

struct AABox {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half size, world units

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Overlaps(const AABox& o) const {
        Vector3 d = glm::abs(o.center - center), reach = extents + o.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    // The axis-aligned box around this one carried by `m` (rotation, scale, translation).
    AABox Transformed(const Matrix4& m) const {
        glm::mat3 a(m);
        for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
        return {Vector3(m * glm::vec4(center, 1.0f)), a * extents};
    }
    static AABox FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace up
