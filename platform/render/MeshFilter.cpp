/*
 * Exposes the mesh to content and hands out a private copy, copying again whenever `mesh` no
 * longer matches the recorded pointer.
 */
#include "platform/render/MeshFilter.h"

#include "platform/content/Reflect.h"

namespace up {

void MeshFilter::Reflect(Reflector<MeshFilter>& r) {
    r.Field("mesh", &MeshFilter::mesh);
}

std::shared_ptr<Mesh> MeshFilter::ownMesh() {
    if (!mesh) mesh = std::make_shared<Mesh>();
    if (mesh.get() != own_) {
        mesh = std::make_shared<Mesh>(*mesh);
        own_ = mesh.get();
    }
    return mesh;
}

}  // namespace up
