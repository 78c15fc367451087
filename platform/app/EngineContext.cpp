/*
 * Puts the engine's static state back to known values at two depths: Reset for a whole run,
 * ResetForSceneRestart for what a scene changes while it runs. Both write straight into the other
 * modules' slots and keep nothing themselves. Reset also empties the service slots through
 * Install, so a run's services have to be installed after it.
 */
#include "platform/app/EngineContext.h"

#include "platform/app/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/storage/DeviceClock.h"
#include "platform/ui/UISystem.h"

namespace up {

void EngineContext::Reset(uint64_t seed) {
    // Clocks and application flags.
    Time::Reset();
    Application::targetFrameRate = 60;
    Application::isPlaying = true;
    Application::quitRequested = false;
    Random::InitState(seed);
    DeviceClock::Unfreeze();
    DeviceClock::readingHook = nullptr;
    // Input and the screen.
    Pointer::Reset();
    Screen::Reset();
    UISystem::Reset();
    // Look, physics, sound.
    RenderSettings::Reset();
    Shader::ResetGlobals();
    PhysicsSettings::Reset();
    AudioDevice::SetMuted(false);
    AudioClip::SetKeepSamples(true);
    Texture::SetKeepPixels(true);
    AudioDevice::ResetStats();
    // Services and run counters.
    Install({});
    Platform::levelsCompleted = 0;
    Platform::reportLine = nullptr;
}

void EngineContext::ResetForSceneRestart() {
    Time::timeScale = 1;
    // Time left over from the old scene would otherwise count towards fixed steps in the new one.
    Time::fixedTimeCarry = 0;
    RenderSettings::Reset();
    Shader::ResetGlobals();
    UISystem::Reset();
    Pointer::Cancel();  // a press made on the old scene does not act on the new one
    AudioDevice::StopAll();
}

// Only pointers are copied, so the services and the parsed settings must outlive their use through
// Platform.
void EngineContext::Install(const EngineServices& services) {
    Platform::store = services.store;
    Platform::ads = services.ads;
    Platform::analytics = services.analytics;
    Platform::haptics = services.haptics;
    Platform::notifications = services.notifications;
    Platform::browser = services.browser;
    Platform::settings = services.settings;
}

}  // namespace up
