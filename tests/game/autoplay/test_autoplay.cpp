// End to end: the real program's set-up and content, driven by the autoplay
// bot through the pointer only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <stb/stb_image.h>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/economy/Money.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/LeaderBoard.h"
#include "game/world/World.h"
#include "platform/app/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/MemoryKeyValueStore.h"

using namespace up;

namespace {

// Keeps the engine and its bot in one object, because the hook set in Start reaches both the bot
// and its switch through a pointer to it.
struct Run {
    Engine engine;
    AutoPlayer bot;
    bool useBot = true;
};

// Starts the engine on the shipped content with the caller's seed marked as given. Returns null
// when the engine does not start; code and error then tell the caller why. The command line is
// taken by value, so the caller's own copy keeps its settings.
std::unique_ptr<Run> Start(CommandLine cl, int& code, std::string& error) {
    auto run = std::make_unique<Run>();
    cl.seedGiven = true;
    cl.contentDir = UPSHIFT_SOURCE_DIR "/content";
    GameHooks hooks;
    hooks.registerTypes = [] { RegisterGameTypes(); };
    // The hook keeps this plain pointer. It stays valid after the return, since handing over the
    // unique_ptr does not move the Run itself.
    Run* raw = run.get();
    hooks.beforeFrame = [raw] {
        if (raw->useBot) raw->bot.Tick(Scene::Current());
    };
    if (!run->engine.Start(cl, hooks, "test", error, code)) return nullptr;
    return run;
}

// Per process: tests of this file run side by side (ctest -j), as do test runs of other checkouts.
std::string TempSave(const char* name) {
    auto p = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove(p);
    // SQLite keeps its write-ahead log and shared memory beside the database. A log left from an
    // earlier run must not be paired with a new file of the same name. Removing a file that does
    // not exist is no error.
    std::filesystem::remove(p.string() + "-wal");
    std::filesystem::remove(p.string() + "-shm");
    return p.string();
}

// An image as rows from the top down, four bytes to a pixel.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Mean colour of a box given in fractions of the image, y down.
    Color Mean(float x0, float y0, float x1, float y1) const {
        double r = 0, g = 0, b = 0;
        int n = 0;
        // The end row and column are left out: with h = 200, the fractions 0.25 to 0.5 cover rows
        // 50 to 99. A box must cover at least one pixel, because the sums are divided by the
        // count.
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) {
                const unsigned char* p = &rgba[size_t(y * w + x) * 4];
                r += p[0], g += p[1], b += p[2];
            }
        // Bytes become fractions, so a mean of 51 gives 0.2. Alpha is not averaged but returned as
        // 1.
        return {float(r / n / 255), float(g / n / 255), float(b / n / 255), 1};
    }
};

bool LoadPng(const std::string& path, Pixels& out) {
    int n = 0;
    // The last argument asks for four channels whatever the file holds, which fixes the size
    // copied below; n receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + size_t(out.w) * size_t(out.h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

TEST(AutoplayRun, FirstLaunchTutorialDragStartsTheRunAndCoinsAreCollected) {
    CommandLine cl;
    cl.headless = true;
    cl.seed = 5;
    cl.savePath = TempSave("upshift_autoplay_a.db");
    int code = 0;
    std::string error;
    auto run = Start(cl, code, error);
    ASSERT_TRUE(run) << error;
    // Two seconds without input show that the run does not start by itself, so the movement
    // checked later is the bot's doing.
    run->useBot = false;
    for (int i = 0; i < 120; ++i) run->engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(World::instance);
    EXPECT_FALSE(World::instance->isMoving) << "the road waits for the player";
    run->useBot = true;
    for (int i = 0; i < 60; ++i) run->engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(World::instance->isMoving) << "a sideways drag started the run";
    for (int i = 0; i < 40 * 60; ++i) run->engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(Money::instance);
    // Spent coins are added back, because purchases lower the balance: 5 left and 18 spent count
    // as 23 gathered.
    EXPECT_GT(Money::instance->money + Money::instance->coinsSpent, 20.0f) << "the bot steers into coins";
    EXPECT_GT(Money::instance->bought, 0) << "and spends them on the row";
    EXPECT_GT(World::instance->milesProgressed, 0.15f);
}

// Each pass begins from a deleted save and the same seed. The first run is destroyed at the end of
// its pass, before the second deletes the file they share. Both passes take identical steps, so
// the results are compared exactly, with no tolerance.
TEST(AutoplayRun, SameSeedSameRun) {
    float coins[2], miles[2];
    for (int k = 0; k < 2; ++k) {
        CommandLine cl;
        cl.headless = true;
        cl.seed = 9;
        cl.savePath = TempSave("upshift_autoplay_b.db");
        int code = 0;
        std::string error;
        auto run = Start(cl, code, error);
        ASSERT_TRUE(run) << error;
        for (int i = 0; i < 20 * 60; ++i) run->engine.Frame(1.0f / 60.0f);
        coins[k] = Money::instance->money;
        miles[k] = World::instance->milesProgressed;
    }
    EXPECT_EQ(coins[0], coins[1]);
    EXPECT_EQ(miles[0], miles[1]);
}

TEST(AutoplayScreenshot, MenuAndRunShowSkyRoadAndInterface) {
    std::string save = TempSave("upshift_autoplay_c.db");
    std::string menuPng = (std::filesystem::temp_directory_path() / "upshift_menu.png").string();
    std::string runPng = (std::filesystem::temp_directory_path() / "upshift_run.png").string();
    {
        // A first launch that finishes its tutorial, so the next one shows the menu.
        CommandLine cl;
        cl.headless = true;
        cl.seed = 3;
        cl.savePath = save;
        int code = 0;
        std::string error;
        // This run lives only to the end of the block, so it is gone before the launches below
        // open the same save.
        auto run = Start(cl, code, error);
        ASSERT_TRUE(run) << error;
        for (int i = 0; i < 120; ++i) run->engine.Frame(1.0f / 60.0f);
    }
    for (const std::string* png : {&menuPng, &runPng}) {
        CommandLine cl;
        cl.seed = 3;
        cl.savePath = save;
        cl.screenshotPath = *png;
        // The menu is taken at frame 20 with the bot off, the ride at frame 600 with the bot on.
        // Comparing addresses tells the two passes apart.
        cl.atFrame = png == &menuPng ? 20 : 600;
        cl.ads = "never";  // the world itself, with no test ad over it
        int code = 0;
        std::string error;
        auto run = Start(cl, code, error);
        // Only exit code 5 skips the test; any other failed start falls through to the assertion.
        // Unlike the other tests, these launches are not headless, since they need a picture.
        if (!run && code == 5) GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(run) << error;
        run->useBot = png == &runPng;
        // The engine picks the step here, and the loop ends when Frame returns false.
        while (run->engine.Frame(run->engine.NextFrameSeconds())) {
        }
        run->engine.Stop();
    }
    Pixels menu, ride;
    ASSERT_TRUE(LoadPng(menuPng, menu));
    ASSERT_TRUE(LoadPng(runPng, ride));
    for (const Pixels* p : {&menu, &ride}) {
        Color sky = p->Mean(0.44f, 0.01f, 0.56f, 0.05f);      // between the towers, above the label
        Color road = p->Mean(0.68f, 0.68f, 0.8f, 0.76f);     // right of the rider, above the upgrade row
        EXPECT_GT(sky.b, sky.r) << "a blue sky over the first environment";
        EXPECT_GT(sky.b, 0.6f);
        // Grey means that red and blue lie close together; the limit on green below also rules out
        // a bright surface.
        EXPECT_NEAR(road.r, road.b, 0.12f) << "a grey road";
        EXPECT_LT(road.g, 0.55f);
        Color label = p->Mean(0.36f, 0.10f, 0.64f, 0.13f);   // level label pill
        EXPECT_LT(label.r + label.g + label.b, sky.r + sky.g + sky.b) << "the dark level label stands out";
    }
}

TEST(AutoplayRun, TheBotWatchesTheLeaderboardsClimbBeforeLeavingTheFinalScreen) {
    CommandLine cl;
    cl.headless = true;
    cl.seed = 7;
    cl.savePath = TempSave("upshift_autoplay_c.db");
    int code = 0;
    std::string error;
    auto run = Start(cl, code, error);
    ASSERT_TRUE(run) << error;
    // The instance is tested first, as there may be no end-of-level object yet.
    auto finalScreenOpen = [] { return EndOfLevel::instance && EndOfLevel::instance->finalScreenShown(); };
    for (int i = 0; i < 120 * 60 && !finalScreenOpen(); ++i) run->engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(finalScreenOpen()) << "the first level ends within two minutes";
    ASSERT_TRUE(LeaderBoard::instance);
    // Both are times on the game clock, read in the same frame, so they can be compared directly.
    const double opened = Time::time, climbEnds = LeaderBoard::instance->climbEndTime();
    // Without a climb that is still to come, the check that the bot waited would prove nothing.
    ASSERT_GT(climbEnds, opened + 3) << "a first board climbs, seconds after the screen opens";
    // Holds on to this very screen, so that the loop ends when it goes, whatever the static
    // instance refers to by then.
    Ref<EndOfLevel> screen = EndOfLevel::instance;
    for (int i = 0; i < 30 * 60 && screen; ++i) run->engine.Frame(1.0f / 60.0f);
    ASSERT_FALSE(screen) << "the bot left for the next level";
    EXPECT_GE(Time::time, climbEnds) << "not before the climb played out";
    // Together with the line above this gives a window: if the climb ends at 100, the bot must
    // leave from 100 to just under 103.5.
    EXPECT_LT(Time::time, climbEnds + 3.5) << "nor long after it";
}
