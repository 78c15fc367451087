// Shared by the game's test fixtures: one frame of a headless scene in the
// main loop's order, and fresh copies of the real templates.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"

namespace up::test {

// Steps frames: input, (interface pointer events), fixed steps with physics,
// Start/Update, waits, animators, LateUpdate, end of frame.
struct GameFrameStepper {
    float fixedCarry = 0;  // scaled seconds not yet taken by a fixed step

    void Step(Scene& scene, float dt, bool pointerEvents) {
        Pointer::Update();
        Time::Advance(dt);
        if (pointerEvents) UISystem::Update(scene);
        fixedCarry += Time::deltaTime;
        while (fixedCarry >= Time::fixedDeltaTime * 0.999f) {
            fixedCarry -= Time::fixedDeltaTime;
            Time::inFixedStep = true;
            scene.RunFixedUpdate();
            PhysicsWorld::For(scene).Step(Time::fixedDeltaTime);
            Time::inFixedStep = false;
        }
        scene.RunStartAndUpdate();
        scene.RunScheduler();
        AnimationSystem::Update(scene);
        scene.RunLateUpdate();
        scene.EndFrame();
    }
};

// A fresh copy of content/prefabs/<name>.json in the current scene.
inline GameObject* SpawnTemplate(const std::string& name, Transform* parent = nullptr) {
    std::string error;
    PrefabRef prefab = AssetCache<Prefab>::Get(name, error);
    EXPECT_TRUE(prefab) << error;
    return prefab ? Instantiate(prefab, parent) : nullptr;
}

}  // namespace up::test
