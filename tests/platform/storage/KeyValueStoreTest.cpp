// The behaviour every KeyValueStore shares, run on the in-memory store and on
// the saved store alike.
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace up {
namespace {

enum class StoreKind { Memory, Sqlite };

// The test bodies run once for each StoreKind and reach the store only through the KeyValueStore
// interface. Members are destroyed in reverse order, so the store goes before the database it was
// built on, and the database before the folder that holds its file.
class KeyValueStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Memory) {
            store_ = std::make_unique<MemoryKeyValueStore>();
            return;
        }
        std::string message;
        db_ = SaveDatabase::Open(folder_.File("save.db"), &message);
        // A fatal failure here makes GoogleTest skip the test body, so Store() is not called on a
        // null pointer.
        ASSERT_TRUE(db_) << message;
        store_ = std::make_unique<SqliteKeyValueStore>(*db_);
    }

    KeyValueStore& Store() { return *store_; }

    test::TempFolder folder_;
    std::unique_ptr<SaveDatabase> db_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(KeyValueStoreTest, IntsRoundTripOverTheWholeRange) {
    const int values[] = {0, 1, -1, 123456789, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int v : values) {
        Store().SetInt("Value", v);
        // The default 42 is not among the values, so a lost write cannot pass as a correct read.
        EXPECT_EQ(Store().GetInt("Value", 42), v);
    }
}

TEST_P(KeyValueStoreTest, FloatsRoundTripBitForBit) {
    const float values[] = {0.0f, -0.0f, 1.5f, -2.25e-10f, 0.1f, 3.4e38f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float v : values) {
        Store().SetFloat("Coins", v);
        float back = Store().GetFloat("Coins", 7.0f);
        EXPECT_EQ(back, v);
        // 0.0f and -0.0f compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
    }
    Store().SetFloat("Coins", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, so it is tested with isnan. Getting the default 7 would mean
    // that the value was lost.
    EXPECT_TRUE(std::isnan(Store().GetFloat("Coins", 7.0f)));
}

TEST_P(KeyValueStoreTest, TextsRoundTripIncludingEmptyUnicodeAndNulBytes) {
    // The explicit length 3 keeps the NUL byte and the b after it. Without it the string would be
    // built from "a" alone.
    const std::string values[] = {"", "0", "False", "ünïcødé ✓ 🚀 日本語", std::string("a\0b", 3), std::string(100000, 'x'),
                                  "'; DROP TABLE kv; --"};
    for (const std::string& v : values) {
        Store().SetString("LastTicks", v);
        EXPECT_EQ(Store().GetString("LastTicks", "default"), v);
    }
}

TEST_P(KeyValueStoreTest, UnwrittenKeysReadTheirDefault) {
    EXPECT_EQ(Store().GetInt("SoundOn", 1), 1);
    EXPECT_EQ(Store().GetInt("SoundOn", 0), 0);
    EXPECT_EQ(Store().GetFloat("TotalMilesTraveled", 2.5f), 2.5f);
    EXPECT_EQ(Store().GetString("FirstSession", "True"), "True");
    EXPECT_EQ(Store().GetString("FirstSession", ""), "");
}

TEST_P(KeyValueStoreTest, KeysAreExactAndCaseSensitive) {
    const std::string keys[] = {"", "Shopitem 7", "shopitem 7", "SHOPITEM 7", "Shopitem 7 ", "ключ", "HoverboardVisualChangeIndex",
                                std::string(2000, 'k')};
    int i = 0;
    // All keys are written before the first is read, so keys that share a slot show up. A store
    // that ignored case would give 3 for "Shopitem 7" instead of 1, because "SHOPITEM 7" is
    // written later.
    for (const std::string& k : keys) Store().SetInt(k, i++);
    i = 0;
    for (const std::string& k : keys) EXPECT_EQ(Store().GetInt(k, -1), i++) << "key '" << k << "'";
    EXPECT_EQ(Store().GetInt("Shopitem 8", -1), -1);
}

TEST_P(KeyValueStoreTest, ReadingWithAnotherTypeGivesTheDefaultAndKeepsTheValue) {
    Store().SetInt("Gems", 5);
    EXPECT_EQ(Store().GetFloat("Gems", 1.5f), 1.5f);
    EXPECT_EQ(Store().GetString("Gems", "none"), "none");
    // Two reads with the wrong type came before this one, and neither may convert or erase the
    // stored 5.
    EXPECT_EQ(Store().GetInt("Gems", 0), 5);

    Store().SetFloat("Speed", 2.0f);
    EXPECT_EQ(Store().GetInt("Speed", -3), -3);
    Store().SetString("Text", "12");
    // The text "12" is not parsed as a number, so the default comes back.
    EXPECT_EQ(Store().GetInt("Text", -4), -4);
    EXPECT_EQ(Store().GetFloat("Text", -5.0f), -5.0f);
}

TEST_P(KeyValueStoreTest, AWriteReplacesTheValueAndItsType) {
    Store().SetInt("Key", 3);
    Store().SetString("Key", "three");
    // The earlier 3 must be gone: a key holds one value of one type, not one value for each type.
    EXPECT_EQ(Store().GetInt("Key", 0), 0);
    EXPECT_EQ(Store().GetString("Key", ""), "three");
    Store().SetFloat("Key", 3.5f);
    EXPECT_EQ(Store().GetString("Key", "gone"), "gone");
    EXPECT_EQ(Store().GetFloat("Key", 0.0f), 3.5f);
}

TEST_P(KeyValueStoreTest, ATypeMismatchIsLoggedOncePerKey) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    // A key of its own for each store keeps the second run independent of any warning already
    // given in the same process.
    std::string key = GetParam() == StoreKind::Memory ? "MismatchMemory" : "MismatchSqlite";
    Store().SetInt(key, 1);
    ::testing::internal::CaptureStderr();
    Store().GetString(key, "");
    Store().GetString(key, "");
    Store().GetFloat(key, 0.0f);
    std::string log = ::testing::internal::GetCapturedStderr();
    size_t first = log.find(key);
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes just behind the first hit. Three mismatched reads, two as text and one as
    // float, may name the key only once between them.
    EXPECT_EQ(log.find(key, first + key.size()), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreTest, ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const auto& info) { return info.param == StoreKind::Memory ? "Memory" : "Sqlite"; });

TEST(MemoryKeyValueStore, ContainsOnlyWrittenKeys) {
    MemoryKeyValueStore store;
    // A read that falls back to its default must not create the key.
    store.GetInt("Shopitem 0", 0);
    EXPECT_FALSE(store.Contains("Shopitem 0"));
    store.SetInt("Shopitem 1", 1);
    EXPECT_TRUE(store.Contains("Shopitem 1"));
}

}  // namespace
}  // namespace up
