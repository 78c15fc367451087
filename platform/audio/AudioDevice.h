// The process-wide sound output: one SDL_mixer device, a fixed set of voices,
// a global mute, and a record of what was played so headless runs can be checked.
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace up {

class AudioClip;

struct PlayRecord {
    std::string clip;       // AudioClip::Name()
    float startTime = 0;    // seconds into the clip
    float volume = 1;       // 0..1
    bool audible = false;   // false when the device runs silent
};

class AudioDevice {
public:
    static constexpr int kVoices = 16;        // clips that can sound at once; the oldest is cut for a new one
    static constexpr int kBufferFrames = 512;  // ~11 ms of latency at 48 kHz

    // Opens the output once (48 kHz, stereo, 16-bit); later calls return the first
    // result. With wantOutput false (headless), SDL_AUDIODRIVER=dummy, or no device
    // that opens, the game runs silent and says so once. Returns true when audible.
    static bool Open(bool wantOutput = true);
    // Stops every voice and closes the device; Open may be called again afterwards.
    static void Close();
    static bool IsAudible();

    // While muted nothing new starts and voices already playing are silenced.
    static void SetMuted(bool muted);
    static bool Muted();

    // Plays `clip` from `startTime` seconds at `volume` (0..1, clamped). Returns
    // false, and records nothing, when muted or when the start lies at or past the
    // clip's end. A silent device (or one never opened) records the play and
    // returns true. The samples stay alive until the voice ends, even if the clip
    // is released first.
    // At most `maxSameClip` voices (at least 1) sound the same clip: beyond that
    // the oldest of them is cut, so a burst of one sound stays as loud as two.
    static bool Play(const AudioClip& clip, float volume = 1.0f, float startTime = 0.0f, int maxSameClip = kVoices);
    // Stops every voice, the loop included.
    static void StopAll();

    // One looping clip (music) on its own voice beside the kVoices effect voices,
    // never cut for an effect. Starting a loop replaces the one playing; muting
    // silences it like every voice. A silent device only remembers its name.
    // A clip decoded on demand (music) whose samples are not in memory
    // decodes on a worker and starts at the first Update once it is done
    // (LoopClip() names it meanwhile); a file found not to decode then
    // leaves the loop silent and LoopClip() empty, with the reason logged.
    // Returns false for an empty clip, or one on demand whose file did not decode before.
    static bool PlayLoop(const AudioClip& clip, float volume = 1.0f);
    static void StopLoop();
    // Name of the clip looping now; empty when none.
    static const std::string& LoopClip();
    // Releases voices that have finished. Play does this too; call it once a frame.
    static void Update();
    // Voices started and not yet released (always 0 while silent).
    static int ActiveVoices();

    // Every successful Play since the start or the last ResetStats.
    static int PlayCount();
    static std::optional<PlayRecord> LastPlayed();
    static void ResetStats();
};

}  // namespace up
