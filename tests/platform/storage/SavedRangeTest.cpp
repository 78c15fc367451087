// Range-checked reads of saved numbers: what a damaged or edited save gives
// back, read through the real save database.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SavedRange.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"
#include "tests/platform/WasmLimits.h"

namespace up::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SavedRange, FloatsOutsideTheRangeOrNotFiniteGiveTheNearestEndOrTheDefault) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    TempFolder dir;
    auto db = SaveDatabase::Open(dir.File("save.db"), nullptr);
    ASSERT_TRUE(db);
    SqliteKeyValueStore store(*db);
    struct Case { const char* key; float stored; float expected; bool logged; } cases[] = {
        {"f.nan", std::numeric_limits<float>::quiet_NaN(), 7, true},  // stored by SQLite as NULL
        {"f.inf", kInf, 7, true},
        {"f.minf", -kInf, 7, true},
        {"f.neg", -0.5f, 0, true},
        {"f.huge", 3e38f, 100, true},
        {"f.low", 0, 0, false},
        {"f.high", 100, 100, false},
        {"f.mid", 12.25f, 12.25f, false},
    };
    for (const Case& c : cases) {
        store.SetFloat(c.key, c.stored);
        testing::internal::CaptureStderr();
        float v = ReadFloatInRange(&store, c.key, 7, 0, 100);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(v, c.expected) << c.key;
        if (c.logged) {
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.key << ": " << log;
            EXPECT_NE(log.find(std::string("'") + c.key + "'"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "") << c.key;
        }
    }
    // A file edited by hand can hold a double no float can.
    ASSERT_TRUE(db->Query("INSERT INTO kv(key, type, value) VALUES('f.double', 1, 1e300)"));
    EXPECT_EQ(store.GetFloat("f.double", 0), kInf);
    EXPECT_EQ(ReadFloatInRange(&store, "f.double", 7, 0, 100), 7);
    EXPECT_EQ(ReadFloatInRange(&store, "f.absent", 7, 0, 100), 7) << "an absent key reads its default";
    EXPECT_EQ(ReadFloatInRange(nullptr, "f.mid", 7, 0, 100), 7) << "no store reads the default";
}

TEST(SavedRange, IntsOutsideTheRangeGiveTheNearestEnd) {
    TempFolder dir;
    auto db = SaveDatabase::Open(dir.File("save.db"), nullptr);
    ASSERT_TRUE(db);
    SqliteKeyValueStore store(*db);
    struct Case { const char* key; int stored; int expected; } cases[] = {
        {"i.min", std::numeric_limits<int>::min(), 0},
        {"i.neg", -1, 0},
        {"i.max", std::numeric_limits<int>::max(), 1000},
        {"i.in", 999, 999},
    };
    for (const Case& c : cases) {
        store.SetInt(c.key, c.stored);
        EXPECT_EQ(ReadIntInRange(&store, c.key, 5, 0, 1000), c.expected) << c.key;
    }
    // A row of a type the key was not written with is the store's own default.
    store.SetString("i.text", "12");
    EXPECT_EQ(ReadIntInRange(&store, "i.text", 5, 0, 1000), 5);
}

}  // namespace
}  // namespace up::test
