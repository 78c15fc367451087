/*
 * Derives texture coordinates from vertex x and y alone: one pass finds the largest distance from
 * the origin on each axis, a second maps each vertex into that range.
 */
#include "game/player/ApplyUV.h"

#include <cmath>

#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/render/Mesh.h"

namespace up {

// Nothing to register: the class has no fields and its working methods are static.
void ApplyUV::Reflect(Reflector<ApplyUV>&) {}

void ApplyUV::GenerateUV(Mesh& mesh) {
    const auto& verts = mesh.vertices();
    float rx = 0, ry = 0;
    for (const Vector3& p : verts) {
        rx = std::max(rx, std::fabs(1000 * p.x));
        ry = std::max(ry, std::fabs(1000 * p.y));
    }
    std::vector<Vector2> uv;
    uv.reserve(verts.size());
    // With rx = 500, a vertex at x = 0.25 becomes 250 and gets u = 0.75.
    for (const Vector3& p : verts)
        uv.emplace_back(Mathf::InverseLerp(-rx, rx, 1000 * p.x), Mathf::InverseLerp(-ry, ry, 1000 * p.y));
    mesh.SetUVs(std::move(uv));
}

void ApplyUV::GenerateUV(SkinnedMeshRenderer* mr) {
    if (!mr || !mr->sharedMesh) return;
    GenerateUV(*mr->sharedMesh);
    // Changing the shared mesh in place is seen at the next skinning.
    mr->UpdateSkin();
}

}  // namespace up
