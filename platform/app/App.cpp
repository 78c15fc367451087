#include "platform/app/App.h"
#include "platform/app/Engine.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/FramePacer.h"
#include "platform/app/Platform.h"
#include "platform/app/Window.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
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

// Convex mesh colliders built from the object's drawn mesh (physics knows no meshes).
void InstallMeshColliderPoints() {
    MeshCollider::meshPointsProvider = [](const GameObject& go, std::vector<Vector3>& out) {
        const Mesh* m = nullptr;
        if (auto* r = go.GetComponent<MeshRenderer>(); r && r->mesh) m = r->mesh.get();
        else if (auto* f = go.GetComponent<MeshFilter>(); f && f->mesh) m = f->mesh.get();
        if (!m || m->vertices().empty()) return false;
        out = m->vertices();
        return true;
    };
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

// The program's frame: the test-ad overlay takes presses on it and counts
// down after input; with a window, the scene, the interface and the overlay
// are drawn and presented.
FrameOptions ProgramFrame(TestAdProvider& ads, Window* window) {
    FrameOptions o;
    o.afterInput = [&ads](float frameSeconds) {
        if (Pointer::pressedThisFrame && Screen::width > 0 && Screen::height > 0 &&
            ads.PointerDown(Pointer::position.x / float(Screen::width),
                            1.0f - Pointer::position.y / float(Screen::height)))
            Pointer::Cancel();
        ads.Update(frameSeconds);
    };
    if (window)
        o.render = [&ads, window](Scene& scene) {
            Renderer::RenderFrame(scene);
            UISystem::SetAdOverlay(ToView(ads.Overlay()));
            UISystem::Render(scene);
            window->Swap();
        };
    return o;
}

}  // namespace

struct Engine::Impl {
    CommandLine cl;
    GameHooks hooks;
    std::string savePath;
    std::unique_ptr<SaveDatabase> db;
    std::unique_ptr<SqliteKeyValueStore> store;
    std::unique_ptr<TestAdProvider> ads;
    std::unique_ptr<JsonlAnalytics> analytics;
    std::unique_ptr<SdlHapticsDevice> haptics;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<SdlBrowser> browser;
    ContentLoader loader;
    Window window;
    Window* win = nullptr;
    std::unique_ptr<Scene> scene;
    FrameOptions frameOptions;
    bool fixedStep = true;
    bool paced = false;  // a window without vsync, not --uncapped
    FramePacer pacer;
    bool paused = false;
    bool stopped = false;
    long long frame = 0;
    double loadMs = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    // The steps of Start, in order; each false with the reason and exit code.
    bool OpenSave(std::string& error, int& exitCode);
    bool StartServices(std::string& error, int& exitCode);
    bool LoadContent(const char* argv0, std::string& error, int& exitCode);
    bool OpenWindow(std::string& error, int& exitCode);
    void LoadBootScene();
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() {
    Stop();
    impl_->scene.reset();
    AudioDevice::Close();
    EngineContext::Install({});
}

Scene& Engine::scene() { return *impl_->scene; }
Window* Engine::window() { return impl_->win; }
long long Engine::frame() const { return impl_->frame; }
double Engine::contentLoadMs() const { return impl_->loadMs; }

namespace {

// A step of Start that cannot go on: the one-line reason and the exit code.
bool Refuse(std::string& error, int& exitCode, std::string why, int code) {
    error = std::move(why);
    exitCode = code;
    return false;
}

}  // namespace

// 1. Saved state: a save that can't be had at all is an error.
bool Engine::Impl::OpenSave(std::string& error, int& exitCode) {
    savePath = cl.savePath.empty() ? DefaultSavePath() : cl.savePath;
    std::string saveMessage;
    db = SaveDatabase::Open(savePath, &saveMessage);
    if (!db) return Refuse(error, exitCode, "cannot use the save at " + savePath + ": " + saveMessage, 3);
    if (!saveMessage.empty()) Log::Warn(saveMessage);
    store = std::make_unique<SqliteKeyValueStore>(*db);
    Platform::store = store.get();
    return true;
}

// 2. Outside services: desktop stand-ins for the phone's.
bool Engine::Impl::StartServices(std::string& error, int& exitCode) {
    TestAdSettings adSettings;
    adSettings.fill = TestAdProvider::ParseFill(cl.ads).value_or(AdFill::Always);
    adSettings.seed = uint32_t(cl.seed) | 1u;
    adSettings.autoClose = cl.headless || cl.autoplay;  // nobody is there to press close
    ads = std::make_unique<TestAdProvider>(adSettings);
    analytics = std::make_unique<JsonlAnalytics>(JsonlAnalytics::PathBesideSave(savePath));
    haptics = std::make_unique<SdlHapticsDevice>();
    notifications = std::make_unique<DesktopNotifications>(*db);
    browser = std::make_unique<SdlBrowser>();
    EngineContext::Install({store.get(), ads.get(), analytics.get(), haptics.get(), notifications.get(),
                            browser.get(), nullptr});
    if (hooks.onStart && !hooks.onStart(cl, error)) {
        exitCode = 2;
        return false;
    }
    return true;
}

// 3. Content: every type first, then every file, refused whole when broken.
bool Engine::Impl::LoadContent(const char* argv0, std::string& error, int& exitCode) {
    static bool registered = false;
    if (!registered) {
        RegisterRenderTypes();
        RegisterUITypes();
        RegisterPhysicsTypes();
        RegisterAnimationTypes();
        RegisterAlphaHooks();
        InstallMeshColliderPoints();
        if (hooks.registerTypes) hooks.registerTypes();
        registered = true;
    }
    std::string contentDir = FindContentDir(cl, hooks, argv0);
    auto t0 = std::chrono::steady_clock::now();
    if (!loader.LoadAll(contentDir, error) ||
        !PhysicsSettings::Load(std::filesystem::exists(contentDir + "/physics.json") || ContentDir::Base().empty()
                                   ? contentDir
                                   : ContentDir::Base(),
                               error))
        return Refuse(error, exitCode, "broken content: " + error, 4);
    loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("content loaded from " + contentDir + " in " + std::to_string(int(loadMs)) + " ms");
    Platform::settings = &loader.settings();
    if (cl.report) Platform::reportLine = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    else Platform::reportLine = nullptr;
    AudioDevice::Open(!cl.headless);
    return true;
}

// 4. The window (none when headless). Screenshots and --frames runs step a
// fixed 1/60 s per frame so that frame N shows the same moment every time.
bool Engine::Impl::OpenWindow(std::string& error, int& exitCode) {
    if (!cl.headless) {
        WindowOptions wo;
        wo.width = cl.width;
        wo.height = cl.height;
        wo.gles = cl.gles;
        if (!window.Create(wo, error)) return Refuse(error, exitCode, "cannot open the window: " + error + " (try --headless)", 5);
        if (!Renderer::Init(window, error)) return Refuse(error, exitCode, "cannot start the renderer: " + error, 5);
        win = &window;
    }
    Screen::SetSafeAreaInsets(float(cl.safeTop), float(cl.safeBottom));
    fixedStep = cl.headless || !cl.screenshotPath.empty() || cl.frames >= 0;
    paced = win && !win->vsync() && !cl.uncapped;
    if (paced) Log::Info("no vsync: frames are paced to Application::targetFrameRate (--uncapped turns this off)");
    return true;
}

// 5. The boot scene, which loads the game scene.
void Engine::Impl::LoadBootScene() {
    scene = std::make_unique<Scene>();
    Scene::SetCurrent(scene.get());
    ContentLoader* contentLoader = &loader;
    scene->sceneLoader = [contentLoader](Scene& s, int index) { return contentLoader->BuildScene(s, index); };
    scene->LoadScene(0);
    scene->EndFrame();
    frameOptions = ProgramFrame(*ads, win);
    last = std::chrono::steady_clock::now();
}

bool Engine::Start(const CommandLine& cl, const GameHooks& hooks, const char* argv0, std::string& error, int& exitCode) {
    Impl& m = *impl_;
    m.cl = cl;
    m.hooks = hooks;
    Log::SetQuiet(cl.report);
    EngineContext::Reset(cl.seedGiven ? cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!m.OpenSave(error, exitCode) || !m.StartServices(error, exitCode) || !m.LoadContent(argv0, error, exitCode) ||
        !m.OpenWindow(error, exitCode))
        return false;
    m.LoadBootScene();
    return true;
}

float Engine::NextFrameSeconds() {
    if (impl_->paced)
        std::this_thread::sleep_for(impl_->pacer.Wait(std::chrono::steady_clock::now(), Application::targetFrameRate));
    auto now = std::chrono::steady_clock::now();
    float real = std::chrono::duration<float>(now - impl_->last).count();
    impl_->last = now;
    return impl_->fixedStep ? 1.0f / 60.0f : real;
}

bool Engine::Frame(float seconds) {
    Impl& m = *impl_;
    if (m.stopped || Application::quitRequested) return false;
    if (m.cl.frames >= 0 && m.frame >= m.cl.frames) return false;
    if (m.cl.levels > 0 && Platform::levelsCompleted >= m.cl.levels) return false;
    if (m.win) {
        WindowEvents ev = m.win->PollEvents();
        if (ev.quit) return false;
        if (ev.pause && *ev.pause != m.paused) {
            m.paused = *ev.pause;
            m.scene->BroadcastPause(m.paused);
        }
    }
    if (m.hooks.beforeFrame) m.hooks.beforeFrame();
    ++m.frame;
    if (m.win && m.frame == m.cl.atFrame) m.win->RequestScreenshot(m.cl.screenshotPath);
    StepFrame(*m.scene, seconds, m.frameOptions);
    if (m.win && m.frame == m.cl.atFrame && m.cl.frames < 0) return false;  // the screenshot was the point of the run
    return true;
}

void Engine::Stop() {
    Impl& m = *impl_;
    if (m.stopped || !m.scene) return;
    m.stopped = true;
    m.scene->BroadcastQuit();
    if (m.win) {
        // Objects go while GL is still there.
        for (GameObject* root : m.scene->RootObjects()) m.scene->Destroy(root);
        m.scene->EndFrame();
        Renderer::Shutdown();
    }
    PhysicsWorld::Release(*m.scene);
}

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
    Engine engine;
    int exitCode = 1;
    if (!engine.Start(cl, hooks, argv[0], error, exitCode)) {
        std::fprintf(stderr, "upshift: %s\n", error.c_str());
        return exitCode;
    }
    while (engine.Frame(engine.NextFrameSeconds())) {
    }
    engine.Stop();
    if (cl.headless && !cl.report) {
        char line[256];
        std::snprintf(line, sizeof line, "frames=%lld time=%.3f objects=%zu", engine.frame(), Time::time,
                      engine.scene().ObjectCount());
        std::string summary = line;
        if (hooks.summary) summary += " " + hooks.summary();
        std::printf("%s\n", summary.c_str());
    }
    return 0;
}

}  // namespace up
