// SkinnedMeshRenderer: a mesh whose vertices ride on bones. Each vertex of
// `sharedMesh` belongs to one bone (`boneIndices`); every frame the vertices
// and normals are carried on the CPU from the bind pose to where the bones
// are now, into a mesh of this renderer's own that the MeshRenderer base
// draws (so materials, batching and bounds work as for any renderer; `mesh`
// holds that skinned result and is overwritten by it).
//
// Skinning runs in LateUpdate and again in SkinAll() (the main loop calls it
// after LateUpdate, before drawing), each time only when a bone moved
// relative to this object or the shared mesh changed.
//
// Content: {"type": "SkinnedMeshRenderer", "sharedMesh": "mesh:Rider", "materials": ["material:Skin"],
//           "bones": ["@Hip:Transform", "@Hip/Spine:Transform"], "boneIndices": [0, 0, 1, ...]}
// Without bind poses, the bones' pose at the first skinning is the bind pose.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace up {

class Scene;

class SkinnedMeshRenderer : public MeshRenderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;
    static void Reflect(Reflector<SkinnedMeshRenderer>& r);

    // The bind-pose mesh, in this object's space. Shared: changing it in place
    // (texture coordinates, colours) shows on the next skinning.
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    std::vector<int> boneIndices;  // per vertex of sharedMesh, index into `bones`
    // Per bone: this object's space -> the bone's space at bind time. Empty:
    // taken from the present pose at the first skinning (BindToCurrentPose).
    std::vector<Matrix4> bindPoses;

    // Takes the bones' present pose, relative to this object, as the bind pose.
    void BindToCurrentPose();
    // Skins now when a bone moved relative to this object or the mesh changed.
    void UpdateSkin();
    // The skinned mesh drawn (null before the first skinning).
    const std::shared_ptr<Mesh>& skinnedMesh() const { return skinned_; }

    void LateUpdate() override { UpdateSkin(); }

    // Skins every enabled renderer on an active object of `scene`.
    static void SkinAll(Scene& scene);

private:
    bool CheckInputs();

    std::shared_ptr<Mesh> skinned_;
    const Mesh* sourceMesh_ = nullptr;   // sharedMesh the output was built from
    uint64_t sourceVersion_ = 0;
    std::vector<Matrix4> skin_;          // per bone, the matrix of the last skinning
    std::vector<Vector3> positions_, normals_;  // scratch
    bool reportedBadInput_ = false;
};

}  // namespace up
