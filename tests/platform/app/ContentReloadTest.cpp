// Content reload through the program's own Engine on a small content folder
// of its own (the game's folder as its base): a broken folder leaves the
// running scene and its assets exactly as they were and puts the loader's
// line on the notice; a clean one restarts the scene on the new values, on
// the same save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <SDL.h>

#include "platform/app/ContentReload.h"
#include "platform/app/Engine.h"
#include "platform/content/InstantiateContext.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/app/Platform.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UISystem.h"

using namespace up;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A folder with one scene: a coin painted with "material:Paint" and an
// instance of the template "Marker".
class ContentReload : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tag = std::to_string(::getpid());
        dir = fs::temp_directory_path() / ("upshift-reload-" + tag);
        fs::remove_all(dir);
        save = (dir / "save.db").string();
        Write(dir / "content/settings.json",
              R"({ "baseContent": ")" + std::string(UPSHIFT_SOURCE_DIR) + R"(/content", "scenes": ["main"] })");
        Write(dir / "content/scenes/main.json", R"({ "objects": [
            { "name": "Coin", "components": [ { "type": "MeshRenderer", "mesh": "mesh:Coin", "materials": ["material:Paint"] } ] },
            { "name": "Marker", "prefab": "prefab:Marker" } ] })");
        PaintColour("#808080");
        Write(dir / "content/prefabs/Marker.json", R"({ "name": "Marker", "position": [0, 1, 0] })");
        ASSERT_TRUE(StartEngine(true));
    }
    void TearDown() override {
        if (engine) engine->Stop();
        engine.reset();
        fs::remove_all(dir);
    }

    // The program on the folder, headless or in a window; false when there is no window to be had.
    bool StartEngine(bool headless) {
        if (engine) engine->Stop();
        engine.reset();
        engine = std::make_unique<Engine>();
        CommandLine cl;
        cl.headless = headless;
        cl.seedGiven = true;
        cl.seed = 3;
        cl.contentDir = (dir / "content").string();
        cl.savePath = save;
        std::string error;
        int code = 0;
        if (!engine->Start(cl, GameHooks{}, "test", error, code)) {
            EXPECT_EQ(code, 5) << error;
            return false;
        }
        EXPECT_TRUE(engine->Frame(1.0f / 60));
        return true;
    }
    void PaintColour(const std::string& hex) {
        Write(dir / "content/materials/Paint.json", R"({ "shader": "Lit", "color": ")" + hex + R"(" })");
    }
    GameObject* Coin() { return engine->scene().Find("Coin"); }
    Color CoinColour() { return Coin()->GetComponent<MeshRenderer>()->sharedMaterial()->color(); }

    fs::path dir;
    std::string save;
    std::unique_ptr<Engine> engine;
};

TEST_F(ContentReload, ABrokenFolderKeepsTheRunningSceneAndItsAssets) {
    GameObject* coin = Coin();
    ASSERT_NE(coin, nullptr);
    coin->transform().SetLocalPosition({2, 0, 5});  // state the running game reached
    size_t objects = engine->scene().ObjectCount();
    std::shared_ptr<Material> paint = coin->GetComponent<MeshRenderer>()->sharedMaterial();

    // The paint changes and loads first; the template after it is broken.
    PaintColour("#FF0000");
    Write(dir / "content/prefabs/Marker.json", R"({ "name": "Marker", "positon": [0, 1, 0] })");
    std::string error;
    EXPECT_FALSE(engine->ReloadContent(&error));
    EXPECT_EQ(error, "scenes/main.json: Marker: prefab: prefabs/Marker.json: Marker: positon: unknown field");

    EXPECT_EQ(Coin(), coin) << "the same objects";
    EXPECT_EQ(engine->scene().ObjectCount(), objects);
    EXPECT_EQ(coin->transform().localPosition(), Vector3(2, 0, 5)) << "in the same state";
    EXPECT_EQ(coin->GetComponent<MeshRenderer>()->sharedMaterial(), paint);
    EXPECT_EQ(paint->color(), Color(0.5019608f, 0.5019608f, 0.5019608f, 1)) << "the old grey";
    std::string why;
    EXPECT_EQ(AssetCache<Material>::Get("Paint", why), paint)
        << "the red paint the broken load read never reaches the running content";

    const NoticeView& notice = UISystem::Notice();
    EXPECT_TRUE(notice.error);
    EXPECT_EQ(notice.text, error) << "the loader's line is what the player sees";

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine->Frame(1.0f / 60));
    EXPECT_EQ(Coin(), coin) << "and it keeps running";
}

TEST_F(ContentReload, ACleanFolderRestartsTheSceneOnTheNewValuesAndTheSameSave) {
    Ref<GameObject> oldCoin(Coin());
    EXPECT_EQ(CoinColour(), Color(0.5019608f, 0.5019608f, 0.5019608f, 1));
    Platform::store->SetInt("Progress", 41);
    KeyValueStore* store = Platform::store;

    PaintColour("#FF0000");
    std::string error;
    ASSERT_TRUE(engine->ReloadContent(&error)) << error;
    EXPECT_FALSE(oldCoin) << "the old scene's objects are gone";
    ASSERT_NE(Coin(), nullptr);
    EXPECT_EQ(CoinColour(), Color(1, 0, 0, 1)) << "the changed colour is drawn";
    EXPECT_FALSE(UISystem::Notice().error);
    EXPECT_EQ(UISystem::Notice().title, "Content reloaded");

    EXPECT_EQ(Platform::store, store) << "the same save";
    EXPECT_EQ(Platform::store->GetInt("Progress", 0), 41);
    ASSERT_TRUE(engine->Frame(1.0f / 60));

    // A second reload after a broken one loads the fixed folder again.
    Write(dir / "content/prefabs/Marker.json", "{ \"name\": ");
    EXPECT_FALSE(engine->ReloadContent());
    PaintColour("#00FF00");
    Write(dir / "content/prefabs/Marker.json", R"({ "name": "Marker" })");
    ASSERT_TRUE(engine->ReloadContent(&error)) << error;
    EXPECT_EQ(CoinColour(), Color(0, 1, 0, 1));
}

TEST_F(ContentReload, F5InTheWindowReloads) {
    if (!StartEngine(false)) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(engine->Frame(1.0f / 60));
    PaintColour("#0000FF");
    ASSERT_TRUE(engine->Frame(1.0f / 60));
    EXPECT_EQ(CoinColour(), Color(0.5019608f, 0.5019608f, 0.5019608f, 1)) << "nothing reloads by itself without --watch";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F5;
    key.key.keysym.scancode = SDL_SCANCODE_F5;
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    ASSERT_TRUE(engine->Frame(1.0f / 60));
    EXPECT_EQ(CoinColour(), Color(0, 0, 1, 1));
    EXPECT_EQ(UISystem::Notice().title, "Content reloaded");
}

// F5 while a test ad shows: the reload waits for the ad to close (the ad's
// answer goes to the scene that asked for it), then runs once.
TEST(ContentReloadTiming, AReloadAskedDuringAnAdWaitsForItToClose) {
    up::ContentReload reload;
    EXPECT_FALSE(reload.Due(false, false)) << "nothing asked";
    EXPECT_FALSE(reload.Due(true, true)) << "asked while the ad shows";
    EXPECT_FALSE(reload.Due(false, true));
    EXPECT_TRUE(reload.Due(false, false)) << "the ad closed";
    EXPECT_FALSE(reload.Due(false, false)) << "once";
    EXPECT_TRUE(reload.Due(true, false)) << "asked with no ad: at once";
}

TEST(ContentReloadRefused, WhileRecordingTheRunStaysOnItsContent) {
    fs::path rec = fs::temp_directory_path() / ("upshift-reload-rec-" + std::to_string(::getpid()));
    Engine engine;
    CommandLine cl;
    cl.headless = true;
    cl.seedGiven = true;
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content/demo";
    cl.savePath = (rec.string() + ".db");
    cl.recordPath = rec.string();
    std::string error;
    int code = 0;
    ASSERT_TRUE(engine.Start(cl, GameHooks{}, "test", error, code)) << error;
    ASSERT_TRUE(engine.Frame(1.0f / 60));
    GameObject* first = engine.scene().RootObjects().front();
    EXPECT_FALSE(engine.ReloadContent(&error));
    EXPECT_NE(error.find("recording"), std::string::npos) << error;
    EXPECT_EQ(engine.scene().RootObjects().front(), first);
    engine.Stop();
    for (const std::string& f : {rec.string(), cl.savePath, cl.savePath + "-wal", cl.savePath + "-shm"}) fs::remove(f);
}

}  // namespace
