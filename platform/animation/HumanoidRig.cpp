/*
 * Builds a human figure from simple shapes as one skinned mesh on the rig's object. Build makes
 * sure the bones exist, appends a primitive per part in rig space while noting which bone moves
 * its vertices, and hands mesh, bones and indices to a SkinnedMeshRenderer. Awake runs it once; a
 * later call makes a new mesh from the current fields. createdBones_ records the bones the rig
 * made itself, which a rebuild puts back to their rest pose, unlike bones it found in the
 * hierarchy.
 */
#include "platform/animation/HumanoidRig.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"

namespace up {

void HumanoidPart::Reflect(Reflector<HumanoidPart>& r) {
    r.Field("bone", &HumanoidPart::bone);
    r.Field("shape", &HumanoidPart::shape);
    r.Field("position", &HumanoidPart::position);
    r.Field("rotation", &HumanoidPart::rotation);
    r.Field("size", &HumanoidPart::size);
    r.Field("color", &HumanoidPart::color);
    r.Field("slot", &HumanoidPart::slot);
}

void HumanoidRig::Reflect(Reflector<HumanoidRig>& r) {
    r.Field("height", &HumanoidRig::height);
    r.Field("skinColor", &HumanoidRig::skinColor);
    r.Field("shirtColor", &HumanoidRig::shirtColor);
    r.Field("pantsColor", &HumanoidRig::pantsColor);
    r.Field("shoeColor", &HumanoidRig::shoeColor);
    r.Field("parts", &HumanoidRig::parts);
    r.Field("materials", &HumanoidRig::materials);
}

// Positions are local to the parent bone and scale with height: at h = 0.9, k is 0.5 and the hip
// sits at 0.475. At h = 1.8 the head bone lies at 0.95 + 0.1 + 0.52 = 1.57. FindOrCreateBone looks
// bones up by these full paths.
std::vector<HumanoidBone> HumanoidRig::StandardSkeleton(float h) {
    float k = h / 1.8f;  // proportions of a 1.8 unit figure
    return {
        {"Hip", Vector3(0, 0.95f, 0) * k},
        {"Hip/Spine", Vector3(0, 0.1f, 0) * k},
        {"Hip/Spine/Head", Vector3(0, 0.52f, 0) * k},
        {"Hip/Spine/ArmL", Vector3(-0.25f, 0.44f, 0) * k},
        {"Hip/Spine/ArmL/ForearmL", Vector3(0, -0.28f, 0) * k},
        {"Hip/Spine/ArmR", Vector3(0.25f, 0.44f, 0) * k},
        {"Hip/Spine/ArmR/ForearmR", Vector3(0, -0.28f, 0) * k},
        {"Hip/LegL", Vector3(-0.1f, -0.06f, 0) * k},
        {"Hip/LegL/ShinL", Vector3(0, -0.42f, 0) * k},
        {"Hip/LegR", Vector3(0.1f, -0.06f, 0) * k},
        {"Hip/LegR/ShinR", Vector3(0, -0.42f, 0) * k},
    };
}

// Part positions are offsets in the space of their bone. At h = 1.8 the head's centre is at 1.57 +
// 0.115 = 1.685, and half its size of 0.23 brings the top to 1.8. The shoe's centre is at 0.95 -
// 0.06 - 0.42 - 0.435 = 0.035, half its own height, so the sole rests at 0.
std::vector<HumanoidPart> HumanoidRig::StandardParts(float h, const Color& skin, const Color& shirt, const Color& pants,
                                                     const Color& shoes) {
    float k = h / 1.8f;
    auto part = [k](const char* bone, Vector3 pos, Vector3 size, const Color& c) {
        HumanoidPart p;
        p.bone = bone;
        p.position = pos * k;
        p.size = size * k;
        p.color = c;
        return p;
    };
    std::vector<HumanoidPart> out = {
        part("Hip", {0, 0, 0}, {0.34f, 0.16f, 0.19f}, pants),
        part("Hip/Spine", {0, 0.24f, 0}, {0.38f, 0.5f, 0.2f}, shirt),
        part("Hip/Spine/Head", {0, 0.115f, 0}, {0.23f, 0.23f, 0.23f}, skin),
    };
    for (const char* side : {"L", "R"}) {
        // These paths must match StandardSkeleton's spelling, or Build finds no bone and leaves
        // the part out.
        std::string arm = std::string("Hip/Spine/Arm") + side, leg = std::string("Hip/Leg") + side;
        out.push_back(part(arm.c_str(), {0, -0.13f, 0}, {0.1f, 0.28f, 0.1f}, shirt));
        out.push_back(part((arm + "/Forearm" + side).c_str(), {0, -0.13f, 0}, {0.09f, 0.28f, 0.09f}, skin));
        out.push_back(part(leg.c_str(), {0, -0.2f, 0}, {0.14f, 0.42f, 0.15f}, pants));
        out.push_back(part((leg + "/Shin" + side).c_str(), {0, -0.2f, 0}, {0.12f, 0.4f, 0.13f}, pants));
        // Shoes hang on the shin bone, as the skeleton has no foot; they turn with the shin.
        out.push_back(part((leg + "/Shin" + side).c_str(), {0, -0.435f, 0.04f}, {0.13f, 0.07f, 0.24f}, shoes));
    }
    return out;
}

void HumanoidRig::Awake() { Build(); }

// A transform already at the path wins over creating one. Otherwise missing parents are made first
// by recursion: "Hip/Spine/ArmL" on an empty rig creates Hip, then Spine, then ArmL. Paths outside
// the skeleton give null.
Transform* HumanoidRig::FindOrCreateBone(const std::string& path, const std::vector<HumanoidBone>& skeleton) {
    if (Transform* t = transform().Find(path)) return t;
    for (const HumanoidBone& b : skeleton) {
        if (b.path != path) continue;
        size_t slash = path.rfind('/');
        Transform* parent = slash == std::string::npos ? &transform() : FindOrCreateBone(path.substr(0, slash), skeleton);
        if (!parent) return nullptr;
        // For a path without a slash, npos + 1 wraps to 0, so the whole path is the name.
        GameObject* go = gameObject().scene().CreateGameObject(path.substr(slash + 1), parent);
        go->layer = gameObject().layer;
        go->transform().SetLocalPosition(b.position);
        createdBones_.push_back(&go->transform());
        return &go->transform();
    }
    return nullptr;
}

// Safe to repeat in this order: bones first, since the part matrices below read their present
// pose.
void HumanoidRig::Build() {
    std::vector<HumanoidBone> skeleton = StandardSkeleton(height);
    for (const HumanoidBone& b : skeleton) {
        Transform* t = transform().Find(b.path);
        // Resetting the rig's own bones keeps an animated pose from being baked into the new mesh,
        // and applies a changed height. Bones that came with the hierarchy keep their pose.
        bool ours = t && std::find(createdBones_.begin(), createdBones_.end(), Ref<Transform>(t)) != createdBones_.end();
        if (ours) {
            t->SetLocalPosition(b.position);
            t->SetLocalRotation(Quaternion(1, 0, 0, 0));
            t->SetLocalScale(Vector3(1));
        }
        FindOrCreateBone(b.path, skeleton);
    }
    const std::vector<HumanoidPart> standard = StandardParts(height, skinColor, shirtColor, pantsColor, shoeColor);
    // A non-empty `parts` replaces the standard figure entirely; the two are not merged.
    const std::vector<HumanoidPart>& use = parts.empty() ? standard : parts;

    SkinnedMeshRenderer* smr = GetComponent<SkinnedMeshRenderer>();
    if (!smr) smr = gameObject().AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gameObject().name + " (humanoid)";
    int slots = 1;
    // One submesh up to the highest slot: slots 0 and 2 give three, with the middle one left
    // empty. Negative slots go to 0 when appended.
    for (const HumanoidPart& p : use) slots = std::max(slots, p.slot + 1);
    mesh->SetSubMeshCount(slots);

    std::vector<Ref<Transform>> bones;
    std::vector<int> boneIndices;
    Matrix4 worldToRig = transform().worldToLocalMatrix();
    for (const HumanoidPart& p : use) {
        Transform* bone = FindOrCreateBone(p.bone, skeleton);
        if (!bone) {
            Log::ErrorOnce("humanoid-bone:" + gameObject().name + ":" + p.bone,
                           "HumanoidRig on '" + gameObject().name + "': no bone '" + p.bone + "'; its part is left out");
            continue;
        }
        // Parts on the same bone share one entry, so the 13 standard parts use 11 bones.
        int index = -1;
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].Get() == bone) index = int(i);
        if (index < 0) {
            bones.push_back(bone);
            index = int(bones.size()) - 1;
        }
        ModelPart shape;
        shape.shape = p.shape;
        // Applies right to left: size, rotation and offset in bone space, then bone to world, then
        // world to rig. The vertices thus do not depend on where the rig stands.
        Matrix4 partToRig = worldToRig * bone->localToWorldMatrix() * glm::translate(Matrix4(1.0f), p.position) *
                            glm::mat4_cast(EulerDegrees(p.rotation)) * glm::scale(Matrix4(1.0f), p.size);
        int before = mesh->vertexCount();
        mesh->Append(Model::Primitive(shape), partToRig, p.color, std::max(0, p.slot));
        // Gives all vertices just appended the same bone, so a part moves rigidly. The list must
        // stay as long as the mesh's vertex count.
        boneIndices.insert(boneIndices.end(), size_t(mesh->vertexCount() - before), index);
    }
    smr->sharedMesh = mesh;
    smr->bones = std::move(bones);
    smr->boneIndices = std::move(boneIndices);
    // Must follow the three assignments above and come before any bone moves, because the vertices
    // were placed using this very pose.
    smr->BindToCurrentPose();
    // With no materials set, those already on the renderer stay.
    if (!materials.empty()) smr->sharedMaterials = materials;
    smr->UpdateSkin();
}

SkinnedMeshRenderer* HumanoidRig::skinnedMeshRenderer() const { return GetComponent<SkinnedMeshRenderer>(); }

}  // namespace up
