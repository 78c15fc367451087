// A content reload in the middle of a run, through the real program's set-up
// on a copy of the game's content: the game starts again from the menu on
// the edited values, and the coins gathered so far are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/economy/Money.h"
#include "game/flow/SaveKeys.h"
#include "game/world/Coin.h"
#include "game/world/World.h"
#include "platform/app/Engine.h"
#include "platform/app/Platform.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/core/Scene.h"

using namespace up;
namespace fs = std::filesystem;

namespace {

// Returns the whole file in one string, line breaks included. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Works on a private copy of the content, so a test can edit a template without touching the
// source tree. The bot runs from the hook before a frame, and useBot switches it off without a
// restart.
class ContentReloadRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart; the directory is cleared first in
        // case an earlier process had the same id.
        dir = fs::temp_directory_path() / ("upshift-reload-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        for (const auto& e : fs::directory_iterator(UPSHIFT_SOURCE_DIR "/content"))
            if (e.path().filename() != "demo") fs::copy(e.path(), dir / "content" / e.path().filename(), fs::copy_options::recursive);
        CommandLine cl;
        cl.headless = true;
        cl.seedGiven = true;
        cl.seed = 5;
        cl.contentDir = (dir / "content").string();
        cl.savePath = (dir / "save.db").string();
        GameHooks hooks;
        hooks.registerTypes = [] { RegisterGameTypes(); };
        hooks.beforeFrame = [this] {
            if (useBot) bot.Tick(Scene::Current());
        };
        std::string error;
        int code = 0;
        ASSERT_TRUE(engine.Start(cl, hooks, "test", error, code)) << error;
    }
    void TearDown() override {
        // Stopped before the directory goes, as the engine's content and save file lie in it.
        engine.Stop();
        fs::remove_all(dir);
    }
    // The step is fixed at a sixtieth of a second, so Frames(25 * 60) is 25 seconds of play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine.Frame(1.0f / 60.0f));
    }
    // Every "rotationSpeed" of the coin template set to `value`.
    void SetCoinSpin(const std::string& value) {
        fs::path p = dir / "content/prefabs/CoinPrefab.json";
        // The pattern needs one space after the colon and a comma after the value. The new value
        // goes in as raw JSON, so a string must bring its own quotes.
        std::string text = std::regex_replace(ReadText(p), std::regex(R"("rotationSpeed": [^,]+,)"),
                                              "\"rotationSpeed\": " + value + ",");
        // The temporary stream closes at the end of this statement, so the text is written before
        // a reload reads it.
        std::ofstream(p) << text;
    }

    fs::path dir;
    Engine engine;
    AutoPlayer bot;
    bool useBot = true;
};

TEST_F(ContentReloadRun, MidRunTheGameRestartsOnTheNewSpinWithTheSaveKept) {
    Frames(60);
    ASSERT_TRUE(Money::instance);
    Money::instance->AddCoins(300, false, true);  // banked coins from earlier play
    Frames(25 * 60);                              // the bot starts a run and gathers coins
    ASSERT_TRUE(World::instance && Money::instance);
    ASSERT_TRUE(World::instance->isMoving) << "in the middle of a run";
    // Pins the starting spin, so that 540 further down can only come from the edit.
    for (Coin* c : engine.scene().FindObjectsOfType<Coin>(true)) ASSERT_EQ(c->rotationSpeed, 180);

    // Still well-formed JSON, but a string where a number belongs, so the reload fails on the
    // value's type and names the field.
    SetCoinSpin("\"fast\"");
    std::string error;
    EXPECT_FALSE(engine.ReloadContent(&error));
    EXPECT_NE(error.find("prefabs/CoinPrefab.json: Coins/Coin0: Coin.rotationSpeed: expected a number"), std::string::npos)
        << error;
    EXPECT_TRUE(World::instance->isMoving) << "a broken reload leaves the run going";
    Frames(30);

    SetCoinSpin("540");
    // Read from the store and not from Money, whose live balance may hold coins of this run that
    // were never saved.
    float banked = Platform::store->GetFloat(SaveKeys::kCoins, -1);
    int vehicle = Platform::store->GetInt(SaveKeys::kCurrentVehicle, -1);
    ASSERT_GT(banked, 0) << "coins are banked";
    // With the bot on, a drag could start a new run within the two frames below and hide the
    // return to the menu.
    useBot = false;
    ASSERT_TRUE(engine.ReloadContent(&error)) << error;
    Frames(2);  // the boot scene loads the game scene at the end of its first frame
    ASSERT_TRUE(World::instance && Money::instance);
    EXPECT_FALSE(World::instance->isMoving) << "back in the menu; the interrupted run's coins went with it";
    EXPECT_EQ(Money::instance->money, banked) << "the banked coins are kept";
    EXPECT_EQ(Platform::store->GetInt(SaveKeys::kCurrentVehicle, -1), vehicle);
    std::vector<Coin*> spun = engine.scene().FindObjectsOfType<Coin>(true);
    // The loop below would pass on an empty list.
    ASSERT_FALSE(spun.empty());
    for (Coin* c : spun) EXPECT_EQ(c->rotationSpeed, 540);

    useBot = true;
    Frames(10 * 60);
    EXPECT_TRUE(World::instance->isMoving) << "and the game plays on the new content";
}

}  // namespace
