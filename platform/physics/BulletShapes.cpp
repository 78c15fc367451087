// Bullet's inline box code (btBoxShape::getPlane) trips a false
// maybe-uninitialized warning in a class derived from btBoxShape; the
// warning points into Bullet's headers, so it is silenced before they load.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/physics/internal/BulletShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/BulletMath.h"

namespace up {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kMinExtent = 0.005f;   // thinner boxes are thickened to this half size
constexpr float kHullMargin = 0.01f;   // hulls grow by their margin: keep it small
constexpr float kPieceReach = 0.05f;   // world units a long box's pieces keep their contacts beyond their faces

float BoxMargin(const Vector3& half) { return std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})); }

std::unique_ptr<btBoxShape> MakeBox(const Vector3& half) {
    auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
    box->setMargin(BoxMargin(half));
    return box;
}

// A piece reports a box a little larger than itself: Bullet drops a
// compound child's contact as soon as the boxes stop overlapping, and a
// body resting on the piece would lose its contact at every tiny lift.
struct Piece : btBoxShape {
    explicit Piece(const btVector3& half) : btBoxShape(half) {}
    void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
        btBoxShape::getAabb(t, lo, hi);
        lo -= btVector3(kPieceReach, kPieceReach, kPieceReach);
        hi += btVector3(kPieceReach, kPieceReach, kPieceReach);
    }
};

// A long box as a grid of boxes that own their shapes. Neighbours overlap
// by their margin: Bullet rounds a box's edges by it, and pieces that only
// met would leave a groove along each seam.
struct PiecedBox : btCompoundShape {
    std::vector<std::unique_ptr<btBoxShape>> pieces;
    PiecedBox(const Vector3& half, const glm::ivec3& n) : btCompoundShape(true, n.x * n.y * n.z) {
        Vector3 step = 2.0f * half / Vector3(n);
        float margin = BoxMargin(half / Vector3(n));
        for (int i = 0; i < n.x; ++i)
            for (int j = 0; j < n.y; ++j)
                for (int k = 0; k < n.z; ++k) {
                    glm::ivec3 at(i, j, k);
                    Vector3 lo = -half + step * Vector3(at), hi = lo + step;
                    for (int a = 0; a < 3; ++a) {
                        if (at[a] > 0) lo[a] -= margin;
                        if (at[a] < n[a] - 1) hi[a] += margin;
                    }
                    pieces.push_back(std::make_unique<Piece>(bt::ToBt((hi - lo) * 0.5f)));
                    pieces.back()->setMargin(margin);
                    addChildShape(btTransform(btQuaternion::getIdentity(), bt::ToBt((lo + hi) * 0.5f)),
                                  pieces.back().get());
                }
    }
};

}  // namespace

AABox BulletShapes::LocalBox(const ColliderGeometry& g, const Vector3& scale) {
    // The same sizes as Build's, case by case.
    Vector3 s = glm::abs(scale);
    switch (g.shape) {
        case ColliderShape::Box: return {Vector3(0), glm::max(glm::abs(g.size * s) * 0.5f, Vector3(kMinExtent))};
        case ColliderShape::Sphere:
            return {Vector3(0), Vector3(std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMinExtent))};
        case ColliderShape::Capsule: {
            int axis = std::clamp(g.direction, 0, 2);
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::abs(g.radius) * across, kMinExtent);
            Vector3 half(r);
            half[axis] = std::max(std::abs(g.height) * s[axis] * 0.5f, r);
            return {Vector3(0), half};
        }
        case ColliderShape::ConvexMesh: {
            if (!g.points || g.points->empty()) return {};
            Vector3 lo(1e30f), hi(-1e30f);
            for (const Vector3& p : *g.points) lo = glm::min(lo, p * s), hi = glm::max(hi, p * s);
            // The hull's cached box was taken with Bullet's default margin,
            // before its own was set, and the hull reports both.
            AABox box = AABox::FromMinMax(lo, hi);
            box.extents += Vector3(kHullMargin + CONVEX_DISTANCE_MARGIN);
            return box;
        }
    }
    return {};
}

void BulletShapes::Aabb(const btCollisionShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi) {
    if (!IsPieced(shape)) {
        shape.getAabb(pose, lo, hi);
        return;
    }
    const auto& pieced = static_cast<const PiecedBox&>(shape);
    lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi = -lo;
    for (int i = 0; i < pieced.getNumChildShapes(); ++i) {
        btVector3 a, b;
        pieced.pieces[size_t(i)]->btBoxShape::getAabb(pose * pieced.getChildTransform(i), a, b);
        lo.setMin(a);
        hi.setMax(b);
    }
}

std::unique_ptr<btCollisionShape> BulletShapes::Build(const ColliderGeometry& g, const Vector3& scale, float& volume,
                                                      bool allowPieces) {
    Vector3 s = glm::abs(scale);
    switch (g.shape) {
        case ColliderShape::Box: {
            Vector3 half = glm::max(glm::abs(g.size * s) * 0.5f, Vector3(kMinExtent));
            volume = 8 * half.x * half.y * half.z;
            glm::ivec3 n = glm::ivec3(glm::ceil(2.0f * half / kMaxPiece));
            if (allowPieces && (n.x > 1 || n.y > 1 || n.z > 1)) return std::make_unique<PiecedBox>(half, glm::max(n, 1));
            return MakeBox(half);
        }
        case ColliderShape::Sphere: {
            float r = std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Capsule: {
            int axis = std::clamp(g.direction, 0, 2);
            float along = s[axis];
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
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            Vector3 d = glm::max(hi - lo, Vector3(2 * kMinExtent));
            volume = 0.5f * d.x * d.y * d.z;  // a hull fills about half its box
            return hull;
        }
    }
    return nullptr;
}

}  // namespace up
