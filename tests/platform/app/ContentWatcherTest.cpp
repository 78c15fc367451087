// The --watch poller on a real folder with a clock of the test's own: a
// change is reported once, after the files have settled, however many
// writes made it; nothing is reported for no change or a change undone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

#include "platform/app/ContentWatcher.h"
#include "tests/platform/WasmLimits.h"

using namespace up;
namespace fs = std::filesystem;

namespace {

class ContentWatcherTest : public ::testing::Test {
public:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("upshift-watch-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Write("settings.json", "{}");
        Write("prefabs/CoinPrefab.json", R"({ "rotationSpeed": 180 })");
        Write("demo/settings.json", "{}");  // a content folder of its own inside
        watcher = ContentWatcher();
        watcher.Watch({dir.string()});
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes `text` and gives the file the modification time `tick` seconds
    // after a fixed point, so that two writes in the same clock tick still differ.
    void Write(const std::string& name, const std::string& text, int tick = 0) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        fs::last_write_time(p, fs::file_time_type(std::chrono::seconds(1700000000 + tick)));
    }
    // Polls every 50 ms of the test's clock from `from` to `to` seconds; returns the reports.
    int PollBetween(double from, double to) {
        int reports = 0;
        for (double t = from; t <= to + 1e-9; t += 0.05) reports += watcher.Poll(t) ? 1 : 0;
        return reports;
    }

    fs::path dir;
    ContentWatcher watcher;
};

TEST_F(ContentWatcherTest, AnEditorsDoubleWriteIsOneChange) {
    UPSHIFT_SKIP_IN_WASM("file times set with last_write_time do not reach node's file system, so every rewrite looks untouched");
    EXPECT_EQ(PollBetween(0, 1), 0) << "nothing changed";
    Write("prefabs/CoinPrefab.json", "", 1);  // truncate, then write: what many editors do
    EXPECT_EQ(PollBetween(1.25, 1.25), 0) << "seen, but not settled";
    Write("prefabs/CoinPrefab.json", R"({ "rotationSpeed": 360 })", 2);
    EXPECT_EQ(PollBetween(1.5, 1.5), 0) << "another state: it settles again from here";
    EXPECT_EQ(PollBetween(1.55, 4), 1) << "once";
    EXPECT_EQ(PollBetween(4.05, 6), 0) << "and not again";
}

TEST_F(ContentWatcherTest, WhatCountsAsAChange) {
    UPSHIFT_SKIP_IN_WASM("file times set with last_write_time do not reach node's file system, so every rewrite looks untouched");
    struct Case {
        const char* what;
        std::function<void(ContentWatcherTest&)> act;
        int reports;
    };
    const Case cases[] = {
        {"same size, new time", [](auto& t) { t.Write("prefabs/CoinPrefab.json", R"({ "rotationSpeed": 360 })", 5); }, 1},
        {"a new file", [](auto& t) { t.Write("materials/Road.json", "{}", 0); }, 1},
        {"a removed file", [](auto& t) { fs::remove(t.dir / "prefabs/CoinPrefab.json"); }, 1},
        {"changed and changed back before it settled",
         [](auto& t) {
             t.Write("prefabs/CoinPrefab.json", "{}", 6);
             EXPECT_FALSE(t.watcher.Poll(0));
             t.Write("prefabs/CoinPrefab.json", R"({ "rotationSpeed": 180 })", 0);
         },
         0},
        {"a file of the nested content folder", [](auto& t) { t.Write("demo/settings.json", "{ }", 7); }, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        c.act(*this);
        EXPECT_EQ(PollBetween(0.5, 3), c.reports) << c.what;
    }
}

TEST_F(ContentWatcherTest, AChangeMarkedSeenIsNotReported) {
    Write("prefabs/CoinPrefab.json", R"({ "rotationSpeed": 360 })", 3);
    watcher.MarkSeen();  // reloaded by hand (F5) before the poll came round
    EXPECT_EQ(PollBetween(0, 2), 0);
}

}  // namespace
