// HumanoidRig: builds a blocky skinned humanoid from primitives. The bones are
// child objects (found by path under this object; the standard skeleton's
// missing bones are created), each carrying parts - boxes, capsules, spheres
// - that are merged into one mesh with every vertex bound to its part's bone,
// and handed to a SkinnedMeshRenderer on this object (added when missing).
// Animator clips and ragdoll bodies then work on the same bone objects.
//
// The standard skeleton (bone paths, for clips and ragdolls), feet at y = 0:
//   Hip                      pelvis, at 0.53 x height
//   Hip/Spine                chest; Hip/Spine/Head
//   Hip/Spine/ArmL, .../ArmL/ForearmL, Hip/Spine/ArmR, .../ArmR/ForearmR   shoulders, elbows
//   Hip/LegL, Hip/LegL/ShinL, Hip/LegR, Hip/LegR/ShinR                     hips, knees
// The figure faces +z with its right side (R) toward +x.
//
// Content: {"type": "HumanoidRig", "height": 1.8, "shirtColor": "#3FA7F5"} builds the standard
// figure; "parts": [{"bone": "Hip/Spine", "shape": "Box", "position": [0, 0.25, 0], "size": [0.4, 0.5, 0.22],
// "color": "#FFFFFF"}, ...] replaces its parts (bones named there must exist or be standard ones).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Types.h"
#include "platform/render/Model.h"

namespace up {

template <class T> class Reflector;
class Material;
class SkinnedMeshRenderer;

struct HumanoidPart {
    static void Reflect(Reflector<HumanoidPart>& r);

    std::string bone;                          // bone path under the rig's object
    PrimitiveShape shape = PrimitiveShape::Box;
    Vector3 position{0, 0, 0};                 // centre, in the bone's space
    Vector3 rotation{0, 0, 0};                 // euler degrees, in the bone's space
    Vector3 size{0.2f, 0.2f, 0.2f};            // extents of the unit primitive along x, y, z
    Color color = Color::White();              // vertex colour
    int slot = 0;                              // material slot (sub-mesh)
};

struct HumanoidBone {
    std::string path;    // "Hip/Spine/ArmL"
    Vector3 position;    // local position in its parent bone (the Hip: in the rig object)
};

class HumanoidRig : public Component {
public:
    static void Reflect(Reflector<HumanoidRig>& r);

    float height = 1.8f;  // default 1.8; standard skeleton's height in units (feet to crown)
    Color skinColor{0.95f, 0.76f, 0.61f, 1};   // head and forearms of the standard parts
    Color shirtColor{0.25f, 0.65f, 0.96f, 1};  // chest and upper arms
    Color pantsColor{0.23f, 0.29f, 0.42f, 1};  // thighs and shins
    Color shoeColor{0.16f, 0.16f, 0.16f, 1};   // feet
    std::vector<HumanoidPart> parts;           // empty: the standard parts, in the colours above
    std::vector<std::shared_ptr<Material>> materials;  // given to the SkinnedMeshRenderer when not empty

    // Builds on creation.
    void Awake() override;
    // Creates missing standard bones (and puts the ones it made earlier back
    // at the standard pose for `height`), merges the parts and (re)binds the
    // skinned mesh at the bones' present pose. Call again after changing fields.
    void Build();

    // The standard skeleton for a figure `height` tall, parents before children.
    static std::vector<HumanoidBone> StandardSkeleton(float height);
    // The standard parts for that skeleton in the given colours.
    static std::vector<HumanoidPart> StandardParts(float height, const Color& skin, const Color& shirt,
                                                   const Color& pants, const Color& shoes);

    SkinnedMeshRenderer* skinnedMeshRenderer() const;

private:
    Transform* FindOrCreateBone(const std::string& path, const std::vector<HumanoidBone>& skeleton);

    std::vector<Ref<Transform>> createdBones_;  // made by Build (not by the template): Build re-poses them
};

}  // namespace up
