#include "platform/services/SdlHapticsDevice.h"

#include "platform/core/Host.h"
#include "platform/core/Log.h"

#include <SDL.h>

namespace up {

namespace {

SDL_GameController* AsController(void* p) { return static_cast<SDL_GameController*>(p); }

}  // namespace

RumblePattern SdlHapticsDevice::PatternFor(HapticKind kind) {
    // Impacts grow in strength and length; the two notifications are a short
    // light buzz (success) and a longer, rougher one (warning).
    switch (kind) {
        case HapticKind::LightImpact: return {0x0000, 0x5000, 40};
        case HapticKind::MediumImpact: return {0x6000, 0x8000, 70};
        case HapticKind::HeavyImpact: return {0xC000, 0xC000, 110};
        case HapticKind::Success: return {0x2000, 0x9000, 90};
        case HapticKind::Warning: return {0xA000, 0x4000, 160};
    }
    return {};
}

SdlHapticsDevice::~SdlHapticsDevice() {
    if (controller_) SDL_GameControllerClose(AsController(controller_));
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlHapticsDevice::EnsureController() {
    if (!initialised_) {
        // Started on first use so that runs that never rumble pay nothing.
        if (std::string why; !HostHasDevices(why)) {
            Log::ErrorOnce("haptics-init", "haptics: no game controllers: " + why);
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::ErrorOnce("haptics-init", std::string("haptics: no game-controller support: ") + SDL_GetError());
            return false;
        }
        initialised_ = true;
    }
    if (controller_ && !SDL_GameControllerGetAttached(AsController(controller_))) {
        SDL_GameControllerClose(AsController(controller_));
        controller_ = nullptr;
    }
    if (controller_) return true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            controller_ = c;
            Log::Info(std::string("haptics: rumbling ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller"));
            return true;
        }
    }
    return false;
}

void SdlHapticsDevice::Play(HapticKind kind) {
    if (!EnsureController()) return;
    RumblePattern p = PatternFor(kind);
    // A controller without motors answers -1; that is not worth a message each time.
    SDL_GameControllerRumble(AsController(controller_), p.lowFrequency, p.highFrequency, p.milliseconds);
}

}  // namespace up
