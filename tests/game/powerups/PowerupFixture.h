// The real game scene for the powerup tests: the shell's fixture with the
// powerup manager and its popup, as the level scene holds them, and helpers
// to reach the gates on the road.
#pragma once

#include "tests/game/flow/ShellFixture.h"

#include <vector>

#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PowerupManager.h"
#include "game/world/World.h"
#include "platform/physics/Collider.h"

namespace up::test {

class PowerupFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store.SetString(SaveKeys::kOnboardingShown, "True");  // a later launch: the menu shows
    }

    // Builds level `levelIndex` and runs its first frame (the start order, which places the gates).
    void StartLevel(int levelIndex = 0) {
        store.SetInt(SaveKeys::kCurrentStage, levelIndex);
        BuildGame();
        Spawn("PowerupsPrefab");
        Frame();
    }
    // The level built afresh in a scene of its own, as a scene reload does.
    void ReloadLevel(int levelIndex) {
        PhysicsWorld::Release(Scene::Current());
        levels_.emplace_back(std::make_unique<Scene>());
        Scene::SetCurrent(levels_.back().get());
        StartLevel(levelIndex);
    }
    void TearDown() override {
        for (auto& s : levels_) PhysicsWorld::Release(*s);
        Scene::SetCurrent(&scene);
        ShellFixture::TearDown();
    }

    // The run going: the road moves.
    void StartRun() {
        Manager::instance->StartGame();
        Frame();
    }

    static std::vector<Pickup*> Gates() { return Scene::Current().FindObjectsOfType<Pickup>(); }
    static Pickup* FirstGate() {
        std::vector<Pickup*> g = Gates();
        return g.empty() ? nullptr : g.front();
    }
    static PowerupManager& Powerups() { return *PowerupManager::instance; }
    static Movement& Rider() { return *Movement::instance; }
    // The gate's trigger, as the player's contact hands it to Movement.
    static Collider& Trigger(Pickup& gate) { return *gate.positionParent->GetComponent<Collider>(); }
    // The rider stands `dx` to the side of the gate's arch.
    static void StandBeside(Pickup& gate, float dx) {
        Transform& v = Rider().currentVehicle->transform();
        float gx = gate.positionParent->transform().localPosition().x;
        v.SetLocalPosition({gx + dx, v.localPosition().y, v.localPosition().z});
    }

private:
    std::vector<std::unique_ptr<Scene>> levels_;
};

}  // namespace up::test
