// A convex hull around a set of points in the object's local space: the
// vertices of a mesh. Points come from SetConvexPoints, from content
// ("points"), or, when neither gave any, from `meshPointsProvider` (the
// renderer layer installs one that reads the object's mesh) when the collider
// is enabled. Concave meshes are not simulated: a collider with
// `convex` false uses the hull too (and says so once).
#pragma once

#include <functional>
#include <vector>

#include "platform/physics/Collider.h"

namespace up {

class GameObject;

class MeshCollider : public Collider {
public:
    bool convex = true;  // default true; false is treated as true

    // Object-local points; duplicates and inner points are fine.
    void SetConvexPoints(std::vector<Vector3> points);
    const std::vector<Vector3>& points() const { return points_; }

    // Fills `out` with the local vertex positions of the object's mesh;
    // false when the object has none.
    static inline std::function<bool(const GameObject&, std::vector<Vector3>& out)> meshPointsProvider;

    ColliderGeometry geometry() const override;
    void OnEnable() override;
    static void Reflect(Reflector<MeshCollider>& r);

private:
    std::vector<Vector3> points_;
    uint64_t revision_ = 1;
};

}  // namespace up
