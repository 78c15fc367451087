/*
 * Writes a run's input and outside answers to a compact binary file and reads it back for a
 * replay. The file is a header followed by tagged records: frames, clock and ad answers, and an
 * end record with the frame count. Frames leave out fields that did not change and clock answers
 * are stored as differences, so writer and reader each track the last values and must update them
 * in the same way. HashContentFolder gives a number by which two states of a content folder can be
 * compared.
 */
#include "platform/app/Recording.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace up {

namespace {

constexpr char kMagic[8] = {'U', 'P', 'S', 'H', 'R', 'E', 'C', '\n'};
// The low three bits and kPaused are states in themselves; kPosition, kScreen and kSeconds say
// that the field follows in the record. Bit 128 is unused, and Load refuses a frame that has it
// set.
enum FrameBits : std::uint8_t {
    kPressed = 1, kHeld = 2, kReleased = 4, kPosition = 8, kScreen = 16, kSeconds = 32, kPaused = 64
};

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 is written as AC
// 02 in hex.
void PutVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(std::uint8_t(v) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}
// Folds the sign into the lowest bit so that small negative numbers stay short: -1 becomes 1, 1
// becomes 2, -2 becomes 3.
void PutSvarint(std::string& out, std::int64_t v) {
    PutVarint(out, (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
}
// Copies the value's bytes as they lie in memory, so T must be trivially copyable and Raw must
// read the same type.
template <class T>
void PutRaw(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}
void PutString(std::string& out, const std::string& s) {
    PutVarint(out, s.size());
    out += s;
}

// Reads from a whole file in memory; every read fails once past the end.
struct Cursor {
    // A reference, so the file's bytes must outlive the cursor.
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    // Subtracting instead of adding keeps a huge length from a damaged file from overflowing the
    // check. Once ok is false it stays false, so callers can read several values and test it
    // afterwards.
    bool Need(size_t n) {
        if (!ok || bytes.size() - at < n) ok = false;
        return ok;
    }
    std::uint8_t Byte() { return Need(1) ? std::uint8_t(bytes[at++]) : 0; }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // Ten rounds at most, with shifts 0 to 63, which is enough for 64 bits.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = Byte();
            if (!ok) return 0;
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;  // longer than any 64-bit number
        return 0;
    }
    std::int64_t Svarint() {
        std::uint64_t z = Varint();
        // Undoes PutSvarint: 3 gives 1 ^ -1, which is -2.
        return std::int64_t(z >> 1) ^ -std::int64_t(z & 1);
    }
    template <class T>
    T Raw() {
        T v{};
        if (Need(sizeof(T))) {
            std::memcpy(&v, bytes.data() + at, sizeof(T));
            at += sizeof(T);
        }
        return v;
    }
    std::string String() {
        std::uint64_t n = Varint();
        if (!Need(n)) return {};
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
};

// Returns false so that a caller can fail in a single return statement.
bool Fail(std::string& error, const std::string& path, const std::string& why) {
    error = "cannot replay " + path + ": " + why;
    return false;
}

}  // namespace

// A writer dropped without Finish still gets its end record; after an earlier Finish this does
// nothing.
RecordingWriter::~RecordingWriter() { Finish(); }

// The header's fields go out in the order Load reads them; changing one side means changing the
// other. A successful open also resets the values that frames and clock answers are compared with.
bool RecordingWriter::Open(const std::string& path, const RecordingHeader& h, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string out(kMagic, sizeof kMagic);
    PutRaw(out, Recording::kVersion);
    PutRaw(out, h.seed);
    PutVarint(out, h.flags.size());
    for (const std::string& f : h.flags) PutString(out, f);
    PutRaw(out, h.contentHash);
    PutVarint(out, h.rows.size());
    for (const RecordedRow& r : h.rows) {
        PutString(out, r.key);
        // Load picks the value's decoder from this byte, so it must agree with what the row holds:
        // 0 integer, 1 double, 2 string.
        out.push_back(char(r.type));
        if (const auto* i = std::get_if<std::int64_t>(&r.value)) PutSvarint(out, *i);
        else if (const auto* d = std::get_if<double>(&r.value)) PutRaw(out, *d);
        else if (const auto* s = std::get_if<std::string>(&r.value)) PutString(out, *s);
        else PutString(out, {});
    }
    Put(out);
    frames_ = 0;
    last_ = {};
    lastUtc_ = lastLocal_ = 0;
    return true;
}

void RecordingWriter::Frame(const RecordedFrame& f) {
    if (!file_) return;
    std::uint8_t bits = (f.pressed ? kPressed : 0) | (f.held ? kHeld : 0) | (f.released ? kReleased : 0) |
                        (f.paused ? kPaused : 0);
    // The first frame carries every optional field, as there is nothing earlier for the reader to
    // fall back on.
    bool first = frames_ == 0;
    if (first || f.position.x != last_.position.x || f.position.y != last_.position.y) bits |= kPosition;
    if (first || f.screenWidth != last_.screenWidth || f.screenHeight != last_.screenHeight) bits |= kScreen;
    if (first || f.seconds != last_.seconds) bits |= kSeconds;
    std::string out;
    out.push_back('F');
    out.push_back(char(bits));
    if (bits & kPosition) {
        PutRaw(out, f.position.x);
        PutRaw(out, f.position.y);
    }
    if (bits & kScreen) {
        // A negative size is written as 0, since the varint is unsigned.
        PutVarint(out, std::uint64_t(std::max(f.screenWidth, 0)));
        PutVarint(out, std::uint64_t(std::max(f.screenHeight, 0)));
    }
    if (bits & kSeconds) PutRaw(out, f.seconds);
    Put(out);
    last_ = f;
    ++frames_;
}

// The kind's own value serves as the record's tag. Each clock has its own last reading: readings
// of 1000 and then 1016 are stored as 1000 and 16.
void RecordingWriter::Answer(AnswerKind kind, std::int64_t value) {
    if (!file_) return;
    std::string out;
    out.push_back(char(kind));
    if (kind == AnswerKind::AdFill) {
        out.push_back(char(value != 0));
    } else {
        std::int64_t& last = kind == AnswerKind::UtcClock ? lastUtc_ : lastLocal_;
        // Unsigned subtraction wraps where signed would overflow, and Load's unsigned addition
        // wraps back to the same value.
        PutSvarint(out, std::int64_t(std::uint64_t(value) - std::uint64_t(last)));
        last = value;
    }
    Put(out);
}

void RecordingWriter::Finish() {
    if (!file_) return;
    std::string out;
    out.push_back('E');
    // Load compares this count with the frames it read.
    PutVarint(out, std::uint64_t(frames_));
    Put(out);
    std::fclose(file_);
    file_ = nullptr;
}

void RecordingWriter::Put(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file_); }

// Failures up to the version check leave `out` untouched; later ones leave it partly filled, so
// use it only when this returns true.
bool Recording::Load(const std::string& path, Recording& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, path, "cannot open the file");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Fail(error, path, "not a recording of this game");
    Cursor c{bytes, sizeof kMagic};
    auto version = c.Raw<std::uint16_t>();
    // A file that ends inside the version skips this message and is reported as truncated after
    // the header.
    if (c.ok && version != kVersion)
        return Fail(error, path, "recording format " + std::to_string(version) + ", this build reads " +
                                     std::to_string(kVersion));
    out = {};
    RecordingHeader& h = out.header;
    h.seed = c.Raw<std::uint64_t>();
    // Testing c.ok ends the loop at the end of the bytes, however large a damaged count is.
    for (std::uint64_t n = c.Varint(); c.ok && n > 0; --n) h.flags.push_back(c.String());
    h.contentHash = c.Raw<std::uint64_t>();
    for (std::uint64_t n = c.Varint(); c.ok && n > 0; --n) {
        RecordedRow r;
        r.key = c.String();
        // Past the end this gives 0, a known type, so a cut file is reported as truncated and not
        // as a bad row.
        r.type = c.Byte();
        if (r.type == 0) r.value = c.Svarint();
        else if (r.type == 1) r.value = c.Raw<double>();
        else if (r.type == 2) r.value = c.String();
        else return Fail(error, path, "a saved row of unknown type " + std::to_string(r.type));
        h.rows.push_back(std::move(r));
    }
    if (!c.ok) return Fail(error, path, "the file is truncated (in its header)");

    // Lives across records: a field whose bit is not set keeps its value from the frame before.
    RecordedFrame frame;
    std::int64_t utc = 0, local = 0;
    while (true) {
        if (c.at == bytes.size()) return Fail(error, path, "the file is truncated (no end record)");
        char tag = char(c.Byte());
        if (tag == 'F') {
            std::uint8_t bits = c.Byte();
            frame.pressed = bits & kPressed;
            frame.held = bits & kHeld;
            frame.released = bits & kReleased;
            frame.paused = bits & kPaused;
            if (bits & kPosition) {
                frame.position.x = c.Raw<float>();
                frame.position.y = c.Raw<float>();
            }
            if (bits & kScreen) {
                frame.screenWidth = int(c.Varint());
                frame.screenHeight = int(c.Varint());
            }
            if (bits & kSeconds) frame.seconds = c.Raw<float>();
            if (bits >= 128) return Fail(error, path, "a frame record with unknown bits");
            if (c.ok) out.frames.push_back(frame);
        } else if (tag == 'C' || tag == 'L') {
            std::int64_t& last = tag == 'C' ? utc : local;
            // Adds the stored difference to this clock's last reading, so answers hold full values
            // again.
            last = std::int64_t(std::uint64_t(last) + std::uint64_t(c.Svarint()));
            out.answers.push_back({AnswerKind(tag), last});
        } else if (tag == 'A') {
            std::uint8_t v = c.Byte();
            if (v > 1) return Fail(error, path, "an ad answer that is neither 0 nor 1");
            out.answers.push_back({AnswerKind::AdFill, v});
        } else if (tag == 'E') {
            std::uint64_t n = c.Varint();
            if (!c.ok) break;
            if (n != out.frames.size())
                return Fail(error, path, "the end record counts " + std::to_string(n) + " frames, the file holds " +
                                             std::to_string(out.frames.size()));
            // The end record must also be the last thing in the file.
            if (c.at != bytes.size()) return Fail(error, path, "bytes after the end record");
            return true;
        } else {
            return Fail(error, path, "an unknown record at byte " + std::to_string(c.at - 1));
        }
        if (!c.ok) break;
    }
    return Fail(error, path, "the file is truncated (a record is cut short)");
}

// Hashes each file's path relative to `dir` and its bytes, so the same content gives the same
// number wherever the folder lies. Returns 0 when the folder can't be listed.
std::uint64_t HashContentFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) return 0;
    // The listing order is unspecified and the hash depends on order, so the paths are sorted
    // first.
    std::sort(files.begin(), files.end());
    // FNV-1a, 64 bits: fast, and any changed byte shows.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ std::uint8_t(p[i])) * 1099511628211ull;
    };
    for (const fs::path& f : files) {
        std::string rel = fs::relative(f, dir, ec).generic_string();
        mix(rel.data(), rel.size() + 1);  // with its terminator, so names and bytes don't run together
        std::ifstream in(f, std::ios::binary);
        char buf[1 << 16];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, size_t(in.gcount()));
    }
    return h;
}

}  // namespace up
