// The moments of play that sound beside the four interface sounds, and the
// designer's pairing of a moment with its clip, start time and volume.
#pragma once

#include <memory>

#include "platform/core/Enum.h"

namespace up {

class AudioClip;
template <class T> class Reflector;

// Jump: the rider takes off a ramp. Land: it comes down from one. Bounce: the
// launched ragdoll hits the runway. Knock: a rival is knocked off. Confetti:
// the finish and level-end bursts. Chest: the chest offer opens. Finish: the
// checkered line is crossed. Launch: the rider is thrown off the barrier.
// Reward: the end-of-level screen pays out.
UPSHIFT_ENUM(SoundCue, Jump, Land, Bounce, Knock, Confetti, Chest, Finish, Launch, Reward)

struct SoundCueClip {
    SoundCue cue = SoundCue::Jump;
    std::shared_ptr<AudioClip> clip;  // "clip:Name"
    float startTime = 0.05f;          // seconds into the clip where playback starts (its onset)
    float volume = 0.7f;              // 0..1
    static void Reflect(Reflector<SoundCueClip>& r);
};

}  // namespace up
