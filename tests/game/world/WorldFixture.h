// Shared scaffolding of the world tests: a headless scene with the real
// content, an in-memory save, recording services, and the player-side
// managers the road reads (Speed, Movement with one vehicle), held still so
// each test sets the speeds it needs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/Segment.h"
#include "game/world/World.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/RegisterUITypes.h"

namespace up::test {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterUITypes();
        RegisterAnimationTypes();
        RegisterGameTypes();
        ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
        PhysicsSettings::Reset();
        Time::Reset();
        Random::InitState(12345);
        Platform::store = &store;
        Platform::analytics = &analytics;
        Platform::haptics = &haptics;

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

    void TearDown() override {
        PhysicsWorld::Release(scene);
        Platform::store = nullptr;
        Platform::analytics = nullptr;
        Platform::haptics = nullptr;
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

    // One frame of the program's loop.
    void Frame(float dt = 1.0f / 60.0f) { StepFrame(scene, dt); }

    template <class T>
    static int CountInChildren(const Component* c) {
        return int(c->gameObject().GetComponentsInChildren<T>(true).size());
    }

    Scene scene;
    MemoryKeyValueStore store;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Vehicle* vehicle = nullptr;
};

}  // namespace up::test
