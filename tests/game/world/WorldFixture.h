// Shared scaffolding of the world tests: a headless game scene (see
// GameFixture) with the player-side managers the road reads (Speed, Movement
// with one vehicle), held still so each test sets the speeds it needs.
#pragma once

#include <string>

#include "game/GameTypes.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/Segment.h"
#include "game/world/World.h"
#include "tests/game/GameFixture.h"

namespace up::test {

class WorldFixture : public GameFixture {
protected:
    WorldFixture() { seed = 12345; }

    void SetUp() override {
        GameFixture::SetUp();
        speed = scene.CreateGameObject("Speed")->AddComponent<Speed>();
        speed->SetEnabled(false);  // the tests set the speeds themselves
        speed->baseSpeed = 20;
        speed->currentSpeed = 20;
        speed->currentMultiplier = 0;
        GameObject* player = scene.CreateGameObject("Player");
        GameObject* ride = scene.CreateGameObject("Ride", &player->transform());
        vehicle = ride->AddComponent<Vehicle>();
        vehicle->SetEnabled(false);
        movement = player->AddComponent<Movement>();
        movement->SetEnabled(false);
        movement->currentVehicle = Ref<Vehicle>(vehicle);
    }

    static PrefabRef Template(const std::string& name) {
        std::string error;
        PrefabRef p = AssetCache<Prefab>::Get(name, error);
        EXPECT_TRUE(p) << error;
        return p;
    }

    // The real WorldPrefab for saved level index `level`.
    World* MakeWorld(int level) {
        store.SetInt("CurrentStage", level);
        GameObject* go = Instantiate(Template("WorldPrefab"));
        return go ? go->GetComponent<World>() : nullptr;
    }

    // A world whose road is built and whose level length is computed, as at
    // the end of the game scene's set-up.
    World* MakeBuiltWorld(int level, bool keepFirstSegments = false) {
        World* w = MakeWorld(level);
        w->GenerateStartSegments(keepFirstSegments);
        w->StartMethod();
        return w;
    }

    template <class T>
    static int CountInChildren(const Component* c) {
        return int(c->gameObject().GetComponentsInChildren<T>(true).size());
    }

    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Vehicle* vehicle = nullptr;
};

}  // namespace up::test
