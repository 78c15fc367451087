#include "platform/app/App.h"
#include "platform/app/Engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/app/BrowserLoop.h"
#include "platform/app/ContentReload.h"
#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/FramePacer.h"
#include "platform/app/LoadedContent.h"
#include "platform/app/Recording.h"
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
#include "platform/render/Texture.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/ui/SpriteImageCache.h"
#include "platform/ui/UISystem.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SaveLocation.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/audio/AudioClip.h"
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
    // The cast relies on these three type names belonging to classes derived from Graphic; a name
    // added here must meet the same condition.
    for (const char* type : {"Image", "Text", "RawImage"})
        AlphaTarget::Register(
            type, [](const Component& c) { return static_cast<const Graphic&>(c).color.a; },
            [](Component& c, float a) { static_cast<Graphic&>(c).color.a = a; });
}

// Convex mesh colliders built from the object's drawn mesh (physics knows no meshes).
void InstallMeshColliderPoints() {
    // The renderer's mesh goes first, and a renderer without a mesh falls through to the
    // MeshFilter. The points are copied as they are, in the mesh's own space, and false means that
    // there are none.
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
// are drawn and presented, and `step` (may be empty) hears of each: "drawn"
// once every draw is submitted, "presented" once the swap returned.
FrameOptions ProgramFrame(TestAdProvider& ads, Window* window, std::function<void(Scene&, const char*)> step) {
    FrameOptions o;
    o.afterInput = [&ads](float frameSeconds) {
        if (Pointer::pressedThisFrame && Screen::width > 0 && Screen::height > 0 &&
            ads.PointerDown(Pointer::position.x / float(Screen::width),
                            1.0f - Pointer::position.y / float(Screen::height)))
            Pointer::Cancel();
        ads.Update(frameSeconds);
    };
    if (window)
        o.render = [&ads, window, step = std::move(step)](Scene& scene) {
            Renderer::RenderFrame(scene);
            UISystem::SetAdOverlay(ToView(ads.Overlay()));
            UISystem::Render(scene);
            if (step) step(scene, "drawn");
            window->Swap();
            if (step) step(scene, "presented");
        };
    return o;
}

}  // namespace

struct Engine::Impl {
    CommandLine cl;  // the run's flags (a replay's are the recorded ones)
    std::string argv0;
    GameHooks hooks;
    std::string savePath;
    std::unique_ptr<SaveDatabase> db;
    std::unique_ptr<SqliteKeyValueStore> store;
    std::unique_ptr<TestAdProvider> ads;
    std::unique_ptr<JsonlAnalytics> analytics;
    std::unique_ptr<SdlHapticsDevice> haptics;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<SdlBrowser> browser;
    std::unique_ptr<LoadedContent> content;
    // Start-up work done beside the main thread's (see Start): the content
    // load while the window opens, the audio device while the rest starts.
    std::thread contentLoader;
    bool contentLoaded = false;
    std::string contentError;
    std::chrono::steady_clock::time_point contentDone;
    std::thread audioOpener;
    // The save, opened beside SDL's video start (see Start).
    std::thread saveOpener;
    bool saveOpened = false;
    std::string saveError;
    int saveExit = 0;
    std::set<std::string> timelineSteps;  // --timeline: "scene-N-<step>" lines printed, each once
    ContentReload reload;  // F5 and --watch
    Window window;
    Window* win = nullptr;
    std::unique_ptr<Scene> scene;
    FrameOptions frameOptions;
    bool fixedStep = true;
    bool paced = false;  // a window without vsync, not --uncapped
    FramePacer pacer;
    bool sceneLoaded = false;  // a scene was built since the last NextFrameSeconds
    // Frames left until a newly built scene has drawn its first frame (its
    // shaders built, its images uploaded): then it settles (Settle).
    int framesToSettle = 0;
    // Frames until freed memory next goes back to the system while a drawn
    // scene plays: every kFramesBetweenReturns (2 s at 60 fps), what the
    // frames since freed (the GL driver's per-frame storage, spawned and
    // destroyed objects, text meshes) leaves resident in the heaps otherwise,
    // about half a megabyte by the end of a level's first 15 s; ~0.3 ms a time.
    static constexpr int kFramesBetweenReturns = 120;
    int framesToReturn = kFramesBetweenReturns;
    bool paused = false;
    bool stopped = false;
    long long frame = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    uint64_t seed = 0;
    bool unattended = false;  // nobody there to close ads: headless or autoplay
    // --record: what drives the run goes to the file as it happens.
    std::unique_ptr<RecordingWriter> recorder;
    float frameSeconds = 0;
    // --replay: the recording feeds the pointer, frame times and answers.
    std::unique_ptr<Recording> replay;
    std::string replayPath;
    bool offRecording = false;

    bool PrepareReplay(const CommandLine& given, std::string& error, int& exitCode);
    bool FillScratchSave(std::string& error, int& exitCode);
    bool StartRecording(std::string& error, int& exitCode);
    std::int64_t ReplayAnswer(AnswerKind kind, std::int64_t live);
    void InstallInputHooks();

    // The steps of Start, in order; each false with the reason and exit code.
    bool OpenSave(std::string& error, int& exitCode);
    void BeginSaveOpen(bool beside);
    // The save's result, then what needs it (a replay's scratch rows, a
    // recording's header, the services); false with the reason and exit code.
    bool FinishSaveAndServices(std::string& error, int& exitCode);
    bool StartServices(std::string& error, int& exitCode);
    void BeginContentLoad(const char* argv0, bool beside);
    bool FinishContentLoad(std::string& error, int& exitCode);
    bool OpenWindow(std::string& error);
    void BeginAudioOpen(bool beside);
    void FinishAudioOpen();
    bool StartRenderer(std::string& error, int& exitCode);
    // --timeline: `step` and the steady clock's reading at `when`, in seconds.
    void Mark(const char* step, std::chrono::steady_clock::time_point when = std::chrono::steady_clock::now()) const;
    // --timeline: "scene-<index>-<step>" the first time scene `index` gets
    // to `step` ("built": its objects made and awake; "drawn": its first
    // frame's draws submitted; "presented": that frame's swap returned).
    void MarkScene(int index, const char* step);
    // Once a scene has drawn: the shader compiler lets go of its memory if it
    // still holds it, and what the start-up and the build freed goes back to
    // the system (HostReturnFreeMemory).
    void Settle();
    void LoadBootScene();
    void BuildBootScene();
    void DestroyAllObjects();
    bool Reload(std::string& error);
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() {
    // A start refused half-way may leave its helpers running: they end first.
    if (impl_->contentLoader.joinable()) impl_->contentLoader.join();
    if (impl_->saveOpener.joinable()) impl_->saveOpener.join();
    impl_->FinishAudioOpen();
    Stop();
    impl_->scene.reset();
    AudioDevice::Close();
    EngineContext::Install({});
}

Scene& Engine::scene() { return *impl_->scene; }
Window* Engine::window() { return impl_->win; }
SaveDatabase* Engine::save() { return impl_->db.get(); }
long long Engine::frame() const { return impl_->frame; }
double Engine::contentLoadMs() const { return impl_->content->loadMs; }
const CommandLine& Engine::commandLine() const { return impl_->cl; }

namespace {

// A step of Start that cannot go on: the one-line reason and the exit code.
bool Refuse(std::string& error, int& exitCode, std::string why, int code) {
    error = std::move(why);
    exitCode = code;
    return false;
}

// A start-up step: with `beside`, on a thread of its own (joined by its
// owner through `into`); without, or when no thread is to be had, here.
template <class Work>
void RunBeside(bool beside, std::thread& into, Work work) {
    if (beside) {
        try {
            into = std::thread(work);
            return;
        } catch (const std::system_error&) {  // no thread to be had: done here instead
        }
    }
    work();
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

// With `beside`, on a thread of its own: a fresh save's first writes wait
// for the disk (~2 ms), while SDL's video starts.
void Engine::Impl::BeginSaveOpen(bool beside) {
    RunBeside(beside, saveOpener, [this] { saveOpened = OpenSave(saveError, saveExit); });
}

bool Engine::Impl::FinishSaveAndServices(std::string& error, int& exitCode) {
    if (saveOpener.joinable()) saveOpener.join();
    if (!saveOpened) return Refuse(error, exitCode, saveError, saveExit);
    return (!replay || FillScratchSave(error, exitCode)) && (cl.recordPath.empty() || StartRecording(error, exitCode)) &&
           StartServices(error, exitCode);
}

// 2. Outside services: desktop stand-ins for the phone's.
bool Engine::Impl::StartServices(std::string& error, int& exitCode) {
    TestAdSettings adSettings;
    adSettings.fill = TestAdProvider::ParseFill(cl.ads).value_or(AdFill::Always);
    adSettings.seed = uint32_t(cl.seed) | 1u;
    adSettings.autoClose = unattended;  // nobody is there to press close
    if (recorder)
        adSettings.fillHook = [w = recorder.get()](bool drawn) {
            w->Answer(AnswerKind::AdFill, drawn);
            return drawn;
        };
    if (replay)
        adSettings.fillHook = [this](bool drawn) { return ReplayAnswer(AnswerKind::AdFill, drawn) != 0; };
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

// 3. Content: every type first, then every file. With `beside`, both happen
// on a thread of their own while the main thread opens the window and starts
// the renderer; the two share only the locked shader property table.
void Engine::Impl::BeginContentLoad(const char* argv0, bool beside) {
    std::string contentDir = FindContentDir(cl, hooks, argv0);
    // Headless, nothing is drawn or heard: images and clips keep their
    // sizes and lengths, not their pixels and samples.
    Texture::SetKeepPixels(!cl.headless);
    AudioClip::SetKeepSamples(!cl.headless);
    content = std::make_unique<LoadedContent>();
    auto load = [this, contentDir] {
        // The types go first, on the loader's thread too (~0.7 ms): nothing
        // the main thread does until the load is joined reads them.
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
        try {
            contentLoaded = content->Load(contentDir, nullptr, contentError);
        } catch (const std::exception& e) {  // a thread can't throw to Start: still one line, still refused
            contentLoaded = false;
            contentError = std::string("cannot read the content: ") + e.what();
        }
        contentDone = std::chrono::steady_clock::now();
    };
    RunBeside(beside, contentLoader, load);
}

// Refused whole when broken, whatever else came up meanwhile.
bool Engine::Impl::FinishContentLoad(std::string& error, int& exitCode) {
    if (contentLoader.joinable()) contentLoader.join();
    // What the load and the window's opening freed (file bytes, parsed
    // documents) lies among what they keep and would stay resident through
    // the first frame, the run's peak: ~1.2 MB back to the system, ~0.3 ms.
    HostReturnFreeMemory();
    Mark("content", contentDone);
    if (!contentLoaded) return Refuse(error, exitCode, "broken content: " + contentError, 4);
    ContentStore::MakeCurrent(&content->store);
    Log::Info("content loaded from " + content->store.dir + " in " + std::to_string(int(content->loadMs)) + " ms");
    Platform::settings = &content->loader.settings();
    if (cl.report) Platform::reportLine = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    else Platform::reportLine = nullptr;
    return true;
}

// 4. The window (none when headless).
bool Engine::Impl::OpenWindow(std::string& error) {
    if (cl.headless) return true;
    WindowOptions wo;
    wo.width = cl.width;
    wo.height = cl.height;
    wo.gles = cl.gles;
    if (!window.Create(wo, error)) return false;
    win = &window;
    Mark("window");
    return true;
}

// 5. The audio device. Probing the sound system can take a tenth of a
// second on a machine without one, so with `beside` it opens on a thread
// of its own; it is started once SDL's video is up (SDL's subsystems start
// one at a time), while the window and renderer are made, and is done
// before any scene runs.
void Engine::Impl::BeginAudioOpen(bool beside) {
    RunBeside(beside, audioOpener, [wanted = !cl.headless] { AudioDevice::Open(wanted); });
}

void Engine::Impl::FinishAudioOpen() {
    if (!audioOpener.joinable()) return;
    audioOpener.join();
    Mark("audio");
}

// 6. The renderer, beside the content load. Screenshots and --frames runs
// step a fixed 1/60 s per frame so that frame N shows the same moment every time.
bool Engine::Impl::StartRenderer(std::string& error, int& exitCode) {
    if (win) {
        if (!Renderer::Init(window, error)) return Refuse(error, exitCode, "cannot start the renderer: " + error, 5);
        Renderer::SetOverdrawView(cl.overdraw);
        Mark("renderer");
    }
    Screen::SetSafeAreaInsets(float(cl.safeTop), float(cl.safeBottom));
    fixedStep = cl.headless || !cl.screenshotPath.empty() || cl.frames >= 0;
    paced = win && !win->vsync() && !cl.uncapped;
    if (paced) Log::Info("no vsync: frames are paced to Application::targetFrameRate (--uncapped turns this off)");
    return true;
}

void Engine::Impl::MarkScene(int index, const char* step) {
    if (!cl.timeline || index < 0) return;
    std::string line = "scene-" + std::to_string(index) + "-" + step;
    if (timelineSteps.insert(line).second) Mark(line.c_str());
}

void Engine::Impl::Mark(const char* step, std::chrono::steady_clock::time_point when) const {
    if (!cl.timeline) return;
    std::printf("timeline %s %.6f\n", step, std::chrono::duration<double>(when.time_since_epoch()).count());
    std::fflush(stdout);
}

// Replay, before anything: the recording, its flags as the run's, and a
// scratch save. Display flags (--headless, --gles, --screenshot, --uncapped, --timeline,
// --overdraw, --report) and --content come from the replay's own command line.
bool Engine::Impl::PrepareReplay(const CommandLine& given, std::string& error, int& exitCode) {
    replayPath = given.replayPath;
    replay = std::make_unique<Recording>();
    if (!Recording::Load(given.replayPath, *replay, error)) return Refuse(error, exitCode, error, 2);
    std::vector<const char*> argv{"upshift"};
    for (const std::string& f : replay->header.flags) argv.push_back(f.c_str());
    CommandLine rec;
    if (!CommandLine::Parse(int(argv.size()), argv.data(), rec, error))
        return Refuse(error, exitCode, "cannot replay " + given.replayPath + ": its flags do not parse: " + error, 2);
    std::string recordedSave = rec.savePath.empty() ? DefaultSavePath() : rec.savePath;
    std::string scratch = given.savePath.empty()
                              ? (fs::temp_directory_path() / ("upshift-replay-" + std::to_string(::getpid()) + ".db")).string()
                              : given.savePath;
    std::error_code ec;
    if (fs::weakly_canonical(scratch, ec) == fs::weakly_canonical(recordedSave, ec))
        return Refuse(error, exitCode, "a replay never writes to the recorded save " + recordedSave + "; give --save another path", 2);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(scratch + suffix, ec);
    unattended = rec.headless || rec.autoplay;
    rec.seed = replay->header.seed;
    rec.seedGiven = true;
    rec.savePath = scratch;
    rec.headless = given.headless;
    rec.gles = given.gles;
    rec.uncapped = given.uncapped;
    rec.overdraw = given.overdraw;
    rec.timeline = given.timeline;
    rec.screenshotPath = given.screenshotPath;
    rec.atFrame = given.atFrame;
    rec.report = rec.report || given.report;
    if (!given.contentDir.empty()) rec.contentDir = given.contentDir;
    rec.frames = (long long)replay->frames.size();
    rec.replayPath = given.replayPath;
    cl = rec;
    return true;
}

// The recorded save's rows into the fresh scratch save, as one write.
bool Engine::Impl::FillScratchSave(std::string& error, int& exitCode) {
    bool ok = db->Exec("BEGIN");
    for (const RecordedRow& r : replay->header.rows)
        ok = ok && db->Query("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)",
                             {r.key, std::int64_t(r.type), r.value});
    ok = db->Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    if (!ok) return Refuse(error, exitCode, "cannot fill the scratch save " + savePath + " for the replay", 3);
    // From here on the game's clock readings come from the recording, as they went to it.
    DeviceClock::readingHook = [this](bool local, std::int64_t live) {
        return ReplayAnswer(local ? AnswerKind::LocalClock : AnswerKind::UtcClock, live);
    };
    return true;
}

// Record, after the save opens: the header (seed, flags, content hash, the
// save's rows), then every clock reading from here on.
bool Engine::Impl::StartRecording(std::string& error, int& exitCode) {
    RecordingHeader h;
    h.seed = seed;
    h.flags = cl.flags;
    h.contentHash = HashContentFolder(FindContentDir(cl, hooks, argv0.c_str()));
    std::vector<DbRow> rows;
    db->Query("SELECT key, type, value FROM kv ORDER BY key", {}, &rows);
    for (DbRow& row : rows) {
        RecordedRow r;
        const auto* key = std::get_if<std::string>(&row[0]);
        const auto* type = std::get_if<std::int64_t>(&row[1]);
        if (!key || !type) continue;
        r.key = *key;
        r.type = int(*type);
        const DbValue& v = row[2];
        // Stored as its type reads it, so the scratch save reads back the same.
        if (r.type == 0) r.value = std::holds_alternative<double>(v) ? std::int64_t(std::get<double>(v))
                                   : std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
        else if (r.type == 1) r.value = std::holds_alternative<std::int64_t>(v) ? double(std::get<std::int64_t>(v))
                                        : std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
        else if (r.type == 2) r.value = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
        else continue;
        h.rows.push_back(std::move(r));
    }
    recorder = std::make_unique<RecordingWriter>();
    if (!recorder->Open(cl.recordPath, h, error)) return Refuse(error, exitCode, error, 2);
    DeviceClock::readingHook = [w = recorder.get()](bool local, std::int64_t live) {
        w->Answer(local ? AnswerKind::LocalClock : AnswerKind::UtcClock, live);
        return live;
    };
    return true;
}

// The next recorded answer when it is of the kind asked; otherwise the run
// has left the recording (other content, another build): said once, and the
// live answer is used from then on.
std::int64_t Engine::Impl::ReplayAnswer(AnswerKind kind, std::int64_t live) {
    if (!offRecording && !replay->answers.empty() && replay->answers.front().kind == kind) {
        std::int64_t v = replay->answers.front().value;
        replay->answers.pop_front();
        return v;
    }
    if (!offRecording)
        std::fprintf(stderr, "upshift: the replay left the recording at frame %lld (an outside answer it did not hold)\n", frame);
    offRecording = true;
    return live;
}

// Step 1 of each frame: a recording keeps the pointer as read, a replay sets it.
void Engine::Impl::InstallInputHooks() {
    if (recorder)
        frameOptions.readInput = [this] {
            Pointer::Update();
            recorder->Frame({Pointer::pressedThisFrame, Pointer::held, Pointer::releasedThisFrame, Pointer::position,
                             Screen::width, Screen::height, frameSeconds, paused});
        };
    if (replay)
        frameOptions.readInput = [this] {
            const RecordedFrame& f = replay->frames[size_t(frame - 1)];
            if (f.screenWidth != Screen::width || f.screenHeight != Screen::height) Screen::SetSize(f.screenWidth, f.screenHeight);
            Pointer::Set(f.pressed, f.held, f.released, f.position);
        };
}

// 7. The boot scene, which loads the game scene.
void Engine::Impl::LoadBootScene() {
    BuildBootScene();
    std::function<void(Scene&, const char*)> step;
    if (cl.timeline) step = [this](Scene& shown, const char* what) { MarkScene(shown.activeSceneIndex(), what); };
    frameOptions = ProgramFrame(*ads, win, std::move(step));
    last = std::chrono::steady_clock::now();
}

void Engine::Impl::BuildBootScene() {
    scene = std::make_unique<Scene>();
    Scene::SetCurrent(scene.get());
    ContentLoader* contentLoader = &content->loader;
    scene->sceneLoader = [contentLoader, this](Scene& s, int index) {
        sceneLoaded = true;
        framesToSettle = 2;  // this frame and the scene's first
        bool built = contentLoader->BuildScene(s, index);
        // Its programs now, in one go with those its first frame builds for
        // objects made on the way (which then releases the compiler).
        if (built) Renderer::PrepareShaders(s);
        if (built) MarkScene(index, "built");
        return built;
    };
    scene->LoadScene(0);
    scene->EndFrame();
}

void Engine::Impl::Settle() {
    Renderer::ReleaseShaderCompiler();
    HostReturnFreeMemory();
    framesToReturn = kFramesBetweenReturns;
}

// Every object goes, in hierarchy order with its OnDestroy hooks, now.
void Engine::Impl::DestroyAllObjects() {
    for (GameObject* root : scene->RootObjects()) scene->Destroy(root);
    scene->EndFrame();
}

bool Engine::Start(const CommandLine& cl, const GameHooks& hooks, const char* argv0, std::string& error, int& exitCode) {
    Impl& m = *impl_;
    m.cl = cl;
    m.hooks = hooks;
    m.argv0 = argv0;
    m.Mark("start");
    if (!cl.replayPath.empty() && !m.PrepareReplay(cl, error, exitCode)) return false;
    // SDL turns SIGINT/SIGTERM into a quit event, which only a window reads;
    // without one the signal must keep its default action, or a headless run
    // could not be stopped. Set before any SDL subsystem starts (haptics,
    // audio); the save is safe either way, every write being committed.
    if (m.cl.headless) setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (!m.replay) m.unattended = m.cl.headless || m.cl.autoplay;  // a replay keeps the recorded run's
    Log::SetQuiet(m.cl.report);
    m.seed = m.cl.seedGiven ? m.cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    EngineContext::Reset(m.seed);
    // With a window the main thread starts SDL's video while the save opens,
    // then opens the window and starts its renderer while the content loads,
    // and the audio device opens from SDL's video start on; headless (and
    // with one core, or in a WebAssembly build) each step runs in turn.
    // The save and the services are judged before the window opens.
    // Until the content is known good, what the steps beside it say waits: a
    // refused start says only why.
    const bool beside = !m.cl.headless && HostUsableCores() > 1;
    m.BeginSaveOpen(beside);
    if (!beside && !m.FinishSaveAndServices(error, exitCode)) return false;
    if (beside) Log::HoldInfo();
    m.BeginContentLoad(argv0, beside);
    std::string windowError;
    bool windowOpen = m.cl.headless || m.window.StartVideo(windowError);
    if (windowOpen && beside) m.BeginAudioOpen(true);  // beside the window's GL start
    if (beside && !m.FinishSaveAndServices(error, exitCode)) {
        m.FinishAudioOpen();  // what it says is held, and dropped with the rest
        Log::ReleaseInfo(false);
        return false;
    }
    windowOpen = windowOpen && m.OpenWindow(windowError);
    std::string rendererError;
    int rendererExit = 0;
    const bool rendererUp = windowOpen && m.StartRenderer(rendererError, rendererExit);
    const bool contentOk = m.FinishContentLoad(error, exitCode);
    if (beside) Log::ReleaseInfo(contentOk);
    if (!contentOk) return false;
    if (!windowOpen) return Refuse(error, exitCode, "cannot open the window: " + windowError + " (try --headless)", 5);
    if (!rendererUp) return Refuse(error, exitCode, rendererError, rendererExit);
    if (!beside) m.BeginAudioOpen(false);
    m.FinishAudioOpen();
    if (m.replay) {
        std::uint64_t now = HashContentFolder(FindContentDir(m.cl, hooks, argv0));
        if (now != m.replay->header.contentHash)
            std::fprintf(stderr, "upshift: %s was recorded on other content (hash %016llx, now %016llx); replaying anyway\n",
                         m.replayPath.c_str(), (unsigned long long)m.replay->header.contentHash, (unsigned long long)now);
    }
    m.LoadBootScene();
    m.InstallInputHooks();
    if (m.cl.watch) m.reload.Watch(m.content->Folders());
    return true;
}

bool Engine::ReloadContent(std::string* error) {
    std::string why;
    bool ok = impl_->Reload(why);
    if (error) *error = why;
    return ok;
}

// The new content loads beside the old, which the game keeps running on;
// only once all of it loaded does the scene end (its quit hooks save), the
// new content become current, and the boot scene start on it.
bool Engine::Impl::Reload(std::string& error) {
    if (recorder || replay) {
        error = "content reload is off while recording or replaying: the run must stay on the content it began on";
        reload.ShowRefused(error);
        return false;
    }
    auto t0 = std::chrono::steady_clock::now();
    auto fresh = std::make_unique<LoadedContent>();
    if (!fresh->Load(content->store.dir, content.get(), error)) {
        reload.ShowBroken(error);
        return false;
    }
    scene->BroadcastQuit();
    DestroyAllObjects();
    PhysicsWorld::Release(*scene);
    scene.reset();
    ContentStore::MakeCurrent(&fresh->store);
    content = std::move(fresh);  // the old content goes here, now that nothing holds it
    Platform::settings = &content->loader.settings();
    EngineContext::ResetForSceneRestart();
    BuildBootScene();
    reload.Loaded(content->Folders());
    reload.ShowDone(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return true;
}

float Engine::NextFrameSeconds() {
    if (impl_->sceneLoaded) impl_->pacer.Restart();  // a new scene shows as soon as it is built
    impl_->sceneLoaded = false;
    if (impl_->paced)
        std::this_thread::sleep_for(impl_->pacer.Wait(std::chrono::steady_clock::now(), Application::targetFrameRate));
    auto now = std::chrono::steady_clock::now();
    float real = std::chrono::duration<float>(now - impl_->last).count();
    impl_->last = now;
    return impl_->fixedStep ? 1.0f / 60.0f : real;
}

bool Engine::Frame(float seconds, bool draw) {
    Impl& m = *impl_;
    if (m.stopped || Application::quitRequested) return false;
    if (m.cl.frames >= 0 && m.frame >= m.cl.frames) return false;
    if (m.cl.levels > 0 && Platform::levelsCompleted >= m.cl.levels) return false;
    bool reloadAsked = false;
    if (m.win) {
        WindowEvents ev = m.win->PollEvents();
        if (ev.quit) return false;
        reloadAsked = ev.reload;
        if (ev.pause && *ev.pause != m.paused && !m.replay) {
            m.paused = *ev.pause;
            m.scene->BroadcastPause(m.paused);
        }
    }
    if (m.replay && m.replay->frames[size_t(m.frame)].paused != m.paused) {  // the recorded run went to the background
        m.paused = !m.paused;
        m.scene->BroadcastPause(m.paused);
    }
    if (std::string why; m.reload.Due(reloadAsked, m.ads->IsShowing())) m.Reload(why);  // shown and logged there
    m.reload.UpdateNotice();
    if (m.hooks.beforeFrame) m.hooks.beforeFrame();
    if (m.replay) seconds = m.replay->frames[size_t(m.frame)].seconds;  // the recorded frame's time, windowed or not
    m.frameSeconds = seconds;
    ++m.frame;
    if (m.win && m.frame == m.cl.atFrame) m.win->RequestScreenshot(m.cl.screenshotPath);
    if (draw) {
        StepFrame(*m.scene, seconds, m.frameOptions);
    } else {
        FrameOptions quiet = m.frameOptions;
        quiet.render = nullptr;
        StepFrame(*m.scene, seconds, quiet);
    }
    if (m.framesToSettle > 0) {
        if (--m.framesToSettle == 0) m.Settle();
    } else if (Renderer::ReleaseShaderCompiler()) {  // a program the scene was not known to need
        HostReturnFreeMemory();
        m.framesToReturn = Impl::kFramesBetweenReturns;
    } else if (m.win && --m.framesToReturn <= 0) {
        HostReturnFreeMemory();
        m.framesToReturn = Impl::kFramesBetweenReturns;
    }
    if (m.win && m.frame == m.cl.atFrame && m.cl.frames < 0) return false;  // the screenshot was the point of the run
    return true;
}

void Engine::Stop() {
    Impl& m = *impl_;
    if (m.stopped || !m.scene) return;
    m.stopped = true;
    m.scene->BroadcastQuit();
    if (m.win) {
        m.DestroyAllObjects();  // while GL is still there
        // No read back of images held only by the GPU: this engine's content
        // goes with it, and the next one (a benchmark's, a test's) loads its own.
        Renderer::Shutdown(false);
    }
    PhysicsWorld::Release(*m.scene);
    if (m.recorder) m.recorder->Finish();
}

void Engine::CloseFiles() {
    Impl& m = *impl_;
    if (m.recorder) m.recorder->Finish();
    EngineContext::Install({});
    Platform::store = nullptr;
    m.notifications.reset();
    m.analytics.reset();
    m.store.reset();
    m.db.reset();
}

namespace {

// The user's cache folder for this game: $XDG_CACHE_HOME/upshift, else
// ~/.cache/upshift; empty when neither is known.
std::string CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/upshift";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/upshift";
    return {};
}

}  // namespace

int App::Main(int argc, const char* const* argv, const GameHooks& hooks) {
    HostTuneAllocator();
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
    // The program keeps its drawn sprites between starts (tests and tools
    // that drive an Engine of their own draw them every time).
    if (std::string cache = CacheFolder(); !cache.empty()) SpriteImageCache::SetFolder(cache + "/sprites");
    auto engine = std::make_unique<Engine>();
    int exitCode = 1;
    if (!engine->Start(cl, hooks, argv[0], error, exitCode)) {
        std::fprintf(stderr, "upshift: %s\n", error.c_str());
        return exitCode;
    }
    if (BrowserLoop::Run(engine, hooks)) return 0;  // the page's loop owns the run from here
    while (engine->Frame(engine->NextFrameSeconds())) {
    }
    engine->Stop();
    if (cl.headless && !engine->commandLine().report) {
        char line[256];
        std::snprintf(line, sizeof line, "frames=%lld time=%.3f objects=%zu", engine->frame(), Time::time,
                      engine->scene().ObjectCount());
        std::string summary = line;
        if (hooks.summary) summary += " " + hooks.summary();
        std::printf("%s\n", summary.c_str());
    }
    if (engine->window()) {
        // Stop has run every quit and destroy hook and the save holds every
        // write; tearing down the GL driver, the window and the content piece
        // by piece would only keep a closed game on screen (~10 ms and more).
        engine->CloseFiles();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace up
