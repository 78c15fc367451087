// A recorded run: everything that drives the game from outside, so that the
// same build replays it to the same report lines and saved values.
//
// File layout (little-endian; "varint" = unsigned LEB128, "svarint" = zigzag
// LEB128, "string" = varint byte count then the bytes):
//   header   "UPSHREC\n", u16 format version (kVersion),
//            u64 seed actually used, varint flag count + strings (the
//            command line without --record), u64 content hash,
//            varint saved row count + rows: string key, u8 type
//            (KeyValueType), value (Int: svarint, Float: f64, Text: string)
//   records  one tag byte each, in the order they happened:
//            'F' frame: u8 bits (1 pressed, 2 held, 4 released, 8 position
//                follows, 16 screen size follows, 32 frame seconds follow,
//                64 the app is in the background this frame),
//                then f32 x, f32 y / varint width, height / f32 seconds —
//                each only when it changed since the last frame
//            'C' UTC clock reading, 'L' local clock reading: svarint change
//                in ticks since the previous reading of that clock
//            'A' ad fill answer: u8 0 or 1
//            'E' end: varint frame count; nothing may follow
// A file without the magic, of another version, cut short or without its
// end record is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/storage/SaveDatabase.h"

namespace up {

// One row of the save's key-value table as stored (type column, value).
struct RecordedRow {
    std::string key;
    int type = 0;   // KeyValueType
    DbValue value;  // int64 for Int, double for Float, string for Text
};

// The pointer after the frame's input step, the frame's real seconds, and
// whether the app was in the background.
struct RecordedFrame {
    bool pressed = false, held = false, released = false;
    Vector2 position{0, 0};
    int screenWidth = 0, screenHeight = 0;
    float seconds = 0;
    bool paused = false;
};

// An answer from outside the game, in the order the game asked.
enum class AnswerKind : std::uint8_t { UtcClock = 'C', LocalClock = 'L', AdFill = 'A' };
struct RecordedAnswer {
    AnswerKind kind = AnswerKind::UtcClock;
    std::int64_t value = 0;  // ticks for clocks, 0 or 1 for a fill
};

struct RecordingHeader {
    std::uint64_t seed = 0;
    std::vector<std::string> flags;
    std::uint64_t contentHash = 0;
    std::vector<RecordedRow> rows;
};

class RecordingWriter {
public:
    ~RecordingWriter();
    // Creates `path` and writes the header; false with a one-line `error`.
    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    void Frame(const RecordedFrame& frame);
    void Answer(AnswerKind kind, std::int64_t value);
    // Writes the end record and closes the file. Safe to call twice.
    void Finish();
    bool IsOpen() const { return file_ != nullptr; }
    long long frames() const { return frames_; }

private:
    void Put(const std::string& bytes);
    std::FILE* file_ = nullptr;
    long long frames_ = 0;
    RecordedFrame last_;
    std::int64_t lastUtc_ = 0, lastLocal_ = 0;
};

struct Recording {
    static constexpr std::uint16_t kVersion = 1;

    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    std::deque<RecordedAnswer> answers;

    // Reads a whole recording; false with a one-line `error` when the file is
    // missing, foreign, of another version, truncated or malformed.
    static bool Load(const std::string& path, Recording& out, std::string& error);
};

// A hash of every file in `dir` and below (relative path and bytes, in path
// order), so a replay can tell it runs on other content. 0 when unreadable.
std::uint64_t HashContentFolder(const std::string& dir);

}  // namespace up
