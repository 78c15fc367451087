// Flat front projection of texture coordinates for rider meshes, so any skin
// texture maps onto any rider: u runs over the mesh's x extent, v over its y
// extent, both centred on the mesh origin.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Mesh;
class SkinnedMeshRenderer;

class ApplyUV : public Component {
public:
    // Rewrites the first texture-coordinate set of the renderer's shared mesh.
    static void GenerateUV(SkinnedMeshRenderer* mr);
    // The projection on a mesh itself.
    static void GenerateUV(Mesh& mesh);

    static void Reflect(Reflector<ApplyUV>& r);
};

}  // namespace up
