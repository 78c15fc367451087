// Sprite images kept between runs: found again by the same description,
// never for another, never from a damaged file; other builds' folders go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "UITestScene.h"
#include "tests/platform/WasmLimits.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteGenerator.h"
#include "platform/ui/SpriteImageCache.h"

namespace up {
namespace {

namespace fs = std::filesystem;

// Each test works on the process-wide cache setting that SpriteImageCache holds, pointed at a
// temporary folder that SetUp empties first and TearDown removes. The first two tests call Keep
// and Find directly with a small made-up picture, one of them damaging the file in between. The
// third fills the folder by hand and sets it again, and the last goes through Sprite::LoadAsset
// with real content.
class SpriteImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        UPSHIFT_SKIP_IN_WASM("the cache is off there (no executable to name the build by)");
        // The process id keeps test processes running side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("upshift-sprite-cache-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        SpriteImageCache::SetFolder(folder_.string());
    }
    void TearDown() override {
        // Turned off before the folder is deleted, so that later tests in this process don't go on
        // using it.
        SpriteImageCache::SetFolder("");
        fs::remove_all(folder_);
    }
    // The one file the cache holds (its build folder's only entry).
    fs::path OnlyFile() const {
        // Stays empty if nothing was kept. With several files it would be whichever the iterator
        // meets last, so call it after keeping a single description.
        fs::path found;
        for (const auto& e : fs::recursive_directory_iterator(folder_))
            if (e.is_regular_file()) found = e.path();
        return found;
    }
    fs::path folder_;
};

GeneratedImage Picture() {
    GeneratedImage img;
    img.width = 3;
    img.height = 2;
    // 24 bytes running 0, 11, 22 up to 23 * 11 = 253: none wraps past 255 and no two are equal, so
    // swapped rows or channels would show.
    for (int i = 0; i < 3 * 2 * 4; ++i) img.rgba.push_back(uint8_t(i * 11));
    img.border = {1, 0, 2, 0.5f};
    img.cornerRadius = 1.5f;
    return img;
}

TEST_F(SpriteImageCacheTest, KeptImagesAreFoundByTheirDescriptionOnly) {
    const std::string text = R"({"shape": "circle", "size": 3})";
    GeneratedImage found;
    EXPECT_FALSE(SpriteImageCache::Find(text, found)) << "nothing kept yet";
    SpriteImageCache::Keep(text, Picture());
    ASSERT_TRUE(SpriteImageCache::Find(text, found));
    EXPECT_EQ(found.width, 3);
    EXPECT_EQ(found.height, 2);
    EXPECT_EQ(found.rgba, Picture().rgba);
    EXPECT_EQ(found.border, Picture().border);
    EXPECT_EQ(found.cornerRadius, Picture().cornerRadius) << "soft shadows draw from it";
    EXPECT_FALSE(SpriteImageCache::Find(R"({"shape": "circle", "size": 4})", found)) << "an edited description";
    // The kept file is still on disk, so the miss below comes from this call alone.
    SpriteImageCache::SetFolder("");
    EXPECT_FALSE(SpriteImageCache::Find(text, found)) << "the cache is off";
}

TEST_F(SpriteImageCacheTest, ADamagedFileIsNotFound) {
    const std::string text = R"({"shape": "pill"})";
    struct Damage {
        const char* what;
        void (*apply)(const fs::path&);
    } damages[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
        {"a pixel changed", [](const fs::path& f) {
             // Opening for both in and out keeps the contents, so the file's length stays right
             // and only its last byte differs. 0x7f is 127, not a multiple of 11, so it matches no
             // pixel byte of Picture().
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(-1, std::ios::end);
             io.put('\x7f');
         }},
        {"longer than its pixels", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << 'x'; }},
        {"not ours", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
    };
    for (const Damage& d : damages) {
        // Kept anew each round, so that the damage isn't done to the remains of the round before.
        SpriteImageCache::Keep(text, Picture());
        d.apply(OnlyFile());
        GeneratedImage found;
        EXPECT_FALSE(SpriteImageCache::Find(text, found)) << d.what;
    }
}

TEST_F(SpriteImageCacheTest, OtherBuildsStaleFoldersGoAndEverythingElseStays) {
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const char* build : {"00112233aabbccdd", "ffeeddccbbaa9988"}) {
        fs::create_directories(folder_ / build);
        std::ofstream(folder_ / build / "old.sprite") << "old";
    }
    // Set after old.sprite is written, as adding a file to a folder renews the folder's own time.
    fs::last_write_time(folder_ / "00112233aabbccdd", twoDaysAgo);  // "ffee..." was written just now: in use
    fs::create_directories(folder_ / "notes");
    // As old as the folder that goes, so age alone must not be enough to remove one.
    fs::last_write_time(folder_ / "notes", twoDaysAgo);
    std::ofstream(folder_ / "readme.txt") << "mine";
    // SetUp has already set this same folder while it was empty; setting it again must still clear
    // out what is stale.
    SpriteImageCache::SetFolder(folder_.string());
    EXPECT_FALSE(fs::exists(folder_ / "00112233aabbccdd"));
    EXPECT_TRUE(fs::exists(folder_ / "ffeeddccbbaa9988" / "old.sprite"));
    EXPECT_TRUE(fs::exists(folder_ / "notes"));
    EXPECT_TRUE(fs::exists(folder_ / "readme.txt"));
}

// The description as raw, unparsed text, which is what the cache is asked with. A file that can't
// be opened gives an empty string.
std::string SpriteText(const std::string& name) {
    std::ifstream in(test::kContent + "/sprites/" + name + ".json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SpriteImageCacheTest, LoadingKeepsWhatItDrawsAndReadsWhatWasKept) {
    // Drawn at load and kept: the kept image is the drawn one.
    Sprite::GenerateAhead(test::kContent);
    std::string error;
    SpritePtr drawn = Sprite::LoadAsset(test::kContent, "RoundedRect", error);
    ASSERT_TRUE(drawn) << error;
    Sprite::DropGeneratedAhead();
    GeneratedImage kept;
    ASSERT_TRUE(SpriteImageCache::Find(SpriteText("RoundedRect"), kept));
    EXPECT_EQ(kept.rgba, drawn->Pixels());
    EXPECT_EQ(kept.border, drawn->border);
    // Without this, two zero radii would pass the comparison below and prove nothing.
    EXPECT_GT(drawn->cornerRadius, 0);
    EXPECT_EQ(kept.cornerRadius, drawn->cornerRadius);
    // A kept image is used as it is, not drawn again.
    SpriteImageCache::Keep(SpriteText("Check"), Picture());
    Sprite::GenerateAhead(test::kContent);
    // A different sprite from the one above, since a loaded sprite is remembered by its file and
    // `drawn` is still held.
    SpritePtr read = Sprite::LoadAsset(test::kContent, "Check", error);
    Sprite::DropGeneratedAhead();
    ASSERT_TRUE(read) << error;
    // 3 x 2 is the size of Picture(), kept under Check's description before the load.
    EXPECT_EQ(read->rect.width, 3);
    EXPECT_EQ(read->rect.height, 2);
    EXPECT_EQ(read->Pixels(), Picture().rgba);
    EXPECT_EQ(read->border, Picture().border);
    EXPECT_EQ(read->cornerRadius, Picture().cornerRadius);
}

}  // namespace
}  // namespace up
