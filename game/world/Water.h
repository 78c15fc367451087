// The water under and beside the road: a surface strip and a second strip a
// little below it, built once per game scene with the environment's surface
// material and lowered by the world bend as it stands then (Manager.Bend), so
// their materials must not bend them again ("_ShaderBend" 0). The strips stay
// put while the road moves; the surface texture streams with the speed. While
// the rider flies, the strips' parent follows it along z.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Rigidbody;

class Water : public Component {
public:
    static inline Ref<Water> instance;

    std::vector<std::shared_ptr<Material>> waterMats;  // one surface material per environment
    std::shared_ptr<Material> belowMat;                // the lower strip
    float baseYPos = -0.4f;        // world units, base height (counts twice for the surface)
    float belowYPosOffset = 0.6f;  // world units the lower strip lies below the surface
    float zStartPos = -60;         // world z where both strips begin (relative to waterParent)
    float waterWidth = 400;        // world units across, centred on x = 0
    Ref<GameObject> waterParent;   // holds both strips
    Ref<MeshFilter> mfWater, mfBelow;  // mesh holders of the surface and the lower strip
    Ref<MeshRenderer> mrWater, mrBelow;

    void Awake() override;
    // The noise streams with the road or, during the flight, with the rider,
    // and the strips follow the flying rider along z.
    void Update() override;

    // Builds both strips for a road of segmentCount segments of segmentLength,
    // with surface material waterIndex.
    void GenerateWater(float segmentLength, int segmentCount, int waterIndex);

    static void Reflect(Reflector<Water>& r);

private:
    // One strip of segmentCount quads along z and one across, lowered by the
    // world bend; `yOffset` adds to baseYPos.
    void GenerateMesh(float yOffset, MeshRenderer* renderer, MeshFilter* holder, const std::shared_ptr<Material>& material);

    // How far the surface's straight rows lie below the bent curve between
    // their ends at most, in world units.
    float RowSag() const;

    // The first ragdoll body of the current vehicle while the rider flies, else null.
    Rigidbody* FlyingHip() const;

    float segmentLength_ = 0;
    int segmentCount_ = 0;
    std::shared_ptr<Material> waterMat_;  // the surface material in use; none until built
};

}  // namespace up
