// Desktop haptics: rumbles the first connected game controller, if any; with
// none connected, Play does nothing. Needs SDL's event loop to be pumped by
// the app so that controllers come and go.
#pragma once

#include "platform/services/HapticsDevice.h"

#include <cstdint>

namespace up {

// One rumble: motor strengths 0..65535 and its length.
struct RumblePattern {
    std::uint16_t lowFrequency = 0;   // the heavy motor
    std::uint16_t highFrequency = 0;  // the light motor
    std::uint32_t milliseconds = 0;
};

class SdlHapticsDevice : public HapticsDevice {
public:
    SdlHapticsDevice() = default;
    ~SdlHapticsDevice() override;
    SdlHapticsDevice(const SdlHapticsDevice&) = delete;
    SdlHapticsDevice& operator=(const SdlHapticsDevice&) = delete;

    void Play(HapticKind kind) override;

    static RumblePattern PatternFor(HapticKind kind);

private:
    // Opens the first connected game controller, or drops a detached one. Returns whether one is open.
    bool EnsureController();

    bool initialised_ = false;      // the game-controller subsystem was started by this object
    void* controller_ = nullptr;    // SDL_GameController*, kept out of the header
};

}  // namespace up
