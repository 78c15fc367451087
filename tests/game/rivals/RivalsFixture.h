// A whole level for the rival tests: the game scene's templates with the
// rivals and the end-of-level screen (whose leaderboard names and flags the
// rivals), the start order run, the tutorial already seen, and the run started
// as the menu starts it. Helpers put the player on a vehicle and call up
// riders at will.
#pragma once

#include <algorithm>
#include <string>

#include "game/economy/Money.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/rivals/Bot.h"
#include "game/rivals/BotIndicator.h"
#include "game/rivals/BotManager.h"
#include "game/world/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"

namespace up::test {

class RivalsFixture : public GameFixture {
protected:
    RivalsFixture() { pointerEvents = false; }

    void SetUp() override {
        GameFixture::SetUp();
        // Convex hulls from the drawn mesh, as the program installs them: a
        // knocked-off vessel is given a hull of its model.
        MeshCollider::meshPointsProvider = [](const GameObject& go, std::vector<Vector3>& out) {
            auto* r = go.GetComponent<MeshRenderer>();
            if (!r || !r->mesh || r->mesh->vertices().empty()) return false;
            out = r->mesh->vertices();
            return true;
        };
        store.SetString(SaveKeys::kOnboardingShown, "True");
        Spawn("ManagersPrefab");
        Spawn("CameraPrefab");
        Spawn("WorldPrefab");
        Spawn("SpeedPrefab");
        Spawn("PlayerPrefab");
        Spawn("RivalsPrefab");
        Spawn("UIPrefab");
        Spawn("EndOfLevelPrefab");
        Frame();  // the start order, markers included
        manager = Manager::instance.Get();
        world = World::instance.Get();
        speed = Speed::instance.Get();
        movement = Movement::instance.Get();
        money = Money::instance.Get();
        bots = BotManager::instance.Get();
        ASSERT_TRUE(manager && world && speed && movement && money && bots);
    }

    void TearDown() override {
        MeshCollider::meshPointsProvider = nullptr;
        GameFixture::TearDown();
    }

    void StartRun() {
        manager->StartGame();
        Frame();
    }

    // The player on vehicle type `t` at `mph` target and actual speed.
    void Ride(VehicleType t, float mph) {
        movement->EnableVehicle(t);
        speed->currentSpeed = speed->actualSpeed = mph;
    }

    // The nearest unspawned marker is passed: the next frame brings its rider.
    Bot* CallRider() {
        size_t before = Riders().size();
        float next = 1e9f;
        for (auto& m : bots->botIndicators)
            if (m) next = std::min(next, m->dist);
        world->milesProgressed = next + 1e-4f;
        Frame();
        std::vector<Bot*> now = Riders();
        return now.size() > before ? now.back() : nullptr;
    }

    std::vector<Bot*> Riders() const {
        std::vector<Bot*> out;
        for (Transform* t : bots->transform().children())
            if (Bot* b = t->gameObject().GetComponent<Bot>(); b && !t->gameObject().IsMarkedForDestroy()) out.push_back(b);
        return out;
    }

    int HapticCount(HapticKind k) const { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    Manager* manager = nullptr;
    World* world = nullptr;
    Speed* speed = nullptr;
    Movement* movement = nullptr;
    Money* money = nullptr;
    BotManager* bots = nullptr;
};

}  // namespace up::test
