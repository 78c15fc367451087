// Cost of the saved state: one committed key write, one read, and opening the
// save at start-up. The save lives in a fresh folder under the temp folder
// (same disk as the user's data folder on a desktop).
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class TempSave {
public:
    TempSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "upshift-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        path_ = folder_ + "/save.db";
    }
    ~TempSave() { std::filesystem::remove_all(folder_); }
    const std::string& Path() const { return path_; }

private:
    std::string folder_, path_;
};

// Keys of the shape the game uses, cycled so that writes replace existing rows.
std::vector<std::string> Keys() {
    std::vector<std::string> keys = {"CurrentStage", "Coins", "Gems", "LastTicks", "SpeedMultiplier", "HighestButtonLevel"};
    for (int i = 0; i < 26; ++i) keys.push_back("Shopitem " + std::to_string(i));
    return keys;
}

void BM_SqliteSetInt(benchmark::State& state) {
    TempSave save;
    auto db = up::SaveDatabase::Open(save.Path(), nullptr);
    up::SqliteKeyValueStore store(*db);
    auto keys = Keys();
    size_t i = 0;
    for (auto _ : state) {
        store.SetInt(keys[i % keys.size()], int(i));
        ++i;
    }
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteSetString(benchmark::State& state) {
    TempSave save;
    auto db = up::SaveDatabase::Open(save.Path(), nullptr);
    up::SqliteKeyValueStore store(*db);
    auto keys = Keys();
    size_t i = 0;
    // A changing value, as "LastTicks" is: SQLite skips rewriting a row whose bytes are unchanged.
    for (auto _ : state) {
        store.SetString(keys[i % keys.size()], std::to_string(638400000000000000 + i));
        ++i;
    }
}
BENCHMARK(BM_SqliteSetString);

void BM_SqliteGetInt(benchmark::State& state) {
    TempSave save;
    auto db = up::SaveDatabase::Open(save.Path(), nullptr);
    up::SqliteKeyValueStore store(*db);
    auto keys = Keys();
    for (size_t k = 0; k < keys.size(); ++k) store.SetInt(keys[k], int(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[i % keys.size()], 0));
        ++i;
    }
}
BENCHMARK(BM_SqliteGetInt);

void BM_MemorySetInt(benchmark::State& state) {
    up::MemoryKeyValueStore store;
    auto keys = Keys();
    size_t i = 0;
    for (auto _ : state) {
        store.SetInt(keys[i % keys.size()], int(i));
        ++i;
    }
}
BENCHMARK(BM_MemorySetInt);

// Start-up: open an existing save (integrity check included) and read one key.
void BM_OpenExistingSave(benchmark::State& state) {
    TempSave save;
    {
        auto db = up::SaveDatabase::Open(save.Path(), nullptr);
        up::SqliteKeyValueStore store(*db);
        for (const std::string& k : Keys()) store.SetInt(k, 1);
    }
    for (auto _ : state) {
        auto db = up::SaveDatabase::Open(save.Path(), nullptr);
        benchmark::DoNotOptimize(up::SqliteKeyValueStore(*db).GetInt("CurrentStage", 0));
    }
}
BENCHMARK(BM_OpenExistingSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
