// A headless game scene for the player's tests: every component type
// registered, the real content folder, in-memory save and recording service
// doubles, and a frame step in the main loop's order.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/GameFrame.h"

#include <string>

#include "game/GameTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/RegisterUITypes.h"

namespace up::test {

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void SetUpTestSuite() {
        static bool registered = [] {
            RegisterRenderTypes();
            RegisterUITypes();
            RegisterPhysicsTypes();
            RegisterAnimationTypes();
            RegisterGameTypes();
            return true;
        }();
        (void)registered;
        ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
    }

    void SetUp() override {
        Time::Reset();
        Pointer::Reset();
        Screen::Reset();  // 540 x 960
        Random::InitState(7);
        Platform::store = &store;
        Platform::analytics = &analytics;
        Platform::haptics = &haptics;
    }
    void TearDown() override {
        Platform::store = nullptr;
        Platform::analytics = nullptr;
        Platform::haptics = nullptr;
    }

    // A fresh copy of content/prefabs/<name>.json in the scene.
    GameObject* Spawn(const std::string& name, Transform* parent = nullptr) { return SpawnTemplate(name, parent); }

    // One frame of `dt` seconds: input, fixed steps, Start/Update, waits,
    // animators, LateUpdate, end of frame.
    void Frame(float dt = kFrame) {
        stepper_.Step(scene, dt, false);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Advances `seconds` of game time in frames of kFrame.
    void Run(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }

    Scene scene;
    MemoryKeyValueStore store;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;

private:
    GameFrameStepper stepper_;
};

}  // namespace up::test
