#include "platform/app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/app/Platform.h"
#include "platform/app/Window.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/ui/UISystem.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SaveLocation.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/JsonlAnalytics.h"
#include "platform/services/SdlBrowser.h"
#include "platform/services/SdlHapticsDevice.h"
#include "platform/services/TestAdProvider.h"

namespace up {

namespace {

namespace fs = std::filesystem;

std::string FindContentDir(const CommandLine& cl, const GameHooks& hooks, const char* argv0) {
    if (!cl.contentDir.empty()) return cl.contentDir;
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        candidates.push_back(exe.parent_path() / "content");
        candidates.push_back(exe.parent_path().parent_path() / "content");
    }
    if (!hooks.defaultContentDir.empty()) candidates.push_back(hooks.defaultContentDir);
    for (auto& c : candidates)
        if (fs::exists(c / "settings.json")) return c.string();
    return hooks.defaultContentDir.empty() ? "content" : hooks.defaultContentDir;
}

// Interface opacity for animation clips ("alpha" curves).
void RegisterAlphaHooks() {
    AlphaTarget::Register(
        "CanvasGroup", [](const Component& c) { return static_cast<const CanvasGroup&>(c).alpha; },
        [](Component& c, float a) { static_cast<CanvasGroup&>(c).alpha = a; });
    for (const char* type : {"Image", "Text", "RawImage"})
        AlphaTarget::Register(
            type, [](const Component& c) { return static_cast<const Graphic&>(c).color.a; },
            [](Component& c, float a) { static_cast<Graphic&>(c).color.a = a; });
}

AdOverlayView ToView(const TestAdOverlay& o) {
    AdOverlayView v;
    v.visible = o.visible;
    v.title = o.title;
    v.subtitle = o.kind == AdKind::Rewarded ? "Rewarded video" : "Interstitial";
    v.secondsLeft = o.secondsLeft;
    v.closeRect = Rect{o.close.x, o.close.y, o.close.width, o.close.height};
    v.closeEnabled = o.closeEnabled;
    return v;
}

// One frame of the loop, in the engine's fixed order.
struct FrameRunner {
    Scene& scene;
    TestAdProvider& ads;
    Window* window = nullptr;  // null when headless
    double fixedAccumulator = 0;

    void Run(float frameSeconds) {
        // 1. Input. A press on a showing advertisement belongs to the advertisement.
        Pointer::Update();
        if (Pointer::pressedThisFrame && Screen::width > 0 && Screen::height > 0 &&
            ads.PointerDown(Pointer::position.x / float(Screen::width),
                            1.0f - Pointer::position.y / float(Screen::height)))
            Pointer::Cancel();
        ads.Update(frameSeconds);
        UISystem::Update(scene);
        Time::Advance(frameSeconds);

        // 2. Fixed steps for the accumulated scaled time.
        fixedAccumulator += Time::deltaTime;
        int steps = 0;
        while (fixedAccumulator >= Time::fixedDeltaTime - 1e-6 && steps < 8) {
            fixedAccumulator -= Time::fixedDeltaTime;
            ++steps;
            Time::inFixedStep = true;
            float saved = Time::deltaTime;
            Time::deltaTime = Time::fixedDeltaTime;
            scene.RunFixedUpdate();
            PhysicsWorld::For(scene).Step(Time::fixedDeltaTime);
            Time::deltaTime = saved;
            Time::inFixedStep = false;
        }
        if (steps == 8) fixedAccumulator = 0;  // falling behind: drop the backlog rather than spiral

        // 3-6.
        scene.RunStartAndUpdate();
        scene.RunScheduler();
        AnimationSystem::Update(scene);
        scene.RunLateUpdate();
        SkinnedMeshRenderer::SkinAll(scene);

        // 7. Scene, interface, advertisement on top.
        if (window) {
            Renderer::RenderFrame(scene);
            UISystem::SetAdOverlay(ToView(ads.Overlay()));
            UISystem::Render(scene);
            window->Swap();
        }
        AudioDevice::Update();
        // 8.
        scene.EndFrame();
    }
};

}  // namespace

int App::Main(int argc, const char* const* argv, const GameHooks& hooks) {
    CommandLine cl;
    std::string error;
    if (!CommandLine::Parse(argc, argv, cl, error)) {
        std::fprintf(stderr, "upshift: %s\n", error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    Log::SetQuiet(cl.report);
    Time::Reset();
    Random::InitState(cl.seedGiven ? cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

    // Saved state first: a save that can't be had at all is an error.
    std::string savePath = cl.savePath.empty() ? DefaultSavePath() : cl.savePath;
    std::string saveMessage;
    std::unique_ptr<SaveDatabase> db = SaveDatabase::Open(savePath, &saveMessage);
    if (!db) {
        std::fprintf(stderr, "upshift: cannot use the save at %s: %s\n", savePath.c_str(), saveMessage.c_str());
        return 3;
    }
    if (!saveMessage.empty()) Log::Warn(saveMessage);
    SqliteKeyValueStore store(*db);
    Platform::store = &store;

    // Outside services: desktop stand-ins for the phone's.
    TestAdSettings adSettings;
    adSettings.fill = TestAdProvider::ParseFill(cl.ads).value_or(AdFill::Always);
    adSettings.seed = uint32_t(cl.seed) | 1u;
    adSettings.autoClose = cl.headless;  // nobody is there to press close
    TestAdProvider ads(adSettings);
    JsonlAnalytics analytics(JsonlAnalytics::PathBesideSave(savePath));
    SdlHapticsDevice haptics;
    DesktopNotifications notifications(*db);
    SdlBrowser browser;
    Platform::ads = &ads;
    Platform::analytics = &analytics;
    Platform::haptics = &haptics;
    Platform::notifications = &notifications;
    Platform::browser = &browser;
    AudioDevice::Open(!cl.headless);

    RegisterRenderTypes();
    RegisterUITypes();
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterAlphaHooks();
    if (hooks.registerTypes) hooks.registerTypes();

    std::string contentDir = FindContentDir(cl, hooks, argv[0]);
    if (!PhysicsSettings::Load(contentDir, error)) {
        std::fprintf(stderr, "upshift: broken content: %s\n", error.c_str());
        return 4;
    }
    ContentLoader loader;
    auto t0 = std::chrono::steady_clock::now();
    if (!loader.LoadAll(contentDir, error)) {
        std::fprintf(stderr, "upshift: broken content: %s\n", error.c_str());
        return 4;
    }
    double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("content loaded from " + contentDir + " in " + std::to_string(int(loadMs)) + " ms");
    Platform::settings = &loader.settings();
    if (hooks.onStart) hooks.onStart(cl);

    // The window (none when headless). Screenshots and --frames runs step a
    // fixed 1/60 s per frame so that frame N shows the same moment every time.
    Window window;
    Window* win = nullptr;
    if (!cl.headless) {
        WindowOptions wo;
        wo.width = cl.width;
        wo.height = cl.height;
        wo.gles = cl.gles;
        if (!window.Create(wo, error)) {
            std::fprintf(stderr, "upshift: cannot open the window: %s (try --headless)\n", error.c_str());
            return 5;
        }
        if (!Renderer::Init(window, error)) {
            std::fprintf(stderr, "upshift: cannot start the renderer: %s\n", error.c_str());
            return 5;
        }
        win = &window;
    }
    Screen::SetSafeAreaInsets(float(cl.safeTop), float(cl.safeBottom));
    bool fixedStep = cl.headless || !cl.screenshotPath.empty() || cl.frames >= 0;

    Scene scene;
    Scene::SetCurrent(&scene);
    scene.sceneLoader = [&loader](Scene& s, int index) { return loader.BuildScene(s, index); };
    scene.LoadScene(0);
    scene.EndFrame();

    FrameRunner runner{scene, ads, win};
    long long frame = 0;
    auto last = std::chrono::steady_clock::now();
    bool paused = false;
    while (!Application::quitRequested) {
        if (cl.frames >= 0 && frame >= cl.frames) break;
        if (cl.levels > 0 && Platform::levelsCompleted >= cl.levels) break;
        if (win) {
            WindowEvents ev = win->PollEvents();
            if (ev.quit) break;
            if (ev.pause && *ev.pause != paused) {
                paused = *ev.pause;
                scene.BroadcastPause(paused);
            }
        }
        if (hooks.beforeFrame) hooks.beforeFrame();
        auto now = std::chrono::steady_clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        ++frame;
        if (win && frame == cl.atFrame) win->RequestScreenshot(cl.screenshotPath);
        runner.Run(fixedStep ? 1.0f / 60.0f : real);
        if (win && frame == cl.atFrame && cl.frames < 0) break;  // the screenshot was the point of the run
    }
    scene.BroadcastQuit();
    if (win) {
        // Objects go while GL is still there.
        for (GameObject* root : scene.RootObjects()) scene.Destroy(root);
        scene.EndFrame();
        Renderer::Shutdown();
    }

    if (cl.headless && !cl.report) {
        char line[256];
        std::snprintf(line, sizeof line, "frames=%lld time=%.3f objects=%zu", frame, Time::time, scene.ObjectCount());
        std::string summary = line;
        if (hooks.summary) summary += " " + hooks.summary();
        std::printf("%s\n", summary.c_str());
    }
    AudioDevice::Close();
    Platform::store = nullptr;
    Platform::ads = nullptr;
    Platform::analytics = nullptr;
    Platform::haptics = nullptr;
    Platform::notifications = nullptr;
    Platform::browser = nullptr;
    return 0;
}

}  // namespace up
