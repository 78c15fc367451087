// The SDL_mixer functions the sound output calls, reached through a table
// that is filled once. A desktop build loads the library the first time a
// device is to be opened, not at every start: with its decoders, synthesiser
// and their GLib it is ~19 libraries that the dynamic linker would otherwise
// map and relocate before main (~3 ms of each start), and a silent run
// (headless, SDL_AUDIODRIVER=dummy, no device) never needs them. A build that
// links it in (WebAssembly) takes the linked functions.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace up {

#define UP_MIXER_FUNCTIONS(X) \
    X(OpenAudioDevice)        \
    X(AllocateChannels)       \
    X(ChannelFinished)        \
    X(SetPostMix)             \
    X(MasterVolume)           \
    X(CloseAudio)             \
    X(HaltChannel)            \
    X(FreeChunk)              \
    X(QuickLoad_RAW)          \
    X(VolumeChunk)            \
    X(PlayChannel)

struct MixerLibrary {
#define UP_MIXER_SLOT(name) decltype(&Mix_##name) name = nullptr;
    UP_MIXER_FUNCTIONS(UP_MIXER_SLOT)
#undef UP_MIXER_SLOT

    // The table, loaded on the first call (any thread; later calls return the
    // first result); null with the reason in `why` when the library or one of
    // its functions cannot be had.
    static const MixerLibrary* Get(std::string& why);
};

}  // namespace up
