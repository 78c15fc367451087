// A headless game scene for the shell's tests: every component registered,
// the real content, an in-memory save, recording service doubles, a frozen
// device clock, and a frame step in the main loop's order (input, interface
// pointer events, fixed steps, Start/Update, waits, animators, LateUpdate,
// end of frame). BuildGame() instantiates the templates the game scene is
// made of.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/GameFrame.h"

#include <algorithm>
#include <string>

#include "game/GameTypes.h"
#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/Platform.h"
#include "platform/audio/AudioDevice.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/RecordingAdService.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingBrowser.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/services/RecordingNotifications.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/ui/UISystem.h"

namespace up::test {

// 2024-03-05 12:00:00 UTC, a fixed "now" for offline time.
inline constexpr std::int64_t kNowTicks = DeviceClock::kUnixEpochTicks + 1709640000LL * DeviceClock::kTicksPerSecond;
inline constexpr std::int64_t kHourTicks = 3600 * DeviceClock::kTicksPerSecond;

class ShellFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void SetUpTestSuite() {
        static bool registered = [] {
            RegisterRenderTypes();
            RegisterUITypes();
            RegisterPhysicsTypes();
            RegisterAnimationTypes();
            RegisterGameTypes();
            // Interface fades animate a CanvasGroup's alpha.
            AlphaTarget::Register(
                "CanvasGroup", [](const Component& c) { return static_cast<const CanvasGroup&>(c).alpha; },
                [](Component& c, float a) { static_cast<CanvasGroup&>(c).alpha = a; });
            return true;
        }();
        (void)registered;
        ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
    }

    void SetUp() override {
        Time::Reset();
        Pointer::Reset();
        Screen::Reset();  // 540 x 960: one interface unit is half a pixel
        UISystem::Reset();
        PhysicsSettings::Reset();
        Random::InitState(7);
        DeviceClock::Freeze(kNowTicks);
        AudioDevice::ResetStats();
        Platform::store = &store;
        Platform::ads = &ads;
        Platform::analytics = &analytics;
        Platform::haptics = &haptics;
        Platform::browser = &browser;
        Platform::notifications = &notifications;
        Platform::settings = &settings;
    }
    void TearDown() override {
        PhysicsWorld::Release(scene);
        UISystem::Reset();
        DeviceClock::Unfreeze();
        Time::timeScale = 1;
        Platform::store = nullptr;
        Platform::ads = nullptr;
        Platform::analytics = nullptr;
        Platform::haptics = nullptr;
        Platform::browser = nullptr;
        Platform::notifications = nullptr;
        Platform::settings = nullptr;
    }

    // A fresh copy of content/prefabs/<name>.json in the scene.
    GameObject* Spawn(const std::string& name, Transform* parent = nullptr) { return SpawnTemplate(name, parent); }

    // The game scene's templates, as the level scene holds them. Nothing has
    // had its first frame yet: call Frame() to run the start order.
    void BuildGame() {
        Spawn("ManagersPrefab");
        Spawn("CameraPrefab");
        Spawn("WorldPrefab");
        Spawn("SpeedPrefab");
        Spawn("PlayerPrefab");
        Spawn("UIPrefab");
    }

    // One frame of `dt` seconds in the main loop's order, on the current scene
    // (a test may run levels in scenes of its own).
    void Frame(float dt = kFrame) {
        stepper_.Step(Scene::Current(), dt, true);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    void Run(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }

    // Finger input in window pixels (origin bottom-left).
    void Press(float x, float y) { Pointer::Inject(true, x, y); }
    void MoveTo(float x, float y) { Pointer::Inject(true, x, y); }
    void Release(float x, float y) { Pointer::Inject(false, x, y); }

    int HapticCount(HapticKind k) const { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    Scene scene;
    MemoryKeyValueStore store;
    RecordingAdService ads;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    RecordingBrowser browser;
    RecordingNotifications notifications;
    nlohmann::json settings = {{"adAppKey", "a1b2c3d4e"}, {"creditsUrl", "https://example.org/credits"}};

private:
    GameFrameStepper stepper_;
};

}  // namespace up::test
