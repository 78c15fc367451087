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

// A fresh save on disk and the store over it.
struct DiskStore {
    TempSave save;
    std::unique_ptr<up::SaveDatabase> db = up::SaveDatabase::Open(save.Path(), nullptr);
    up::SqliteKeyValueStore store{*db};
};

// Calls op(key, i) once an iteration, i counting iterations and the key
// cycling through Keys().
template <class Op>
void ForEachIteration(benchmark::State& state, Op op) {
    const std::vector<std::string> keys = Keys();
    size_t i = 0;
    for (auto _ : state) {
        op(keys[i % keys.size()], i);
        ++i;
    }
}

void BM_SqliteSetInt(benchmark::State& state) {
    DiskStore disk;
    ForEachIteration(state, [&](const std::string& key, size_t i) { disk.store.SetInt(key, int(i)); });
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteSetString(benchmark::State& state) {
    DiskStore disk;
    // A changing value, as "LastTicks" is: SQLite skips rewriting a row whose bytes are unchanged.
    ForEachIteration(state, [&](const std::string& key, size_t i) {
        disk.store.SetString(key, std::to_string(638400000000000000 + i));
    });
}
BENCHMARK(BM_SqliteSetString);

void BM_SqliteGetInt(benchmark::State& state) {
    DiskStore disk;
    const std::vector<std::string> keys = Keys();
    for (size_t k = 0; k < keys.size(); ++k) disk.store.SetInt(keys[k], int(k));
    ForEachIteration(state, [&](const std::string& key, size_t) { benchmark::DoNotOptimize(disk.store.GetInt(key, 0)); });
}
BENCHMARK(BM_SqliteGetInt);

void BM_MemorySetInt(benchmark::State& state) {
    up::MemoryKeyValueStore store;
    ForEachIteration(state, [&](const std::string& key, size_t i) { store.SetInt(key, int(i)); });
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
