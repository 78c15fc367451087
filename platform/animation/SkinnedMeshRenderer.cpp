/*
 * Poses a private copy of a shared mesh by giving each vertex the matrix of its one bone. Drawing,
 * reading the skinned mesh and SkinAll lead to UpdateSkin, which refreshes that copy, checks the
 * inputs, takes a bind pose if the count doesn't match the bones, and rewrites vertices only when
 * a bone matrix or the source changed. The cached matrices in `skin_` decide this, so emptying
 * them forces a new pass.
 */
#include "platform/animation/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace up {

namespace {
// Built on first use, so a renderer constructed during static initialisation still finds the list
// ready.
std::vector<SkinnedMeshRenderer*>& All() {
    static std::vector<SkinnedMeshRenderer*> all;
    return all;
}
}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer() { All().push_back(this); }

SkinnedMeshRenderer::~SkinnedMeshRenderer() { std::erase(All(), this); }

void SkinnedMeshRenderer::Reflect(Reflector<SkinnedMeshRenderer>& r) {
    r.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    r.Field("materials", &MeshRenderer::sharedMaterials);
    r.Field("bones", &SkinnedMeshRenderer::bones);
    r.Field("boneIndices", &SkinnedMeshRenderer::boneIndices);
}

// With the mesh at x=10 and a bone at x=12, the bind matrix shifts by -2. Once the bone is at 15,
// UpdateSkin gets -10 + 15 - 2 = +3, exactly the bone's own travel. A null bone gets identity.
void SkinnedMeshRenderer::BindToCurrentPose() {
    Matrix4 meshToWorld = transform().localToWorldMatrix();
    bindPoses.assign(bones.size(), Matrix4(1.0f));
    for (size_t i = 0; i < bones.size(); ++i)
        if (Transform* b = bones[i].Get()) bindPoses[i] = b->worldToLocalMatrix() * meshToWorld;
    skin_.clear();  // skin again
}

bool SkinnedMeshRenderer::CheckInputs() {
    if (!sharedMesh) return false;
    std::string problem;
    if (bones.empty())
        problem = "has no bones";
    else if (boneIndices.size() != size_t(sharedMesh->vertexCount()))
        problem = "has " + std::to_string(boneIndices.size()) + " bone indices for " +
                  std::to_string(sharedMesh->vertexCount()) + " vertices";
    else
        for (int b : boneIndices)
            if (b < 0 || size_t(b) >= bones.size()) problem = "has a bone index out of range (" + std::to_string(b) + ")";
    if (problem.empty()) return true;
    // Logged once per built copy, since this runs on every skinning attempt; UpdateSkin rearms it
    // when it rebuilds.
    if (!reportedBadInput_) {
        Log::Error("SkinnedMeshRenderer on '" + gameObject().name + "' " + problem + "; it draws the mesh unskinned");
        reportedBadInput_ = true;
    }
    return false;
}

void SkinnedMeshRenderer::UpdateSkin() {
    if (!sharedMesh) {
        mesh = nullptr;
        return;
    }
    bool rebuilt = false;
    if (!skinned_ || sourceMesh_ != sharedMesh.get() || sourceVersion_ != sharedMesh->version()) {
        // Texture coordinates, colours and triangles come from the shared mesh as they are now.
        skinned_ = std::make_shared<Mesh>(*sharedMesh);
        skinned_->name = sharedMesh->name + " (skinned)";
        sourceMesh_ = sharedMesh.get();
        sourceVersion_ = sharedMesh->version();
        reportedBadInput_ = false;
        rebuilt = true;
    }
    mesh = skinned_;
    if (!CheckInputs()) return;
    if (bindPoses.size() != bones.size()) BindToCurrentPose();

    // 1. Bone matrices relative to this object; a destroyed bone keeps its last one.
    Matrix4 worldToMesh = transform().worldToLocalMatrix();
    // Must be read before the resize below, which hides the size difference left by a cleared
    // `skin_`. A rebuilt copy holds unskinned vertices, so it needs a pass even if no matrix
    // changed.
    bool moved = rebuilt || skin_.size() != bones.size();
    skin_.resize(bones.size(), Matrix4(1.0f));
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* b = bones[i].Get();
        if (!b) continue;
        Matrix4 m = worldToMesh * b->localToWorldMatrix() * bindPoses[i];
        if (m != skin_[i]) {
            skin_[i] = m;
            moved = true;
        }
    }
    if (!moved) return;

    // 2. Carry every vertex and normal with its bone.
    std::vector<glm::mat3> normalMats(bones.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: scaling
    // x by 2 turns (1,1,0) into (0.5,1,0) before normalising.
    for (size_t i = 0; i < bones.size(); ++i) normalMats[i] = glm::transpose(glm::inverse(glm::mat3(skin_[i])));
    const auto& v = sharedMesh->vertices();
    const auto& n = sharedMesh->normals();
    positions_.resize(v.size());
    normals_.resize(v.size());
    for (size_t k = 0; k < v.size(); ++k) {
        size_t b = size_t(boneIndices[k]);
        positions_[k] = Vector3(skin_[b] * Vector4(v[k], 1.0f));
        Vector3 nn = normalMats[b] * n[k];
        float len = glm::length(nn);
        // A normal of almost no length can't be normalised, so it points up instead.
        normals_[k] = len > 1e-12f ? nn / len : Vector3(0, 1, 0);
    }
    skinned_->SetVertices(positions_);
    skinned_->SetNormals(normals_);
}

const std::shared_ptr<Mesh>& SkinnedMeshRenderer::skinnedMesh() const {
    Refresh();
    return skinned_;
}

Mesh* SkinnedMeshRenderer::drawnMesh() const {
    Refresh();
    return MeshRenderer::drawnMesh();
}

void SkinnedMeshRenderer::LateUpdate() {
    // Binds even when nothing draws the mesh; otherwise the first draw would bind to whatever pose
    // the bones had reached by then.
    if (sharedMesh && bindPoses.size() != bones.size() && CheckInputs()) BindToCurrentPose();
}

void SkinnedMeshRenderer::SkinAll(Scene& scene) {
    // The list spans all scenes, hence the scene test.
    for (SkinnedMeshRenderer* r : All())
        if (&r->gameObject().scene() == &scene && r->isActiveAndEnabled() && !r->IsMarkedForDestroy()) r->UpdateSkin();
}

}  // namespace up
