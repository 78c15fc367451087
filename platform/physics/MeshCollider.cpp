/*
 * Holds the points of a convex hull and hands them to the world by pointer, with a revision number
 * beside them. Geometry comparison sees the pointer and not the points, so SetConvexPoints bumps
 * the revision to have the shape rebuilt.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace up {

void MeshCollider::SetConvexPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    ++revision_;
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::ConvexMesh;
    g.points = &points_;
    g.pointsRevision = revision_;
    return g;
}

void MeshCollider::OnEnable() {
    if (points_.empty() && meshPointsProvider) {
        std::vector<Vector3> pts;
        if (meshPointsProvider(gameObject(), pts)) SetConvexPoints(std::move(pts));
    }
    if (!convex)
        Log::ErrorOnce("mesh-collider-concave", "concave MeshColliders are not simulated; '" + gameObject().name +
                                                    "' collides as its convex hull");
    // Registration comes last, when the points that the provider may have filled in are in place.
    Collider::OnEnable();
}

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
    r.Base<Collider>();
    r.Field("convex", &MeshCollider::convex);
    r.Field("points", &MeshCollider::points_);
}

}  // namespace up
