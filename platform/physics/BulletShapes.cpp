/*
 * Turns collider geometry and an object's scale into a Bullet shape, plus the volume that weighs
 * it against the other parts of a body. Build takes the scale per axis without its sign, handles
 * one shape kind per case and keeps box sides and radii above a minimum. The geometry's centre is
 * left to the caller, which places the shape.
 */
#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace up {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kMinExtent = 0.005f;   // thinner boxes are thickened to this half size
constexpr float kHullMargin = 0.01f;   // hulls grow by their margin: keep it small
}  // namespace

std::unique_ptr<btCollisionShape> BulletShapes::Build(const ColliderGeometry& g, const Vector3& scale, float& volume) {
    Vector3 s = glm::abs(scale);
    switch (g.shape) {
        case ColliderShape::Box: {
            Vector3 half = glm::max(glm::abs(g.size * s) * 0.5f, Vector3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
            // The margin stays within half of the thinnest half size: a half size of 0.5 gives
            // 0.04, one of 0.05 gives 0.025.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            volume = 8 * half.x * half.y * half.z;
            return box;
        }
        case ColliderShape::Sphere: {
            float r = std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Capsule: {
            int axis = std::clamp(g.direction, 0, 2);
            float along = s[axis];
            // The radius follows the larger cross scale. Radius 0.5 and height 2 along y under
            // scale (2, 1, 3) give r = 1.5 and cylinder = max(2 - 3, 0) = 0, so a ball is built.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::abs(g.radius) * across, kMinExtent);
            float cylinder = std::max(std::abs(g.height) * along - 2 * r, 0.0f);
            volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            if (cylinder < 1e-4f) return std::make_unique<btSphereShape>(r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::ConvexMesh: {
            if (!g.points || g.points->empty()) return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            Vector3 lo(1e30f), hi(-1e30f);
            for (const Vector3& p : *g.points) {
                Vector3 q = p * s;
                hull->addPoint(bt::ToBt(q), false);
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
            if (g.points->size() > 8) {
                hull->optimizeConvexHull();  // keep only the hull's corners
                if (hull->getNumPoints() == 0)  // a flat or degenerate set: keep every point
                    for (const Vector3& p : *g.points) hull->addPoint(bt::ToBt(p * s), false);
            }
            // The points went in without a box update, so the box is computed once here.
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            // A flat axis counts as twice the minimum extent, which keeps the volume above zero.
            Vector3 d = glm::max(hi - lo, Vector3(2 * kMinExtent));
            volume = 0.5f * d.x * d.y * d.z;  // a hull fills about half its box
            return hull;
        }
    }
    return nullptr;
}

}  // namespace up
