/*
 * Checks the recording file by writing a sample run, loading it back and then damaging its bytes.
 * A recording is a header, then frames and answers in the order they were given, then an end
 * record with the number of frames. The writer must be opened first and finished last, since a
 * file without its end record is refused. The last test covers the content folder's hash, the kind
 * of value the header carries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app/Recording.h"
#include "tests/platform/storage/TempFolder.h"

using namespace up;

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The values are picked to be awkward to store: a seed that needs all 64 bits, a flag with a space
// in it, a fraction, a negative integer, and one row for each of the three value types.
RecordingHeader SampleHeader() {
    RecordingHeader h;
    h.seed = 0xfedcba9876543210ull;
    h.flags = {"--headless", "--autoplay", "--seed", "7", "--save", "a save.db"};
    h.contentHash = 0x0123456789abcdefull;
    h.rows = {{"Coins", 1, 333.800323486328}, {"Gems", 0, std::int64_t(-5)}, {"LastTicks", 2, std::string("6393")}};
    return h;
}

// Frames that change each field alone, stay the same, and go back.
std::vector<RecordedFrame> SampleFrames() {
    // Only the fifth row gives the last value; the others leave it at its default, so it has to
    // switch on and back off. The sixth row also returns to the first screen size and frame time
    // while the position stays.
    return {
        {false, false, false, {0, 0}, 540, 960, 1 / 60.0f},
        {true, true, false, {270.5f, 100.25f}, 540, 960, 1 / 60.0f},
        {false, true, false, {270.5f, 100.25f}, 540, 960, 1 / 60.0f},
        {false, true, false, {-3.0f, 100.25f}, 1080, 1920, 0.02f},
        {false, false, true, {-3.0f, 100.25f}, 1080, 1920, 0.02f, true},
        {false, false, false, {-3.0f, 100.25f}, 540, 960, 1 / 60.0f},
    };
}

// Also reports the writer's own frame count when asked, so that a test can compare it with what is
// loaded. Answers are written after frames 1 and 3, counting from 0.
std::string WriteSample(const test::TempFolder& tmp, long long* frames = nullptr) {
    std::string path = tmp.File("run.rec");
    RecordingWriter w;
    std::string error;
    EXPECT_TRUE(w.Open(path, SampleHeader(), error)) << error;
    w.Answer(AnswerKind::UtcClock, 639337374649593303);  // before the first frame (services starting)
    int i = 0;
    for (const RecordedFrame& f : SampleFrames()) {
        w.Frame(f);
        if (i == 1) w.Answer(AnswerKind::AdFill, 1);
        if (i == 3) {
            // 303 lower than the first clock answer, so a stored value must be free to go down as
            // well as up.
            w.Answer(AnswerKind::UtcClock, 639337374649593000);  // a clock set back
            w.Answer(AnswerKind::LocalClock, 639337410649593000);
            w.Answer(AnswerKind::AdFill, 0);
        }
        ++i;
    }
    if (frames) *frames = w.frames();
    w.Finish();
    return path;
}

}  // namespace

TEST(Recording, ReadsBackWhatWasWritten) {
    test::TempFolder tmp;
    long long written = 0;
    std::string path = WriteSample(tmp, &written);
    Recording r;
    std::string error;
    ASSERT_TRUE(Recording::Load(path, r, error)) << error;

    RecordingHeader h = SampleHeader();
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.flags, h.flags);
    EXPECT_EQ(r.header.contentHash, h.contentHash);
    ASSERT_EQ(r.header.rows.size(), h.rows.size());
    for (size_t i = 0; i < h.rows.size(); ++i) {
        EXPECT_EQ(r.header.rows[i].key, h.rows[i].key);
        EXPECT_EQ(r.header.rows[i].type, h.rows[i].type);
        EXPECT_EQ(r.header.rows[i].value, h.rows[i].value) << h.rows[i].key;
    }

    std::vector<RecordedFrame> frames = SampleFrames();
    // The sizes must match before the loop, which indexes both lists by the same counter.
    ASSERT_EQ(r.frames.size(), frames.size());
    EXPECT_EQ(written, (long long)frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame &a = r.frames[i], &b = frames[i];
        EXPECT_EQ(a.pressed, b.pressed) << "frame " << i;
        EXPECT_EQ(a.held, b.held) << "frame " << i;
        EXPECT_EQ(a.released, b.released) << "frame " << i;
        EXPECT_EQ(a.position.x, b.position.x) << "frame " << i;
        EXPECT_EQ(a.position.y, b.position.y) << "frame " << i;
        EXPECT_EQ(a.screenWidth, b.screenWidth) << "frame " << i;
        EXPECT_EQ(a.screenHeight, b.screenHeight) << "frame " << i;
        // Exact equality on purpose: positions and times have to come back bit for bit, since a
        // rounded frame time would make a replay drift from the run.
        EXPECT_EQ(a.seconds, b.seconds) << "frame " << i;
        EXPECT_EQ(a.paused, b.paused) << "frame " << i;
    }

    std::vector<std::pair<AnswerKind, std::int64_t>> answers{{AnswerKind::UtcClock, 639337374649593303},
                                                             {AnswerKind::AdFill, 1},
                                                             {AnswerKind::UtcClock, 639337374649593000},
                                                             {AnswerKind::LocalClock, 639337410649593000},
                                                             {AnswerKind::AdFill, 0}};
    // Answers come back as one flat list in the order written, the one given before the first
    // frame included.
    ASSERT_EQ(r.answers.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(r.answers[i].kind, answers[i].first) << "answer " << i;
        EXPECT_EQ(r.answers[i].value, answers[i].second) << "answer " << i;
    }
}

TEST(Recording, AFrameThatChangesNothingTakesTwoBytes) {
    test::TempFolder tmp;
    std::string error;
    RecordedFrame still{false, true, false, {10, 20}, 540, 960, 1 / 60.0f};
    auto sizeWith = [&](int frames) {
        std::string path = tmp.File("still" + std::to_string(frames) + ".rec");
        RecordingWriter w;
        EXPECT_TRUE(w.Open(path, {}, error));
        for (int i = 0; i < frames; ++i) w.Frame(still);
        // The size is read while the writer is still alive, so Finish has to have put everything
        // in the file.
        w.Finish();
        return std::filesystem::file_size(path);
    };
    // The subtraction cancels the header, the first frame and the end record, leaving 100
    // unchanged frames at 2 bytes each.
    EXPECT_EQ(sizeWith(101) - sizeWith(1), 200u);
}

// Every cut of a good file is refused, wherever it falls, and so are other files.
TEST(Recording, RefusesTruncatedForeignAndDamagedFiles) {
    test::TempFolder tmp;
    std::string good = ReadBytes(WriteSample(tmp));
    std::string path = tmp.File("bad.rec");
    Recording r;
    std::string error;
    // Runs from an empty file to one missing only its last byte. Each error must name the path and
    // stay on one line.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(path, good.substr(0, n));
        EXPECT_FALSE(Recording::Load(path, r, error)) << "cut at " << n << " of " << good.size();
        EXPECT_NE(error.find("cannot replay " + path + ": "), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }

    std::string otherVersion = good;
    // Byte 8 holds the format version.
    otherVersion[8] = char(Recording::kVersion + 1);
    std::string wrongEnd = good;
    // The last byte is the end record's frame count: 7 is written where the file holds 6.
    wrongEnd[wrongEnd.size() - 1] = char(SampleFrames().size() + 1);
    std::string unknownRecord = good;
    // The end record is two bytes long, so this puts the stray record just before it, where a
    // reader still expects another record.
    unknownRecord.insert(unknownRecord.size() - 2, "Z");
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"a save database", "SQLite format 3\0...", "not a recording of this game"},
        {"another version", otherVersion, "recording format 2, this build reads 1"},
        {"an end that counts other frames", wrongEnd, "the end record counts 7 frames, the file holds 6"},
        {"bytes after the end", good + "F", "bytes after the end record"},
        {"an unknown record", unknownRecord, "an unknown record"},
        {"a truncated header", good.substr(0, 20), "truncated (in its header)"},
        {"no end record", good.substr(0, good.size() - 2), "truncated (no end record)"},
    };
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_FALSE(Recording::Load(path, r, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    // A path that does not exist gets its own message, apart from those for bad contents.
    EXPECT_FALSE(Recording::Load(tmp.File("absent.rec"), r, error));
    EXPECT_NE(error.find("cannot open the file"), std::string::npos) << error;
}

TEST(Recording, ContentHashFollowsEveryFileNameAndByte) {
    test::TempFolder tmp;
    namespace fs = std::filesystem;
    fs::create_directories(tmp.File("a/prefabs"));
    WriteBytes(tmp.File("a/settings.json"), "{\"spin\": 90}");
    WriteBytes(tmp.File("a/prefabs/CoinPrefab.json"), "{}");
    std::uint64_t original = HashContentFolder(tmp.File("a"));
    fs::copy(tmp.File("a"), tmp.File("b"), fs::copy_options::recursive);
    // The hash may depend on names only relative to the folder, or the same content in another
    // place would count as different.
    EXPECT_EQ(HashContentFolder(tmp.File("b")), original) << "a copy elsewhere hashes the same";

    WriteBytes(tmp.File("b/settings.json"), "{\"spin\": 91}");
    EXPECT_NE(HashContentFolder(tmp.File("b")), original) << "a changed byte";
    // Each change is undone before the next, so that every difference from the original hash has a
    // single cause.
    WriteBytes(tmp.File("b/settings.json"), "{\"spin\": 90}");
    fs::rename(tmp.File("b/prefabs/CoinPrefab.json"), tmp.File("b/prefabs/GemPrefab.json"));
    EXPECT_NE(HashContentFolder(tmp.File("b")), original) << "a renamed file";
    fs::rename(tmp.File("b/prefabs/GemPrefab.json"), tmp.File("b/prefabs/CoinPrefab.json"));
    // The file has no bytes, so only its name can change the hash.
    WriteBytes(tmp.File("b/extra.json"), "");
    EXPECT_NE(HashContentFolder(tmp.File("b")), original) << "an added empty file";
}
