// ContentStore: each store has caches of its own, and a store loaded to
// replace another takes over a file's asset only while that file is as it
// was: by its size and time, or by its bytes when the loader read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/content/ContentStore.h"
#include "platform/content/InstantiateContext.h"
#include "tests/platform/WasmLimits.h"

using namespace up;
namespace fs = std::filesystem;

namespace {

// An asset loaded by name that counts its loads.
struct Blob {
    // Shared by the whole process and not reset. The other test creates its Blobs directly, so it
    // does not disturb the exact count checked below.
    static inline int loads = 0;
    static std::shared_ptr<Blob> LoadAsset(const std::string& dir, const std::string& name, std::string& error) {
        if (!fs::exists(dir + "/" + name)) {
            error = "no " + name;
            return nullptr;
        }
        ++loads;
        return std::make_shared<Blob>();
    }
};

TEST(ContentStore, CachesBelongToTheirStore) {
    fs::path dir = fs::temp_directory_path() / ("upshift-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a") << "1";
    ContentStore first, second;
    first.dir = second.dir = dir.string();
    std::string error;

    // Returns the store that was current, which is put back before the test ends because both
    // stores here are locals.
    ContentStore* was = ContentStore::MakeCurrent(&first);
    std::shared_ptr<Blob> a = AssetCache<Blob>::Get("a", error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(AssetCache<Blob>::Get("a", error), a) << "loaded once per store";
    ContentStore::MakeCurrent(&second);
    EXPECT_EQ(ContentDir::Get(), dir.string());
    std::shared_ptr<Blob> b = AssetCache<Blob>::Get("a", error);
    EXPECT_NE(b, a) << "a fresh store loads its own";
    // One load for each store: the repeated Get on the first store was answered from its cache.
    EXPECT_EQ(Blob::loads, 2);
    ContentStore::MakeCurrent(&first);
    EXPECT_EQ(AssetCache<Blob>::Get("a", error), a) << "and the first store's stays as it was";
    ContentStore::MakeCurrent(was);
    fs::remove_all(dir);
}

TEST(ContentStore, AReloadTakesOverOnlyUnchangedFiles) {
    UPSHIFT_SKIP_IN_WASM("file times set with last_write_time do not reach node's file system, so every rewrite looks untouched");
    fs::path dir = fs::temp_directory_path() / ("upshift-store-file-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "Coin.json").string();
    auto write = [&](const std::string& text, int tick) {
        std::ofstream(file) << text;
        // Times are set by hand, after the stream has closed, so that a case controls size and
        // time separately. Tick 0 is the time of the original file.
        fs::last_write_time(file, fs::file_time_type(std::chrono::seconds(1700000000 + tick)));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* bytesNow;  // the file as the loader read it; null = it has not read it
        bool predecessor;
        bool kept;
    };
    const Case cases[] = {
        {"untouched", [] {}, nullptr, true, true},
        {"rewritten, same size, new time", [&] { write("{ 2 }", 1); }, nullptr, true, false},
        {"the same, read after that", [&] { write("{ 2 }", 1); }, "{ 2 }", true, false},
        {"same time, other size", [&] { write("{ 22 }", 0); }, nullptr, true, false},
        {"the same bytes again, new time (a tool rewrote it)", [&] { write("{ 1 }", 2); }, "{ 1 }", true, true},
        {"removed", [&] { fs::remove(file); }, nullptr, true, false},
        {"a store that replaces none", [] {}, nullptr, false, false},
    };
    for (const Case& c : cases) {
        // Restores the original text and time, since the case before may have rewritten or removed
        // the file.
        write("{ 1 }", 0);
        ContentStore old, fresh;
        auto blob = std::make_shared<Blob>();
        // Must come before the change: it notes the file as it is now, and the new store compares
        // against that.
        old.Remember(file, blob, std::string_view("{ 1 }"));
        c.change();
        if (c.predecessor) fresh.predecessor = &old;
        // Given bytes, the contents decide, so the rewritten "{ 1 }" is kept despite its new time.
        // Without them size and time decide: "{ 2 }" differs from the original just in time, "{ 22
        // }" just in size.
        std::shared_ptr<Blob> kept =
            c.bytesNow ? fresh.Unchanged<Blob>(file, std::string_view(c.bytesNow)) : fresh.Unchanged<Blob>(file);
        EXPECT_EQ(kept == blob, c.kept) << c.what;
        EXPECT_EQ(kept != nullptr, c.kept) << c.what;
        if (c.kept) {
            // A kept asset must be noted with the file's present time. After the tool's rewrite
            // that is tick 2; had tick 0 been carried over, this third store would take the file
            // for changed.
            ContentStore next;
            next.predecessor = &fresh;
            EXPECT_EQ(next.Unchanged<Blob>(file), blob) << c.what << ": kept again by the store after, by its time";
        }
    }
    fs::remove_all(dir);
}

}  // namespace
