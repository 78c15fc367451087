#include "platform/app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/app/Platform.h"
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

// One frame of the loop, in the engine's fixed order.
struct FrameRunner {
    Scene& scene;
    double fixedAccumulator = 0;

    void Run(float frameSeconds) {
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
            Time::deltaTime = saved;
            Time::inFixedStep = false;
        }
        if (steps == 8) fixedAccumulator = 0;  // falling behind: drop the backlog rather than spiral
        // 3-6.
        scene.RunStartAndUpdate();
        scene.RunScheduler();
        scene.RunLateUpdate();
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

    if (hooks.registerTypes) hooks.registerTypes();

    std::string contentDir = FindContentDir(cl, hooks, argv[0]);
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

    Scene scene;
    Scene::SetCurrent(&scene);
    scene.sceneLoader = [&loader](Scene& s, int index) { return loader.BuildScene(s, index); };
    scene.LoadScene(0);
    scene.EndFrame();

    FrameRunner runner{scene};
    long long frame = 0;
    while (!Application::quitRequested) {
        if (cl.frames >= 0 && frame >= cl.frames) break;
        if (cl.levels > 0 && Platform::levelsCompleted >= cl.levels) break;
        if (hooks.beforeFrame) hooks.beforeFrame();
        ads.Update(1.0f / 60.0f);
        runner.Run(1.0f / 60.0f);
        AudioDevice::Update();
        ++frame;
    }
    scene.BroadcastQuit();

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
