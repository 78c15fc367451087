/*
 * Registers the parts of a cue entry by name, so that Manager's cueSounds can be filled from
 * content data.
 */
#include "game/flow/SoundCue.h"

#include "platform/audio/AudioClip.h"
#include "platform/content/Reflect.h"

namespace up {

void SoundCueClip::Reflect(Reflector<SoundCueClip>& r) {
    r.Field("cue", &SoundCueClip::cue);
    r.Field("clip", &SoundCueClip::clip);
    r.Field("startTime", &SoundCueClip::startTime);
    r.Field("volume", &SoundCueClip::volume);
}

}  // namespace up
