// The base of the game's test fixtures: every component type registered, the
// real content folder, the engine context reset around each test, recording
// doubles of every outside service installed, and frames stepped through the
// program's own loop. Derived fixtures add what their subsystem needs.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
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
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/ui/UISystem.h"
#include "tests/game/GameFrame.h"

namespace up::test {

// Every engine and game type, once per process, and the interface fades
// over a CanvasGroup's alpha as the program sets them up.
inline void RegisterAllTypes() {
    static bool registered = [] {
        RegisterRenderTypes();
        RegisterUITypes();
        RegisterPhysicsTypes();
        RegisterAnimationTypes();
        RegisterGameTypes();
        AlphaTarget::Register(
            "CanvasGroup", [](const Component& c) { return static_cast<const CanvasGroup&>(c).alpha; },
            [](Component& c, float a) { static_cast<CanvasGroup&>(c).alpha = a; });
        return true;
    }();
    (void)registered;
}

// Recording doubles of every outside service and a settings file.
struct ServiceDoubles {
    MemoryKeyValueStore store;
    RecordingAdService ads;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    RecordingBrowser browser;
    RecordingNotifications notifications;
    nlohmann::json settings = {{"adAppKey", "a1b2c3d4e"}, {"creditsUrl", "https://example.org/credits"}};

    void Install() { EngineContext::Install({&store, &ads, &analytics, &haptics, &notifications, &browser, &settings}); }
};

class GameFixture : public ::testing::Test, protected ServiceDoubles {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void SetUpTestSuite() {
        RegisterAllTypes();
        ContentDir::Set(UPSHIFT_SOURCE_DIR "/content");
    }
    void SetUp() override {
        EngineContext::Reset(seed);  // the screen is 540 x 960: one interface unit is half a pixel
        Install();
    }
    void TearDown() override {
        SetScreen(540, 960);  // the window size lives outside the engine context
        EngineContext::Reset();
    }

    // A window of w x h pixels with the phone's unsafe bands (pixels), as the
    // window reports it to the screen, the canvases and the cameras.
    static void SetScreen(int w, int h, float safeTop = 0, float safeBottom = 0) {
        Screen::SetSize(w, h);
        Screen::SetSafeAreaInsets(safeTop, safeBottom);
        Canvas::SetScreenSize({float(w), float(h)});
        Renderer::SetScreenSize(w, h);
    }

    // A fresh copy of content/prefabs/<name>.json in the current scene.
    GameObject* Spawn(const std::string& name, Transform* parent = nullptr) { return SpawnTemplate(name, parent); }

    // One frame of `dt` seconds of the program's loop.
    void Frame(float dt = kFrame) {
        FrameOptions options;
        options.pointerEvents = pointerEvents;
        StepFrame(framesOnCurrentScene ? Scene::Current() : scene, dt, options);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Advances `seconds` of game time in frames of kFrame.
    void Run(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }

    // A component on a new object (or on `go`), its hooks switched off so
    // that only the fields and methods the test uses take part.
    template <class T>
    T* Passive(const std::string& name) {
        return PassiveOn<T>(scene.CreateGameObject(name));
    }
    template <class T>
    T* PassiveOn(GameObject* go) {
        T* c = go->AddComponent<T>();
        c->SetEnabled(false);
        return c;
    }

    // Runs `body` with a new scene of its own as the current one, then makes
    // the fixture's scene current again: a case of a table that starts from
    // an empty scene (the save and the service doubles stay the fixture's).
    // Frame() steps the new scene where framesOnCurrentScene is set.
    template <class F>
    void InNewScene(F&& body) {
        Scene::SetCurrent(nullptr);
        Scene level;
        Scene::SetCurrent(&level);
        body();
        Scene::SetCurrent(&scene);
    }

    // Set by a derived fixture before SetUp runs or in its constructor.
    uint64_t seed = EngineContext::kDefaultSeed;
    bool pointerEvents = true;         // false: the interface's pointer events stay out of the frame
    bool framesOnCurrentScene = false;  // true: Frame() steps Scene::Current() (tests that load levels of their own)

    Scene scene;  // after the doubles: it goes first, while they still answer
};

}  // namespace up::test
