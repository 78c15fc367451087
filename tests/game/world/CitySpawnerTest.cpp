// CitySpawner lays out a block once on its first frame and keeps every new
// building away from the ones placed before it, in the same pass too.
#include <cmath>

#include "game/world/Building.h"
#include "game/world/CitySpawner.h"
#include "platform/physics/Collider.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

class CityBlock : public WorldFixture {};

// Distance from a point to a box (0 inside).
float DistanceToBox(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    Vector3 d = glm::max(glm::max(lo - p, p - hi), Vector3(0));
    return glm::length(d);
}

TEST_F(CityBlock, BuildingsKeepTenUnitsFromEarlierOnesAndOffTheRoad) {
    GameObject* go = scene.CreateGameObject("City");
    CitySpawner* spawner = go->AddComponent<CitySpawner>();
    spawner->buildingPrefab = Template("CityBuildingPrefab");
    spawner->width = 120;
    spawner->length = 120;
    spawner->buildingDistance = 6;  // a dense grid: most points fall too close to an earlier building
    spawner->randomRange = 2;
    spawner->minDistanceFromRoad = 8;
    spawner->yOffsetRange = 1;
    spawner->baseY = -10;
    spawner->buildingLayer = 1 << 10;
    Frame();

    Transform* holder = go->transform().Find("City Holder");
    ASSERT_TRUE(holder);
    std::vector<Building*> buildings = holder->gameObject().GetComponentsInChildren<Building>();
    ASSERT_GT(buildings.size(), 10u);
    // With a 6-unit grid over 120 x 120 there are 400 points; the 10-unit
    // spacing must have turned most of them away.
    EXPECT_LT(buildings.size(), 200u);
    for (size_t j = 0; j < buildings.size(); ++j) {
        Vector3 p = buildings[j]->transform().position();
        EXPECT_GT(std::fabs(p.x), 8.0f);
        EXPECT_EQ(buildings[j]->transform().rotation(), Quaternion(1, 0, 0, 0));
        for (size_t i = 0; i < j; ++i) {
            Collider* c = buildings[i]->GetComponent<Collider>();
            ASSERT_TRUE(c);
            AABox box = c->bounds();
            EXPECT_GT(DistanceToBox(p, box.min(), box.max()), 10.0f - 1e-3f) << "building " << j << " next to " << i;
        }
    }
}

}  // namespace
}  // namespace up::test
