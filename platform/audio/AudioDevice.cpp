#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixLimiter.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace up {

namespace {

// One mixer channel. A play is a raw chunk pointing into the clip's samples at the
// start offset; the chunk and those samples are kept until the mixer reports the
// channel finished.
struct Voice {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const std::vector<std::int16_t>> samples;
    std::uint64_t serial = 0;            // start order, to pick the oldest voice
    std::atomic<bool> finished{false};   // set by the mixer, possibly on its audio thread
};

struct State {
    bool openCalled = false;
    bool audible = false;
    bool muted = false;
    bool toldSilent = false;
    std::uint64_t serial = 0;
    std::array<Voice, AudioDevice::kVoices> voices;
    int playCount = 0;
    std::optional<PlayRecord> last;
    Mix_Chunk* loopChunk = nullptr;   // the loop's chunk while it plays on kLoopChannel
    std::shared_ptr<const std::vector<std::int16_t>> loopSamples;
    std::string loopName;
    // A loop whose file decodes on a worker (see PlayLoop); it starts at the
    // first Update that finds the decode done.
    struct PendingLoop {
        std::weak_ptr<const AudioClip> clip;
        float volume = 1.0f;
        std::future<std::vector<std::int16_t>> samples;
    } pending;
};


State& S() {
    static State state;
    return state;
}

const MixerLibrary* mixer = nullptr;  // set by Open before any voice plays

// The mixer's functions; only called while the device is audible.
const MixerLibrary& Mix() { return *mixer; }

constexpr int kLoopChannel = AudioDevice::kVoices;  // the mixer channel after the effect voices

void ReleaseLoop() {
    State& s = S();
    if (s.loopChunk) {
        Mix().HaltChannel(kLoopChannel);
        Mix().FreeChunk(s.loopChunk);
    }
    s.loopChunk = nullptr;
    s.loopSamples.reset();
    s.loopName.clear();
    s.pending = State::PendingLoop{};  // a decode still running is waited for (a few ms at most)
}

// `samples` looping on the loop channel at `volume` as the clip `name`.
bool StartLoop(std::shared_ptr<const std::vector<std::int16_t>> samples, float volume, const std::string& name) {
    State& s = S();
    auto* data = const_cast<Uint8*>(reinterpret_cast<const Uint8*>(samples->data()));
    Mix_Chunk* chunk = Mix().QuickLoad_RAW(data, Uint32(samples->size() * sizeof(std::int16_t)));
    if (!chunk) {
        Log::ErrorOnce("audio.loopchunk", std::string("audio: cannot make a loop chunk: ") + Mix_GetError());
        return false;
    }
    Mix().VolumeChunk(chunk, int(std::lround(volume * MIX_MAX_VOLUME)));
    if (Mix().PlayChannel(kLoopChannel, chunk, -1) < 0) {
        Log::ErrorOnce("audio.loop", std::string("audio: cannot loop: ") + Mix_GetError());
        Mix().FreeChunk(chunk);
        return false;
    }
    s.loopChunk = chunk;
    s.loopSamples = std::move(samples);
    s.loopName = name;
    return true;
}

// The pending loop, once its decode is done: started, or dropped (and its
// name cleared) when the file no longer decodes or the clip is gone.
void StartPendingLoop() {
    State& s = S();
    if (!s.pending.samples.valid() || s.pending.samples.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    State::PendingLoop done = std::move(s.pending);
    s.pending = State::PendingLoop{};
    std::vector<std::int16_t> decoded = done.samples.get();
    std::shared_ptr<const AudioClip> clip = done.clip.lock();
    std::shared_ptr<const std::vector<std::int16_t>> samples = clip ? clip->AdoptDecoded(std::move(decoded)) : nullptr;
    if (!samples || samples->empty() || !StartLoop(std::move(samples), done.volume, clip->Name())) s.loopName.clear();
}

// Called from inside the mixer, where SDL_mixer functions must not be called, so it only raises a
// flag and leaves the freeing to Update.
void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < AudioDevice::kVoices) S().voices[std::size_t(channel)].finished.store(true);
}

// Runs on the mixer's audio thread after every voice is summed (at half
// level): the whole buffer back to full level, softly limited.
void LimitMix(void*, Uint8* stream, int len) {
    MixLimiter::Apply(reinterpret_cast<std::int16_t*>(stream), std::size_t(len) / sizeof(std::int16_t));
}

void RunSilent(const std::string& why) {
    State& s = S();
    if (!s.toldSilent) Log::Info("audio: running silent (" + why + ")");
    s.toldSilent = true;
}

void Record(const AudioClip& clip, float volume, float startTime, bool audible) {
    State& s = S();
    s.last = PlayRecord{clip.Name(), startTime, volume, audible};
    ++s.playCount;
}

int PickVoice() {
    State& s = S();
    int oldest = 0;
    for (int i = 0; i < AudioDevice::kVoices; ++i) {
        if (!s.voices[std::size_t(i)].chunk) return i;
        if (s.voices[std::size_t(i)].serial < s.voices[std::size_t(oldest)].serial) oldest = i;
    }
    Mix().HaltChannel(oldest);  // reports the channel finished before it returns
    AudioDevice::Update();
    return oldest;
}

}  // namespace

bool AudioDevice::Open(bool wantOutput) {
    State& s = S();
    if (s.openCalled) return s.audible;
    s.openCalled = true;
    if (!wantOutput) {
        RunSilent("no output requested");
        return false;
    }
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver && SDL_strcasecmp(driver, "dummy") == 0) {
        RunSilent("SDL_AUDIODRIVER=dummy");
        return false;
    }
    if (std::string why; !HostHasDevices(why)) {
        RunSilent(why);
        return false;
    }
    std::string why;
    mixer = MixerLibrary::Get(why);
    if (!mixer) {
        RunSilent(why);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        RunSilent(std::string("no audio: ") + SDL_GetError());
        return false;
    }
    // No format changes allowed: SDL converts to the hardware itself, so the
    // clips' samples always match the mixer.
    if (Mix().OpenAudioDevice(AudioClip::kRate, AUDIO_S16SYS, AudioClip::kChannels, kBufferFrames, nullptr, 0) != 0) {
        RunSilent(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix().AllocateChannels(kVoices + 1);  // the last one carries the loop
    Mix().ChannelFinished(OnChannelFinished);
    Mix().SetPostMix(LimitMix, nullptr);
    Mix().MasterVolume(s.muted ? 0 : MixLimiter::kHeadroomVolume);
    s.audible = true;
    const char* name = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: ") + std::to_string(AudioClip::kRate) + " Hz stereo on " + (name ? name : "?"));
    return true;
}

void AudioDevice::Close() {
    State& s = S();
    if (s.audible) {
        ReleaseLoop();
        Mix().HaltChannel(-1);
        Update();
        Mix().ChannelFinished(nullptr);
        Mix().SetPostMix(nullptr, nullptr);
        Mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.loopName.clear();
    s.audible = false;
    s.openCalled = false;
}

bool AudioDevice::IsAudible() { return S().audible; }

void AudioDevice::SetMuted(bool muted) {
    State& s = S();
    s.muted = muted;
    if (s.audible) Mix().MasterVolume(muted ? 0 : MixLimiter::kHeadroomVolume);
}

bool AudioDevice::Muted() { return S().muted; }

bool AudioDevice::Play(const AudioClip& clip, float volume, float startTime, int maxSameClip) {
    State& s = S();
    if (s.muted) return false;
    std::size_t offset = clip.OffsetForTime(startTime);
    if (offset >= clip.Bytes()) return false;
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (!s.audible) {
        Record(clip, volume, startTime, false);
        return true;
    }

    // An on-demand clip decodes here; one whose file no longer decodes is empty.
    std::shared_ptr<const std::vector<std::int16_t>> samples = clip.Samples();
    const std::size_t bytes = samples->size() * sizeof(std::int16_t);
    if (offset >= bytes) return false;
    Update();
    int same = 0, oldestSame = -1;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = s.voices[std::size_t(i)];
        if (!v.chunk || v.samples != samples) continue;
        ++same;
        if (oldestSame < 0 || v.serial < s.voices[std::size_t(oldestSame)].serial) oldestSame = i;
    }
    if (oldestSame >= 0 && same >= std::max(1, maxSameClip)) {
        Mix().HaltChannel(oldestSame);  // reports the channel finished before it returns
        Update();
    }
    int channel = PickVoice();
    Voice& v = s.voices[std::size_t(channel)];
    // The mixer only reads the buffer (QuickLoad chunks are never freed by it).
    auto* data = const_cast<Uint8*>(reinterpret_cast<const Uint8*>(samples->data()));
    Mix_Chunk* chunk = Mix().QuickLoad_RAW(data + offset, Uint32(bytes - offset));
    if (!chunk) {
        Log::ErrorOnce("audio.chunk", std::string("audio: cannot make a chunk: ") + Mix_GetError());
        return false;
    }
    Mix().VolumeChunk(chunk, int(std::lround(volume * MIX_MAX_VOLUME)));
    v.chunk = chunk;
    v.samples = std::move(samples);
    v.serial = ++s.serial;
    v.finished.store(false);
    if (Mix().PlayChannel(channel, chunk, 0) < 0) {
        Log::ErrorOnce("audio.play", std::string("audio: cannot play: ") + Mix_GetError());
        Mix().FreeChunk(chunk);
        v.chunk = nullptr;
        v.samples.reset();
        return false;
    }
    Record(clip, volume, startTime, true);
    return true;
}

void AudioDevice::StopAll() {
    if (!S().audible) {
        S().loopName.clear();
        return;
    }
    ReleaseLoop();
    Mix().HaltChannel(-1);
    Update();
}

bool AudioDevice::PlayLoop(const AudioClip& clip, float volume) {
    State& s = S();
    if (clip.Bytes() == 0) return false;
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (!s.audible) {
        s.loopName = clip.Name();
        return true;
    }
    // A clip decoded on demand (music, ~5 ms for a level's) decodes on a
    // worker, so that the frame starting it does not wait for the file; with
    // one core (and in the WebAssembly build, which has no threads) here.
    std::function<std::vector<std::int16_t>()> job = HostUsableCores() > 1 ? clip.DecodeJob() : nullptr;
    if (job) {
        try {
            std::future<std::vector<std::int16_t>> decoding = std::async(std::launch::async, std::move(job));
            ReleaseLoop();
            s.pending.clip = clip.weak_from_this();
            s.pending.volume = volume;
            s.pending.samples = std::move(decoding);
            s.loopName = clip.Name();
            return true;
        } catch (const std::system_error&) {  // no thread to be had: decoded here
        }
    }
    std::shared_ptr<const std::vector<std::int16_t>> samples = clip.Samples();  // on demand: decodes here
    if (samples->empty()) return false;
    ReleaseLoop();
    return StartLoop(std::move(samples), volume, clip.Name());
}

void AudioDevice::StopLoop() {
    if (S().audible) ReleaseLoop();
    S().loopName.clear();
}

const std::string& AudioDevice::LoopClip() { return S().loopName; }

void AudioDevice::Update() {
    StartPendingLoop();
    for (Voice& v : S().voices) {
        if (v.chunk && v.finished.load()) {
            Mix().FreeChunk(v.chunk);
            v.chunk = nullptr;
            v.samples.reset();
        }
    }
}

int AudioDevice::ActiveVoices() {
    Update();
    int n = 0;
    for (const Voice& v : S().voices) n += v.chunk ? 1 : 0;
    return n;
}

int AudioDevice::PlayCount() { return S().playCount; }

std::optional<PlayRecord> AudioDevice::LastPlayed() { return S().last; }

void AudioDevice::ResetStats() {
    S().playCount = 0;
    S().last.reset();
}

}  // namespace up
