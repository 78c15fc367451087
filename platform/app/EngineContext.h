// The engine's state outside any scene, and its one reset. Each piece lives
// in the slot of the module that reads it every frame — the clocks and
// application flags (Time, Application), the pointer and screen, the render
// settings and shader globals, the interface's pointer state, the physics
// layer settings, the audio mute and counters, the random engine, the
// outside services and run counters (Platform) — and this is the one place
// that knows them all. The program resets it once at start; a test fixture
// resets it in SetUp and TearDown instead of resetting slot by slot.
// Loaded content (types, templates, assets, the content folder) stays.
#pragma once

#include <cstdint>

#include "platform/app/Platform.h"

namespace up {

// The outside services of a run (desktop ones or test doubles); null = none.
struct EngineServices {
    KeyValueStore* store = nullptr;
    AdService* ads = nullptr;
    Analytics* analytics = nullptr;
    HapticsDevice* haptics = nullptr;
    NotificationService* notifications = nullptr;
    Browser* browser = nullptr;
    const nlohmann::json* settings = nullptr;  // the parsed content/settings.json
};

class EngineContext {
public:
    static constexpr uint64_t kDefaultSeed = 7;

    // Every slot back to its start state, no services, the random engine
    // seeded with `seed`, the device clock running.
    static void Reset(uint64_t seed = kDefaultSeed);
    // The slots a scene sets while it runs back to their start state, for a
    // scene that starts again on reloaded content: time scale, render
    // settings and shader globals, the interface's pointer state and notice,
    // a held press, the sounds playing. Clocks, random engine, services and counters go on.
    static void ResetForSceneRestart();
    // Puts `services` into Platform's slots (a null member clears its slot).
    static void Install(const EngineServices& services);
};

}  // namespace up
