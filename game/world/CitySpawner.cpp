/*
 * Walks a grid in Start, shifts each point at random and places a building where the road and the
 * neighbours leave room. GenerateCity proposes the points, CheckAvailability asks the physics
 * world whether one is free, and SpawnBuilding creates the object under a shared holder.
 */
#include "game/world/CitySpawner.h"

#include <cmath>

#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

namespace up {

void CitySpawner::Reflect(Reflector<CitySpawner>& r) {
    r.Field("buildingPrefab", &CitySpawner::buildingPrefab);
    r.Field("width", &CitySpawner::width);
    r.Field("length", &CitySpawner::length);
    r.Field("buildingDistance", &CitySpawner::buildingDistance);
    r.Field("randomRange", &CitySpawner::randomRange);
    r.Field("minDistanceFromRoad", &CitySpawner::minDistanceFromRoad);
    r.Field("yOffsetRange", &CitySpawner::yOffsetRange);
    r.Field("baseY", &CitySpawner::baseY);
    r.Field("buildingLayer", &CitySpawner::buildingLayer);
}

void CitySpawner::Awake() { instance = Ref<CitySpawner>(this); }

void CitySpawner::Start() { GenerateCity(length); }

void CitySpawner::GenerateCity(float len) {
    GameObject* holder = gameObject().scene().CreateGameObject("City Holder", &transform());
    length_ = len;
    // A step of 0 or less would never carry the loops to their end.
    if (buildingDistance <= 0) {
        Log::ErrorOnce("cityspawner-step", "CitySpawner: buildingDistance must be above 0; no city is built");
        return;
    }
    // With the defaults, x runs from -50 to 46 in 9 columns and z from 0 to 192 in 17 rows, so at
    // most 153 buildings.
    for (float x = -width / 2; x < width / 2; x += buildingDistance) {
        for (float z = 0; z < len; z += buildingDistance) {
            float rx = Random::Range(-randomRange, randomRange);
            float ry = Random::Range(-yOffsetRange, yOffsetRange);
            float rz = Random::Range(-randomRange, randomRange);
            Vector3 p(x + rx, baseY + ry, z + rz);
            // The road test uses the shifted x: column 10 lands between 7 and 13, so some of its
            // points are dropped.
            if (std::fabs(x + rx) > minDistanceFromRoad && CheckAvailability(p)) SpawnBuilding(p, &holder->transform());
        }
    }
}

bool CitySpawner::CheckAvailability(const Vector3& position) const {
    // Queries see colliders created earlier in this pass, so buildings of the
    // same pass keep their distance too.
    return Physics::OverlapSphere(position, 10, buildingLayer).empty();
}

void CitySpawner::SpawnBuilding(const Vector3& position, Transform* parent) {
    Instantiate(buildingPrefab, position, Quaternion(1, 0, 0, 0), parent);
}

}  // namespace up
