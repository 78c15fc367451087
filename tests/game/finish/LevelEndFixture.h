// The end of a level as the finish tests play it (see FinishFixture): level
// index 2 with 50 coins and 7 gems saved, the managers a finished level talks
// to (passive), the finish segment at z = 300 and the end-of-level screen.
// The program's report lines are kept in `reports`.
#pragma once

#include <string>
#include <vector>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {

class LevelEndFixture : public FinishFixture {
protected:
    void SetUp() override {
        FinishFixture::SetUp();
        store.SetInt("CurrentStage", 2);
        store.SetFloat("Coins", 50);
        store.SetInt("Gems", 7);
        manager = Passive<Manager>("Manager");
        scene.CreateGameObject("Haptics")->AddComponent<Haptics>();
        world = Passive<World>("World");
        world->confetti = Ref<ParticleSystem>(scene.CreateGameObject("Confetti")->AddComponent<ParticleSystem>());
        money = Passive<Money>("Money");
        adsManager = Passive<Ads>("Ads");
        ui = Passive<UIManager>("UIManager");
        GameObject* g = Spawn("GoalPrefab");
        goal = g->GetComponent<Goal>();
        goal->zPos = 300;
        g->transform().SetLocalPosition({0, 0, 300});
        eol = Spawn("EndOfLevelPrefab")->GetComponent<EndOfLevel>();
        Platform::reportLine = [this](const std::string& line) { reports.push_back(line); };
    }

    // The passive managers.
    Manager* manager = nullptr;
    World* world = nullptr;
    Money* money = nullptr;
    Ads* adsManager = nullptr;
    UIManager* ui = nullptr;
    // What the level ends on.
    Goal* goal = nullptr;
    EndOfLevel* eol = nullptr;
    std::vector<std::string> reports;  // report lines, oldest first
};

}  // namespace up::test
