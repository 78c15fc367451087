// The final screen drawn by the real renderer in a hidden window, written as
// finish_eol.png in the working directory, with a few regions checked for
// the colours they must show. Skipped when no GL window can be made here.
#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/Chest.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
#include "game/finish/Tacho.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Window.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "tests/game/ScreenshotFixture.h"
#include "tests/game/finish/FinishFixture.h"

namespace up::test {
namespace {

class EndOfLevelScreenshot : public ScreenshotFixture<FinishFixture> {
protected:
    EndOfLevelScreenshot() { colorTolerance = 0.08f; }
};

class EndOfLevelScreens : public EndOfLevelScreenshot {
protected:
    void SetUp() override {
        EndOfLevelScreenshot::SetUp();
        if (!ready) return;
        store.SetInt("CurrentStage", 4);
        Passive<World>("World");
        Passive<Money>("Money");
        Passive<Ads>("Ads");
        Passive<UIManager>("UIManager");
        GameObject* g = Spawn("GoalPrefab");
        g->GetComponent<Goal>()->zPos = 300;
        g->transform().SetLocalPosition({0, 0, 300});
        Spawn("EndOfLevelPrefab");
        Frame();
    }
    // The final screen of level 5 with the reward of the tenth tile.
    void OpenFinalScreen(bool videoAvailable) {
        Ads::instance->rvAvailable = videoAvailable;
        Goal::instance->multipliers[9]->SetHighlighted();
        EndOfLevel::instance->EnableEndOfLevelUI(Goal::instance->ReachedCoinReward(), {});
    }
};

TEST_F(EndOfLevelScreens, TachometerOnOffer) {
    OpenFinalScreen(true);
    Run(1.2f);
    Shoot("finish_eol.png");
    ExpectNear({540 + 280, 1920 / 2.0f - 575}, {0.298f, 0.851f, 0.392f, 1}, "the video button's face");
    ExpectNear({540, 960 + 470}, {1, 1, 1, 1}, "the rewards card");
}

TEST_F(EndOfLevelScreens, WithoutAVideoTheOfferIsGreyedOut) {
    OpenFinalScreen(false);
    Run(1.2f);
    Shoot("finish_eol_novideo.png");
    Color c = At({540 + 280, 1920 / 2.0f - 575});
    EXPECT_LT(std::abs(c.r - c.g) + std::abs(c.g - c.b), 0.15f) << "grey, not green";
}

TEST_F(EndOfLevelScreens, LeaderboardMidClimb) {
    store.SetInt("PlayerPosition", 12);  // climbs to 11: a short climb shown row by row
    store.SetFloat("TotalMilesTraveled", 137.5f);
    OpenFinalScreen(true);
    Run(3.6f + 0.3f + 0.7f);  // the player's row is up and the board half way through its scroll
    Shoot("finish_leaderboard.png");
    ExpectNear({540, 960 + 130}, {1, 1, 1, 1}, "the player's white row in the middle of the board");
    Color rival = At({540, 960 + 130 + 76 + 30});  // halfway scrolled: a light-blue rival row above the player's
    EXPECT_GT(rival.b, rival.r + 0.1f) << "a rival row's blue card";
}

// The chest offer of level 5 with `content`, a video available, drawn once it has popped in.
class ChestPopupScreens : public EndOfLevelScreens {
protected:
    void ShowChest(const ChestContent& content) {
        GameObject* sun = scene.CreateGameObject("Sun");
        sun->transform().SetLocalRotation(EulerDegrees({50, -30, 0}));
        sun->AddComponent<Light>();
        Chest* chest = Spawn("ChestPrefab")->GetComponent<Chest>();
        Frame();
        chest->content = content;
        Ads::instance->rvAvailable = true;
        EndOfLevel::instance->EnableEndOfLevelUI(Goal::instance->ReachedCoinReward(), Ref<Chest>(chest));
        Run(1.2f);
    }
};

TEST_F(ChestPopupScreens, CoinsOnOffer) {
    ShowChest({ChestType::Coins, 1030, 0, 0});
    Shoot("finish_chest_coins.png");
    ExpectNear({540, 960 + 140 - 200}, {1, 1, 1, 1}, "the card");
    ExpectNear({540 + 280, 960 + 140 - 320}, {0.298f, 0.851f, 0.392f, 1}, "the open button's face");
}

TEST_F(ChestPopupScreens, SkinPreviewOnOffer) {
    ShowChest({ChestType::Skin, 0, 0, 3});
    Shoot("finish_chest_skin.png");
    // The preview character stands in the middle of the panel, in the shirt's colour.
    Color shirt = At({540, 960 + 140 + 90 + 60});
    EXPECT_GT(shirt.r, 0.6f) << "the rider's shirt, not the card behind it";
    EXPECT_LT(shirt.b, 0.6f);
}

}  // namespace
}  // namespace up::test
