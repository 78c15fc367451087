/*
 * Gives a filter a private mesh, copying whenever the held pointer is not its own copy.
 */
#include "platform/render/MeshFilter.h"

namespace up {

std::shared_ptr<Mesh> MeshFilter::ownMesh() {
    if (!mesh) mesh = std::make_shared<Mesh>();
    if (mesh.get() != own_) {
        mesh = std::make_shared<Mesh>(*mesh);
        own_ = mesh.get();
    }
    return mesh;
}

}  // namespace up
