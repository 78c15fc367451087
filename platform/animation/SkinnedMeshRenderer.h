// SkinnedMeshRenderer: a mesh whose vertices ride on bones. Each vertex of
// `sharedMesh` belongs to one bone (`boneIndices`); every frame the vertices
// and normals are carried on the CPU from the bind pose to where the bones
// are now, into a mesh of this renderer's own that the MeshRenderer base
// draws (so materials, batching and bounds work as for any renderer; `mesh`
// holds that skinned result and is overwritten by it).
//
// Skinning runs when the skinned mesh is asked for (a camera about to draw
// it reads drawnMesh(), bounds() and skinnedMesh() ask too) and only when a
// bone moved relative to this object or the shared mesh changed since the
// last time: a mesh that nothing draws, as in a headless run, costs nothing.
// Bones and their transforms are not touched by it.
//
// Content: {"type": "SkinnedMeshRenderer", "sharedMesh": "mesh:Rider", "materials": ["material:Skin"],
//           "bones": ["@Hip:Transform", "@Hip/Spine:Transform"], "boneIndices": [0, 0, 1, ...]}
// Without bind poses, the bones' pose at this renderer's first LateUpdate (or
// at an earlier UpdateSkin) is the bind pose.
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
    // The skinned mesh drawn, skinned to the present pose (null without a sharedMesh).
    const std::shared_ptr<Mesh>& skinnedMesh() const;
    // The mesh a camera draws: the skinned one, brought up to date first.
    Mesh* drawnMesh() const override;

    // Takes the bind pose when there is none yet (see the top of this file).
    void LateUpdate() override;

    // Skins every enabled renderer on an active object of `scene` now.
    static void SkinAll(Scene& scene);

private:
    bool CheckInputs();
    // Skinning keeps the output a cache of the bones' pose: bringing it up to
    // date from a const reader changes nothing that the renderer stands for.
    void Refresh() const { const_cast<SkinnedMeshRenderer*>(this)->UpdateSkin(); }

    std::shared_ptr<Mesh> skinned_;
    const Mesh* sourceMesh_ = nullptr;   // sharedMesh the output was built from
    uint64_t sourceVersion_ = 0;
    std::vector<Matrix4> skin_;          // per bone, the matrix of the last skinning
    std::vector<Vector3> positions_, normals_;  // scratch
    bool reportedBadInput_ = false;
};

}  // namespace up
