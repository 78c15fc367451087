// Holds the mesh a MeshRenderer on the same object draws when the renderer
// has no mesh of its own (meshes built in code, e.g. water strips).
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace up {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // null = nothing to draw

    // Its own copy of the mesh, made on first call (changes then stay local).
    std::shared_ptr<Mesh> ownMesh();
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }

    static void Reflect(Reflector<MeshFilter>& r);

private:
    const Mesh* own_ = nullptr;
};

}  // namespace up
