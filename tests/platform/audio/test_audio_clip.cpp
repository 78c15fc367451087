/*
 * Builds small WAV images in memory or in the temp directory, feeds them to AudioClip and compares
 * frame counts, byte offsets and samples with values worked out by hand. WavFields describes an
 * image, MakeWav turns it into bytes, and WriteSaw puts one on disk for clips that read their file
 * later. Clips play as interleaved 16-bit stereo at 48 kHz, so a frame is 4 bytes and a second is
 * 48000 frames, which is where most expected numbers come from. Several tests depend on how long
 * the pointer from Samples() is held, because dropping it can free the samples. The last tests
 * read real assets from the source tree's content directory.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace up {
namespace {

const std::string kContent = std::string(UPSHIFT_SOURCE_DIR) + "/content";

// A WAV file image; fields can be bent to make broken files.
struct WavFields {
    int format = 1, channels = 1, rate = 44100, bits = 16;
    std::vector<std::int16_t> samples = {0, 1000, -1000, 2000};
    bool listChunkFirst = false;  // an odd-sized chunk before the data (tests padding)
    // Changes just the size written in the data chunk's header; the samples and the RIFF size stay
    // those of the real bytes.
    long dataSizeDelta = 0;       // claim more (or fewer) data bytes than present
    bool writeFmt = true, writeData = true;
};

// Appends the low `bytes` bytes of v, lowest first, as RIFF stores numbers: 0x1234 in 2 bytes
// becomes 34 12.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Writes the chunks in order with the RIFF size left at zero, then patches that size once the
// length is known. The header fields are written as given, even when they contradict the samples,
// which are written as 16-bit values whatever `bits` says.
std::vector<std::uint8_t> MakeWav(const WavFields& w) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (w.writeFmt) {
        out.insert(out.end(), {'f', 'm', 't', ' '});
        // The six fields that follow add up to this size: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
        Put(out, 16, 4);
        Put(out, std::uint32_t(w.format), 2);
        Put(out, std::uint32_t(w.channels), 2);
        Put(out, std::uint32_t(w.rate), 4);
        // Bytes per second, then bytes per frame: the defaults give 44100 * 1 * 16 / 8 = 88200 and
        // 2.
        Put(out, std::uint32_t(w.rate * w.channels * w.bits / 8), 4);
        Put(out, std::uint32_t(w.channels * w.bits / 8), 2);
        Put(out, std::uint32_t(w.bits), 2);
    }
    if (w.listChunkFirst) {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        // The size says 3 while 4 bytes follow, since RIFF pads odd chunks to an even length
        // without counting the pad. A reader that skipped just 3 bytes would look for the next
        // chunk one byte too early and miss the data.
        Put(out, 3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad
    }
    if (w.writeData) {
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        // The sum is done in signed long so that a negative delta works too. With the four default
        // samples and a delta of 100 the header claims 108 bytes where 8 follow.
        Put(out, std::uint32_t(long(w.samples.size() * 2) + w.dataSizeDelta), 4);
        for (std::int16_t s : w.samples) Put(out, std::uint16_t(s), 2);
    }
    // The RIFF size leaves out its own tag and size field. The default image is 12 + 24 + 16 = 52
    // bytes long, so 44 is stored at bytes 4 to 7.
    std::uint32_t riff = std::uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + std::size_t(i)] = std::uint8_t(riff >> (8 * i));
    return out;
}

TEST(AudioClip, StartOffsetsAreWholeFramesAndStopAtTheEnd) {
    auto clip = AudioClip::FromSamples("c", std::vector<std::int16_t>(2 * 48000, 0), 2, 48000);  // 1 s stereo
    ASSERT_EQ(clip->Frames(), 48000u);
    struct Case {
        float seconds;
        // In bytes, hence the factor 4 in the table: 0.05 s * 48000 = 2400 frames = 9600 bytes.
        // Zero, negative and NaN times must all give the start, while times at or past the end
        // give Bytes().
        std::size_t offset;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {std::nanf(""), 0},
        {0.05f, 2400 * 4},
        {0.07f, 3360 * 4},
        {0.1f, 4800 * 4},
        {0.7f, 33600 * 4},                    // 0.7f is stored as 0.69999999: rounds, not floors
        {1.0f / 96000.0f * 0.9f, 0},          // under half a frame
        {1.0f / 48000.0f * 1.6f, 2 * 4},      // nearest frame
        {0.9999f, 47995 * 4},
        {1.0f, clip->Bytes()},                // at the end: nothing left
        {5.0f, clip->Bytes()},
        {std::numeric_limits<float>::infinity(), clip->Bytes()},
    };
    for (const Case& c : cases) {
        std::size_t off = clip->OffsetForTime(c.seconds);
        EXPECT_EQ(off, c.offset) << c.seconds << " s";
        // An offset inside a frame would start playback on the wrong channel or in the middle of a
        // sample.
        EXPECT_EQ(off % AudioClip::kFrameBytes, 0u) << c.seconds << " s";
    }
}

TEST(AudioClip, ConvertsToStereo48k) {
    // Mono 24 kHz ramp: twice the frames, interpolated midpoints, both channels alike.
    auto clip = AudioClip::FromSamples("ramp", {0, 1000, 2000, 3000}, 1, 24000);
    // Four frames at 24 kHz last as long as eight at 48 kHz.
    ASSERT_EQ(clip->Frames(), 8u);
    const auto held = clip->Samples();  // a mono clip's stereo copy lives while held
    const std::vector<std::int16_t>& s = *held;
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < clip->Frames(); ++i) {
        EXPECT_EQ(s[2 * i], s[2 * i + 1]);
        left.push_back(s[2 * i]);
    }
    // Each odd output frame is the mean of its neighbours, such as 500 between 0 and 1000. The
    // last one has no later sample to lean towards, so 3000 is repeated.
    EXPECT_EQ(left, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
    EXPECT_EQ(clip->SourceRate(), 24000);
    EXPECT_EQ(clip->SourceChannels(), 1);

    // Stereo keeps its channels apart; 44.1 kHz -> 48 kHz keeps the duration.
    std::vector<std::int16_t> stereo;
    // Each channel is constant, so interpolating between frames leaves its value alone, and a
    // mix-up of the channels would show as a changed sign.
    for (int i = 0; i < 44100; ++i) stereo.insert(stereo.end(), {1000, -1000});
    auto second = AudioClip::FromSamples("s", stereo, 2, 44100);
    EXPECT_EQ(second->Frames(), 48000u);
    EXPECT_FLOAT_EQ(second->Length(), 1.0f);
    // Even indices are left and odd ones right: 1000 and 1001 are the two halves of frame 500.
    EXPECT_EQ((*second->Samples())[1000], 1000);
    EXPECT_EQ((*second->Samples())[1001], -1000);
}

TEST(AudioClip, MonoClipIsHeldMonoAndMadeStereoWhileInUse) {
    std::vector<std::int16_t> ramp;
    // Runs from -2400 to 2399 without a repeat, so a frame that is dropped, doubled or moved is
    // noticed.
    for (int i = 0; i < 4800; ++i) ramp.push_back(std::int16_t(i - 2400));
    auto clip = AudioClip::FromSamples("ramp", ramp, 1, 48000);
    EXPECT_EQ(clip->HeldBytes(), 4800u * 2) << "held mono: one 16-bit sample a frame";
    auto playing = clip->Samples();
    ASSERT_EQ(playing->size(), 2u * 4800);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ASSERT_EQ((*playing)[2 * i], ramp[i]) << i;
        ASSERT_EQ((*playing)[2 * i + 1], ramp[i]) << i;
    }
    // Plays of one clip share its copy: the device counts a clip's voices by it.
    EXPECT_EQ(clip->Samples(), playing);
    // While the stereo copy is held both count: 9600 bytes of mono plus 19200 of stereo.
    EXPECT_EQ(clip->HeldBytes(), 4800u * 2 + 4800u * 4);
    // This is the last strong pointer, because the one returned in the comparison above died with
    // its statement.
    playing.reset();
    EXPECT_EQ(clip->HeldBytes(), 4800u * 2) << "the stereo copy goes with its last play";
    // Asking again after the copy has gone must rebuild it with the same contents.
    EXPECT_EQ(*clip->Samples(), *AudioClip::FromSamples("again", ramp, 1, 48000)->Samples());

    std::vector<std::int16_t> stereo(2 * 4800, 300);
    EXPECT_EQ(AudioClip::FromSamples("s", stereo, 2, 48000)->HeldBytes(), 4800u * 4) << "stereo is held as it plays";
}

TEST(AudioClip, DecodesPcmWav) {
    std::string error;
    WavFields mono;
    // The playing rate, so nothing is resampled and the samples can be compared exactly.
    mono.rate = 48000;
    auto a = AudioClip::FromWavBytes("a", MakeWav(mono), error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(*a->Samples(), (std::vector<std::int16_t>{0, 0, 1000, 1000, -1000, -1000, 2000, 2000}));

    WavFields stereo;
    stereo.channels = 2;
    stereo.rate = 48000;
    stereo.listChunkFirst = true;
    stereo.samples.push_back(7);  // a trailing half frame is dropped
    auto b = AudioClip::FromWavBytes("b", MakeWav(stereo), error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(*b->Samples(), (std::vector<std::int16_t>{0, 1000, -1000, 2000}));
    EXPECT_EQ(b->Name(), "b");
}

TEST(AudioClip, WithoutSamplesKeptAClipKeepsItsLengthAndPlaysNothing) {
    // The same files and buffers as a headless run loads them: lengths and
    // start offsets must match the kept clips', with nothing to play.
    struct Case { const char* name; int channels, rate; std::size_t frames; };
    // 999 frames at 22.05 kHz come to 2174.69 at 48 kHz, so a length worked out without converting
    // samples must round just as the conversion does.
    const Case cases[] = {{"mono 44.1k", 1, 44100, 4410}, {"stereo 22.05k", 2, 22050, 999}, {"stereo 48k", 2, 48000, 3}};
    for (const Case& c : cases) {
        WavFields w;
        w.channels = c.channels;
        w.rate = c.rate;
        w.samples.assign(c.frames * std::size_t(c.channels), 500);
        std::string error;
        auto kept = AudioClip::FromWavBytes(c.name, MakeWav(w), error);
        // The setting is static and shared by all clips. It is turned back on before the ASSERT
        // below, which would leave the test on failure and let later tests load clips without
        // samples.
        AudioClip::SetKeepSamples(false);
        auto bare = AudioClip::FromWavBytes(c.name, MakeWav(w), error);
        auto bareBuffer = AudioClip::FromSamples(c.name, w.samples, c.channels, c.rate);
        AudioClip::SetKeepSamples(true);
        ASSERT_TRUE(kept && bare && bareBuffer) << c.name << ": " << error;
        for (const auto& clip : {bare, bareBuffer}) {
            EXPECT_EQ(clip->Frames(), kept->Frames()) << c.name;
            EXPECT_EQ(clip->Length(), kept->Length()) << c.name;
            EXPECT_EQ(clip->SourceRate(), c.rate) << c.name;
            // The pointer is valid but its vector is empty, so a caller can dereference it without
            // a check of its own.
            EXPECT_TRUE(clip->Samples() && clip->Samples()->empty()) << c.name;
            EXPECT_EQ(clip->Bytes(), 0u) << c.name;
            EXPECT_GE(clip->OffsetForTime(kept->Length() / 2), clip->Bytes()) << c.name << ": nothing left to play";
        }
    }
}

// A WAV file of `seconds` of a mono 22.05 kHz saw written to `path`.
void WriteSaw(const std::string& path, double seconds, int step = 37) {
    WavFields w;
    w.rate = 22050;
    w.samples.clear();
    // Climbs by `step` and wraps within -8000 to 7999; a different step gives a file with
    // different samples.
    for (int i = 0; i < int(seconds * w.rate); ++i) w.samples.push_back(std::int16_t((i * step) % 16000 - 8000));
    std::vector<std::uint8_t> bytes = MakeWav(w);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The braces pick the vector's iterator-range constructor. A file that cannot be opened reads as
// empty.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioClip, LongFileClipsDecodeWhenPlayedToTheSameSamples) {
    // Music: only the format and length at load; the samples when a play
    // asks for them, the same as a clip decoded at load.
    const std::string path = ::testing::TempDir() + "upshift_long_" + std::to_string(::getpid()) + ".wav";
    WriteSaw(path, 3.0);
    std::string error;
    auto clip = AudioClip::LoadFile(path, "long", error);
    ASSERT_TRUE(clip) << error;
    // These checks come before the first Samples() call, which would decode the file. Length, size
    // and offsets must already be right: 3 s * 48000 = 144000 frames.
    EXPECT_TRUE(clip->OnDemand());
    EXPECT_FALSE(clip->Resident());
    EXPECT_EQ(clip->Frames(), 144000u);
    EXPECT_EQ(clip->Bytes(), 144000u * AudioClip::kFrameBytes);
    EXPECT_EQ(clip->OffsetForTime(1.5f), 72000u * AudioClip::kFrameBytes);

    auto atLoad = AudioClip::FromWavBytes("long", FileBytes(path), error);
    ASSERT_TRUE(atLoad && !atLoad->OnDemand()) << "a clip from bytes has no file to read again";
    EXPECT_EQ(*clip->Samples(), *atLoad->Samples());
    // The pointer from the comparison above is gone by now, so the samples are being kept by
    // something other than the caller.
    EXPECT_TRUE(clip->Resident());

    // A short file clip (an effect) is decoded at load and held.
    WriteSaw(path, 0.5);
    auto shortClip = AudioClip::LoadFile(path, "short", error);
    ASSERT_TRUE(shortClip) << error;
    EXPECT_FALSE(shortClip->OnDemand());
    EXPECT_TRUE(shortClip->Resident());
    std::remove(path.c_str());
}

TEST(AudioClip, OnlyTheLongClipDecodedLastStaysInMemory) {
    const std::string dir = ::testing::TempDir() + "upshift_music_" + std::to_string(::getpid());
    std::string error;
    std::shared_ptr<AudioClip> clips[3];
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir + std::to_string(i) + ".wav";
        // Each file gets its own slope, so the three clips do not share the same samples.
        WriteSaw(path, 2.5, 31 + i);
        clips[i] = AudioClip::LoadFile(path, path, error);
        ASSERT_TRUE(clips[i]) << error;
    }
    // The strong pointer from Samples() dies with this statement. Watching through a weak pointer
    // shows whether the samples are still kept without the test itself keeping them.
    std::weak_ptr<const std::vector<std::int16_t>> first = clips[0]->Samples();
    EXPECT_TRUE(clips[0]->Resident()) << "a loop stopped and started again must not decode its file again";
    EXPECT_EQ(clips[0]->Samples(), first.lock());

    auto playing = clips[1]->Samples();  // held as a voice holds it
    EXPECT_TRUE(first.expired()) << "decoding another long clip lets the first go";
    EXPECT_FALSE(clips[0]->Resident());
    // Decoding a third clip ends the hold on the second one's samples, so from here `playing` is
    // what keeps them alive.
    clips[2]->Samples();
    EXPECT_TRUE(clips[1]->Resident()) << "a voice still playing keeps its samples";
    EXPECT_EQ(clips[1]->Samples(), playing);
    playing.reset();
    EXPECT_FALSE(clips[1]->Resident());
    EXPECT_TRUE(clips[2]->Resident());
    for (int i = 0; i < 3; ++i) std::remove((dir + std::to_string(i) + ".wav").c_str());
}

TEST(AudioClip, ALongClipWhoseFileChangedOrWentPlaysNothing) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the path is
        // passed in.
        void (*change)(const std::string& path);
    } cases[] = {
        {"shorter", [](const std::string& p) { WriteSaw(p, 2.2); }},
        {"not a WAV any more", [](const std::string& p) { std::ofstream(p) << "hello"; }},
        {"removed", [](const std::string& p) { std::remove(p.c_str()); }},
    };
    for (const Case& c : cases) {
        const std::string path = ::testing::TempDir() + "upshift_changed_" + std::to_string(::getpid()) + ".wav";
        WriteSaw(path, 3.0);
        std::string error;
        auto clip = AudioClip::LoadFile(path, "changed", error);
        ASSERT_TRUE(clip) << error;
        // The change has to fall between loading and the first Samples() call, while the clip
        // knows the length but has not decoded. The 2.2 s file is still a valid WAV, yet it no
        // longer matches the 3 s read at load, so it must give nothing instead of a part.
        c.change(path);
        auto samples = clip->Samples();
        ASSERT_TRUE(samples) << c.what;
        EXPECT_TRUE(samples->empty()) << c.what;
        WriteSaw(path, 3.0);  // restored: the clip keeps its answer until the content reloads
        EXPECT_TRUE(clip->Samples()->empty()) << c.what << ": the file is read once, not at every play";
        std::remove(path.c_str());
    }
}

TEST(AudioClip, RejectsWhatItCannotPlay) {
    struct Case {
        const char* what;
        WavFields fields;
        // Text the error must contain, which shows that the clip was refused for the intended
        // reason.
        const char* mentions;
    };
    std::vector<Case> cases;
    // Each case starts from a valid file and bends just what its name says, so no other field can
    // cause the refusal.
    auto add = [&](const char* what, auto bend, const char* mentions) {
        WavFields w;
        bend(w);
        cases.push_back({what, w, mentions});
    };
    add("8-bit", [](WavFields& w) { w.bits = 8; }, "16-bit");
    add("float", [](WavFields& w) { w.format = 3; w.bits = 32; }, "16-bit");
    add("surround", [](WavFields& w) { w.channels = 6; }, "channels");
    add("zero rate", [](WavFields& w) { w.rate = 0; }, "rate");
    add("truncated", [](WavFields& w) { w.dataSizeDelta = 100; }, "truncated");
    add("no data", [](WavFields& w) { w.writeData = false; }, "data");
    add("no fmt", [](WavFields& w) { w.writeFmt = false; }, "fmt");
    add("empty", [](WavFields& w) { w.samples.clear(); }, "no samples");
    for (const Case& c : cases) {
        // Fresh for each case, so a message from the one before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(AudioClip::FromWavBytes("x", MakeWav(c.fields), error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // First an image too short for the 12-byte RIFF header, then one long enough but without its
    // tags.
    EXPECT_FALSE(AudioClip::FromWavBytes("x", {'R', 'I', 'F', 'F'}, error));
    EXPECT_FALSE(AudioClip::FromWavBytes("x", std::vector<std::uint8_t>(64, 0), error));
}

TEST(AudioClip, LoadsAssetsByName) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadAsset(kContent, "no_such_clip", error));
    EXPECT_NE(error.find("audio/no_such_clip.wav"), std::string::npos) << error;
    // Refused for the form of the name, not for a missing file: "../audio/coin" would lead back to
    // the coin clip, which exists.
    for (const char* bad : {"", "../audio/coin", "/etc/passwd", "a//b", "a\\b"}) {
        error.clear();
        EXPECT_FALSE(AudioClip::LoadAsset(kContent, bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_STREQ(AudioClip::kAssetKind, "clip");
}

// Peak magnitude of the output samples from `from` to `to` seconds, 0..1.
float Peak(const AudioClip& clip, float from, float to) {
    const auto held = clip.Samples();  // a mono clip's stereo copy lives while held
    const std::vector<std::int16_t>& s = *held;
    // OffsetForTime gives bytes and the vector is indexed by sample: 0.1 s is 19200 bytes, so
    // index 9600, the left sample of frame 4800.
    std::size_t a = clip.OffsetForTime(from) / sizeof(std::int16_t);
    std::size_t b = std::min(s.size(), clip.OffsetForTime(to) / sizeof(std::int16_t));
    int peak = 0;
    // Both channels are scanned. The magnitude is taken as int because that of -32768 does not fit
    // in 16 bits. An empty range gives 0.
    for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return float(peak) / 32768.0f;
}

TEST(AudioClip, GeneratedClipsLoadAndSoundRightFromTheirStartTimes) {
    // The game starts each clip a little way in; the attack must come after that
    // point, and the point itself must be quiet so the start does not click.
    struct Case {
        const char* name;
        float startTime;
        float maxLength;
    } cases[] = {
        {"coin", 0.1f, 0.5f},      {"button", 0.05f, 0.5f}, {"upgrade", 0.05f, 0.5f},
        {"boost", 0.07f, 0.6f},    {"knock", 0.05f, 0.5f},  {"jump", 0.05f, 0.5f},
        {"land", 0.05f, 0.5f},     {"confetti", 0.05f, 0.5f}, {"chest", 0.05f, 0.5f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::LoadAsset(kContent, c.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->SourceRate(), 44100) << c.name;
        EXPECT_EQ(clip->SourceChannels(), 1) << c.name;
        EXPECT_GT(clip->Length(), c.startTime + 0.1f) << c.name;
        EXPECT_LE(clip->Length(), c.maxLength) << c.name;
        float peak = Peak(*clip, 0, clip->Length());
        EXPECT_NEAR(peak, 0.5f, 0.03f) << c.name << ": peak should sit near -6 dBFS";
        // Everything up to 2 ms past the start time must stay under 1 % of full scale, which
        // covers both an early attack and a click at the cut.
        EXPECT_LT(Peak(*clip, 0, c.startTime + 0.002f), 0.01f) << c.name << ": sound before its start time";
        // The loudest sample of the whole clip must also be found when playing from the start
        // time, so skipping the lead-in loses none of the attack.
        EXPECT_NEAR(Peak(*clip, c.startTime, clip->Length()), peak, 1e-6f) << c.name << ": attack cut off";
        EXPECT_LT(Peak(*clip, clip->Length() - 0.002f, clip->Length()), 0.01f) << c.name << ": no fade at the end";
    }
    std::string error;
    auto coin = AudioClip::LoadAsset(kContent, "coin", error);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Frames(), 22080u);  // 0.46 s: 20286 frames at 44.1 kHz
    EXPECT_FALSE(coin->OnDemand());
    auto music = AudioClip::LoadAsset(kContent, "music_city", error);
    ASSERT_TRUE(music) << error;
    EXPECT_TRUE(music->OnDemand()) << "music is decoded when it plays, not at load";
    EXPECT_GT(music->Samples()->size(), 0u);
}

}  // namespace
}  // namespace up
