// A standalone scatterer: on its first frame lays out a grid block of
// buildings with random shifts, leaving out the road and any spot within 10
// units of a building already there (including those placed in the same pass).
#pragma once

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class CitySpawner : public Component {
public:
    static inline Ref<CitySpawner> instance;

    PrefabRef buildingPrefab;
    float width = 100;             // world units across, centred on x = 0
    float length = 200;            // world units along, from z = 0
    float buildingDistance = 12;   // grid step in both directions
    float randomRange = 3;         // largest random shift in x and z
    float minDistanceFromRoad = 8; // buildings with |x| not above this are left out
    float yOffsetRange = 2;        // largest random shift in height
    float baseY = -10;             // base height
    int buildingLayer = 1 << 10;   // layer mask of the buildings' colliders (layer 10, "Building")

    void Awake() override;
    void Start() override;

    void GenerateCity(float length);

    static void Reflect(Reflector<CitySpawner>& r);

private:
    bool CheckAvailability(const Vector3& position) const;
    void SpawnBuilding(const Vector3& position, Transform* parent);

    float length_ = 0;
};

}  // namespace up
