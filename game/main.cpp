// upshift: the game's program entry.
#include <cstdio>
#include <memory>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/economy/Money.h"
#include "game/player/Movement.h"
#include "game/ui/Onboarding.h"
#include "game/world/World.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"

namespace {
// Stays empty unless onStart sees the autoplay option, so beforeFrame tests it on each call.
std::unique_ptr<up::AutoPlayer> g_bot;
}

int main(int argc, char** argv) {
    up::GameHooks hooks;
    hooks.defaultContentDir = UPSHIFT_SOURCE_DIR "/content";
    hooks.registerTypes = [] { up::RegisterGameTypes(); };
    hooks.onStart = [](const up::CommandLine& cl, std::string& error) {
        if (cl.autoplay) g_bot = std::make_unique<up::AutoPlayer>();
        // Cleared first, so a start without a vehicle name runs with no override. An empty name
        // counts as success; otherwise SetVehicleOverride decides the result and is handed the
        // error text.
        up::Movement::vehicleOverride.reset();
        return cl.vehicle.empty() || up::Movement::SetVehicleOverride(cl.vehicle, error);
    };
    hooks.beforeFrame = [] {
        // CurrentOrNull is asked first because a frame may come while no scene is current.
        if (g_bot && up::Scene::CurrentOrNull()) g_bot->Tick(up::Scene::Current());
    };
    hooks.summary = [] {
        char buf[200];
        const up::World* w = up::World::instance.Get();
        const up::Money* m = up::Money::instance.Get();
        const up::Onboarding* o = up::Onboarding::instance.Get();
        bool tutorial = o && o->tutorial && o->tutorial->activeInHierarchy();
        // Missing objects print as 0, so the line keeps its shape. Levels count from 1, which
        // makes level=0 mean that there is no World.
        std::snprintf(buf, sizeof buf, "level=%d miles=%.4f coins=%.2f gems=%lld moving=%d tutorial=%d",
                      w ? w->currentLevelIndex + 1 : 0, w ? w->milesProgressed : 0.0f, m ? m->money : 0.0f,
                      m ? (long long)m->gems : 0LL, w && w->isMoving ? 1 : 0, tutorial ? 1 : 0);
        return std::string(buf);
    };
    return up::App::Main(argc, argv, hooks);
}
