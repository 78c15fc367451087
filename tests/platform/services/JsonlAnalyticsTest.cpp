/*
 * Checks the event log that analytics writes as one JSON object to a line. Tests send events
 * through a JsonlAnalytics on a file in a temporary folder, then read the file back while that
 * object is still alive, so an event has to reach the file without waiting for a close. The clock
 * is frozen where timestamps are compared, and the fixture releases it afterwards.
 */
#include "platform/services/JsonlAnalytics.h"
#include "platform/storage/DeviceClock.h"
#include "tests/platform/storage/TempFolder.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace up {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class JsonlAnalyticsTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceClock::Unfreeze(); }
    test::TempFolder folder_;
};

TEST_F(JsonlAnalyticsTest, EachEventIsOneJsonLineWithItsArgumentsInOrder) {
    // The last field counts ticks, ten million to the second: 1230000 of them come out as .123 in
    // the log.
    DeviceClock::Freeze(DeviceClock::FromCivil({2024, 3, 5, 7, 8, 9, 1230000}));
    JsonlAnalytics analytics(folder_.File("analytics.jsonl"));
    analytics.LevelStarted(3, "Speed_20", "Vehicle_2");
    DeviceClock::Advance(DeviceClock::kTicksPerSecond);
    analytics.LevelCompleted(2, "Speed_20.5", "");
    analytics.ProgressComplete(3, "Speed_0.25", "Vehicle_25");
    EXPECT_EQ(Lines(analytics.FilePath()),
              (std::vector<std::string>{
                  R"({"time":"2024-03-05T07:08:09.123Z","event":"LevelStarted","level":3,"speed":"Speed_20","vehicle":"Vehicle_2"})",
                  R"({"time":"2024-03-05T07:08:10.123Z","event":"LevelCompleted","vehicle":2,"speed":"Speed_20.5","extra":""})",
                  R"({"time":"2024-03-05T07:08:10.123Z","event":"ProgressComplete","level":3,"speed":"Speed_0.25","vehicle":"Vehicle_25"})",
              }));
}

TEST_F(JsonlAnalyticsTest, EventsAppendToAnExistingFileAndOddTextStaysValidJson) {
    std::string path = folder_.File("analytics.jsonl");
    // The temporary stream closes at the end of this statement, so the earlier line is in the file
    // before an event is appended.
    std::ofstream(path) << "{\"earlier\":true}\n";
    JsonlAnalytics analytics(path);
    // The newline in the speed must be escaped or the event would split into two lines; the byte
    // 0xff is not valid UTF-8 and comes back as the replacement character U+FFFD.
    analytics.LevelCompleted(1, "Speed_\"quoted\"\n", std::string("bad \xff utf8"));
    auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"earlier\":true}");
    auto j = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(j["speed"], "Speed_\"quoted\"\n");
    EXPECT_EQ(j["extra"], "bad \xEF\xBF\xBD utf8");
}

TEST_F(JsonlAnalyticsTest, AnUnwritableFileIsReportedOnceAndIgnored) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    std::string path = folder_.File("missing-folder/analytics.jsonl");
    JsonlAnalytics analytics(path);
    ::testing::internal::CaptureStderr();
    analytics.LevelStarted(1, "Speed_1", "Vehicle_1");
    analytics.LevelStarted(2, "Speed_1", "Vehicle_1");
    std::string log = ::testing::internal::GetCapturedStderr();
    size_t first = log.find(path);
    ASSERT_NE(first, std::string::npos) << log;
    // Two events fail but the path may appear once, so a search from just past the first hit must
    // find nothing.
    EXPECT_EQ(log.find(path, first + 1), std::string::npos) << log;
}

TEST(JsonlAnalytics, TheFileSitsBesideTheSave) {
    EXPECT_EQ(JsonlAnalytics::PathBesideSave("/home/p/.local/share/upshift/save.db"),
              "/home/p/.local/share/upshift/analytics.jsonl");
    // A save path without a folder gives a file in the current one.
    EXPECT_EQ(JsonlAnalytics::PathBesideSave("save.db"), "./analytics.jsonl");
}

}  // namespace
}  // namespace up
