// Shared by the game's test fixtures: one frame of a headless scene through
// the program's frame loop, and fresh copies of the real templates.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/app/FrameLoop.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Scene.h"

namespace up::test {

// Steps frames through the program's own frame (platform/app/FrameLoop.h);
// `pointerEvents` false leaves the interface's pointer events out.
struct GameFrameStepper {
    void Step(Scene& scene, float dt, bool pointerEvents) {
        FrameOptions options;
        options.pointerEvents = pointerEvents;
        StepFrame(scene, dt, options);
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
