// One straight piece of road, from its zPos to zPos + length along z. Setup
// sizes the road model and fills the segment with coins, at most one ramp, at
// most one treadmill strip and city buildings; all of them are children of
// the segment and go with it. The template also carries the environment's
// colours and materials, which World, the finish segment and the interface read.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Material;
class MeshRenderer;

class Segment : public Component {
public:
    Color popuptextCol = Color::White();  // environment text colour (level label, coin popup choice)
    bool hasCity = true;                  // buildings on both sides
    int rampPercentage = 30;              // 0..100, chance of a ramp on an eligible segment
    std::shared_ptr<Material> cityMat;    // given to every building of the segment
    Color previewBGCol = Color::White();  // progress-bar preview while this is the next environment
    Color previewRoadCol = Color::Black();
    Ref<GameObject> model;                // unit-cube road model, scaled by Setup
    PrefabRef coinPrefab;                 // one coin or a small group, each with its own trigger
    std::vector<PrefabRef> treadmillPrefab;  // entries 0 and 1: forward and backward pieces
    PrefabRef buildingPrefab;             // a Building on its root
    PrefabRef rampPrefab;
    Ref<MeshRenderer> mrLedge, mrWater, mrRoad;  // the finish segment copies their shared materials

    float zPos = 0;  // world units, the segment's start along the road (= local z)

    // Places and fills the segment; true when a treadmill strip was placed.
    bool Setup(float length, float width, float zPos, bool canHaveTreadmill, bool hasRamps);
    // zPos -= amount; the local position follows.
    void Move(float amount);

    static void Reflect(Reflector<Segment>& r);

private:
    void GenerateCoin(float width, float z);
    void GenerateCity(float length, float roadWidth);
    void SpawnBuilding(const Vector3& position);
    bool GenerateTreadmill();
};

}  // namespace up
