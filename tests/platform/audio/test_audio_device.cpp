/*
 * Plays clips through AudioDevice under two SDL drivers: "dummy", where plays are recorded but not
 * heard, and "disk", whose output file is read back and counted. The device's state is static and
 * shared by all tests, so both fixtures close it, unmute it and reset its counters before a test,
 * and close it again afterwards. The driver is chosen through environment variables that must be
 * set before the device opens. Music files are decoded on a worker when the machine has more than
 * one usable core, and Update must then be called for the loop to start.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace up {
namespace {

// A 1 s stereo clip: +8000 for the first half, -8000 for the second.
std::shared_ptr<AudioClip> TwoHalves() {
    std::vector<std::int16_t> s;
    // The sign of an output sample tells which half it came from, so a test can see where playback
    // began.
    for (int i = 0; i < 48000; ++i) {
        std::int16_t v = i < 24000 ? 8000 : -8000;
        s.insert(s.end(), {v, v});
    }
    return AudioClip::FromSamples("halves", s, 2, 48000);
}

class SilentAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Closing first means the next Open starts afresh and picks up the driver just set.
        AudioDevice::Close();
        AudioDevice::SetMuted(false);
        AudioDevice::ResetStats();
    }
    void TearDown() override { AudioDevice::Close(); }
};

TEST_F(SilentAudio, RecordsWhatWouldHavePlayed) {
    // False means that nothing will be heard, not that the device is unusable: the plays below
    // still succeed and are counted.
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::IsAudible());
    auto clip = TwoHalves();
    EXPECT_TRUE(AudioDevice::Play(*clip, 0.8f, 0.1f));
    EXPECT_TRUE(AudioDevice::Play(*clip, 3.0f, 0.05f));
    EXPECT_EQ(AudioDevice::PlayCount(), 2);
    // An ASSERT, because the lines below dereference the record.
    ASSERT_TRUE(AudioDevice::LastPlayed());
    EXPECT_EQ(AudioDevice::LastPlayed()->clip, "halves");
    EXPECT_FLOAT_EQ(AudioDevice::LastPlayed()->startTime, 0.05f);
    EXPECT_FLOAT_EQ(AudioDevice::LastPlayed()->volume, 1.0f);  // clamped
    EXPECT_FALSE(AudioDevice::LastPlayed()->audible);
    EXPECT_EQ(AudioDevice::ActiveVoices(), 0);
}

TEST_F(SilentAudio, StartAtOrPastTheEndPlaysNothing) {
    AudioDevice::Open(false);
    auto clip = TwoHalves();
    // The clip lasts exactly 1 s, so this start leaves no frames. A refused play is neither
    // counted nor recorded.
    EXPECT_FALSE(AudioDevice::Play(*clip, 1, 1.0f));
    EXPECT_FALSE(AudioDevice::Play(*clip, 1, 20.0f));
    EXPECT_EQ(AudioDevice::PlayCount(), 0);
    EXPECT_FALSE(AudioDevice::LastPlayed());
}

TEST_F(SilentAudio, MuteSuppressesPlay) {
    AudioDevice::Open(false);
    auto clip = TwoHalves();
    AudioDevice::SetMuted(true);
    // Muting differs from a silent device: here Play returns false and counts nothing, while a
    // silent device returns true and counts.
    EXPECT_FALSE(AudioDevice::Play(*clip));
    EXPECT_EQ(AudioDevice::PlayCount(), 0);
    AudioDevice::SetMuted(false);
    EXPECT_TRUE(AudioDevice::Play(*clip));
    EXPECT_EQ(AudioDevice::PlayCount(), 1);
}

// A copy of the game's city music, a clip decoded on demand.
std::shared_ptr<AudioClip> MusicCopy(const std::string& path) {
    std::ifstream in(std::string(UPSHIFT_SOURCE_DIR) + "/content/audio/music_city.wav", std::ios::binary);
    // Copied so that a test can overwrite or delete the file without touching the real asset. The
    // temporary stream closes before LoadFile reads the copy.
    std::ofstream(path, std::ios::binary) << in.rdbuf();
    std::string error;
    auto clip = AudioClip::LoadFile(path, "music", error);
    // An EXPECT, since gtest's ASSERT returns without a value and cannot be used in a function
    // that returns a clip.
    EXPECT_TRUE(clip && clip->OnDemand()) << error;
    return clip;
}

TEST_F(SilentAudio, MusicOnASilentDeviceIsNeverDecoded) {
    AudioDevice::Open(false);
    const std::string path = ::testing::TempDir() + "upshift_silent_music_" + std::to_string(getpid()) + ".wav";
    auto music = MusicCopy(path);
    ASSERT_TRUE(music);
    EXPECT_TRUE(AudioDevice::PlayLoop(*music));
    EXPECT_EQ(AudioDevice::LoopClip(), "music");
    EXPECT_TRUE(AudioDevice::Play(*music));
    EXPECT_FALSE(music->Resident()) << "nothing is heard: the samples are not needed";
    std::remove(path.c_str());
}

TEST_F(SilentAudio, PlayWithoutOpenIsSilent) {
    // SetUp leaves the device closed, and a play must then be counted as it is on a silent device.
    auto clip = TwoHalves();
    EXPECT_TRUE(AudioDevice::Play(*clip, 0.5f, 0.2f));
    EXPECT_EQ(AudioDevice::PlayCount(), 1);
}

// The real mixer path, on SDL's "disk" driver, which writes the mixed output to a file.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process and test: ctest runs tests in parallel processes.
        path_ = ::testing::TempDir() + "upshift_audio_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
        std::remove(path_.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms per 512-frame buffer: ~5x real time
        AudioDevice::Close();
        AudioDevice::SetMuted(false);
        AudioDevice::ResetStats();
        // Skipping here keeps the test body from running, but gtest still calls TearDown, which
        // restores the driver.
        if (!AudioDevice::Open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    void TearDown() override {
        AudioDevice::Close();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::remove(path_.c_str());
    }
    // Calls Update every 2 ms until `done` or `seconds` have passed; whether it got done.
    static bool UpdateUntil(const std::function<bool()>& done, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // Update comes before the check because it is what takes in a finished decode. It
            // therefore runs at least once, even with no time allowed.
            AudioDevice::Update();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool WaitUntilQuiet(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Polls without calling Update, so finished voices have to leave the count without its
        // help.
        while (AudioDevice::ActiveVoices() > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Counts output samples above +4000 and below -4000 (after closing the device).
    void CountOutput(long& positive, long& negative) {
        // Closing ends the writing, so the file is complete when read. A test that plays more
        // afterwards must open the device again.
        AudioDevice::Close();
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        positive = negative = 0;
        // The bound ignores an odd byte at the end. The limits of 4000 lie halfway between silence
        // and the clip's 8000, so silence counts for neither side.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t v;
            std::memcpy(&v, &bytes[i], 2);
            positive += v > 4000;
            negative += v < -4000;
        }
    }
    std::string path_;
};

TEST_F(DiskAudio, PlaysFromTheStartTimeAndReleasesTheVoice) {
    std::weak_ptr<const std::vector<std::int16_t>> samples;
    {
        auto clip = TwoHalves();
        samples = clip->Samples();
        ASSERT_TRUE(AudioDevice::Play(*clip, 1.0f, 0.5f));
        EXPECT_TRUE(AudioDevice::LastPlayed()->audible);
        EXPECT_EQ(AudioDevice::ActiveVoices(), 1);
    }  // the clip is released while its voice still plays
    EXPECT_FALSE(samples.expired()) << "the playing voice must keep the samples alive";
    ASSERT_TRUE(WaitUntilQuiet(5.0)) << "the voice never reported finished";
    EXPECT_TRUE(samples.expired()) << "a finished voice must let the samples go";
    long positive, negative;
    CountOutput(positive, negative);
    EXPECT_EQ(positive, 0) << "the first half lies before the start time";
    // Starting at 0.5 s leaves 24000 frames, which is 48000 samples over two channels. A start off
    // by even one frame would change one of the counts.
    EXPECT_EQ(negative, 24000 * 2) << "exactly the second half, both channels";
}

TEST_F(DiskAudio, MusicDecodesOnAWorkerWhenItStartsAndAChangedFileStaysSilent) {
    const std::string path = path_ + ".wav";
    auto music = MusicCopy(path);
    ASSERT_TRUE(music);
    const bool worker = HostUsableCores() > 1;  // with one core the file decodes in the call
    ASSERT_TRUE(AudioDevice::PlayLoop(*music));
    EXPECT_EQ(AudioDevice::LoopClip(), "music");
    EXPECT_EQ(music->Resident(), !worker) << "the call does not wait for the file";
    ASSERT_TRUE(UpdateUntil([&] { return music->Resident(); }, 5.0)) << "the decode never arrived";
    EXPECT_EQ(AudioDevice::LoopClip(), "music");
    // Gives the mixer time to write some of the loop to the file before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    AudioDevice::StopLoop();
    long positive, negative;
    CountOutput(positive, negative);
    EXPECT_GT(positive + negative, 0) << "the loop was heard";
    ASSERT_TRUE(AudioDevice::Open());

    // Started again, the decoded samples are still held: it plays at once.
    ASSERT_TRUE(AudioDevice::PlayLoop(*music));
    // The samples outlive both the stopped loop and the closed device.
    EXPECT_TRUE(music->Resident());
    // A loop stopped while it decodes never starts.
    auto other = MusicCopy(path + "2");
    ASSERT_TRUE(AudioDevice::PlayLoop(*other));
    // Stopping clears the loop's name at once, and the Update below must not bring it back if the
    // decode has finished meanwhile.
    AudioDevice::StopLoop();
    EXPECT_EQ(AudioDevice::LoopClip(), "");
    AudioDevice::Update();
    EXPECT_EQ(AudioDevice::LoopClip(), "");
    // With a single core PlayLoop has already decoded the file inside the call, so this holds just
    // for the worker.
    if (worker) {
        EXPECT_FALSE(other->Resident());
    }

    // A new clip is needed because `music` already holds its samples and would not notice the
    // changed file.
    auto broken = MusicCopy(path);
    std::ofstream(path, std::ios::binary) << "not a wave any more";
    // With a worker the call returns true before the file has been read, and a later Update drops
    // the loop. With one core the failure is known inside the call, which returns false.
    EXPECT_EQ(AudioDevice::PlayLoop(*broken), worker) << "found out on the worker";
    ASSERT_TRUE(UpdateUntil([] { return AudioDevice::LoopClip().empty(); }, 5.0)) << "a broken file left its name";
    EXPECT_FALSE(AudioDevice::PlayLoop(*broken)) << "not read again";
    EXPECT_FALSE(AudioDevice::Play(*broken));
    EXPECT_EQ(AudioDevice::LoopClip(), "");
    std::remove(path.c_str());
    std::remove((path + "2").c_str());
}

TEST_F(DiskAudio, MutedDeviceStartsNothing) {
    auto clip = TwoHalves();
    AudioDevice::SetMuted(true);
    EXPECT_FALSE(AudioDevice::Play(*clip));
    EXPECT_EQ(AudioDevice::ActiveVoices(), 0);
    AudioDevice::SetMuted(false);
}

TEST_F(DiskAudio, MoreClipsThanVoicesCutTheOldest) {
    auto clip = TwoHalves();
    // A play succeeds even when all voices are taken, and plays that were cut still count. The
    // clip lasts 1 s, long enough for the voices to overlap.
    for (int i = 0; i < AudioDevice::kVoices + 4; ++i) EXPECT_TRUE(AudioDevice::Play(*clip, 0.1f)) << i;
    EXPECT_EQ(AudioDevice::ActiveVoices(), AudioDevice::kVoices);
    EXPECT_EQ(AudioDevice::PlayCount(), AudioDevice::kVoices + 4);
    AudioDevice::StopAll();
    EXPECT_EQ(AudioDevice::ActiveVoices(), 0);
}

TEST_F(DiskAudio, ClosedAndReopenedUnderTheDummyDriverGoesSilent) {
    // SetUp has opened the disk driver, so the device must be closed before another driver can
    // take effect.
    AudioDevice::Close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(AudioDevice::Open());
    auto clip = TwoHalves();
    EXPECT_TRUE(AudioDevice::Play(*clip));
    EXPECT_FALSE(AudioDevice::LastPlayed()->audible);
}

}  // namespace
}  // namespace up
