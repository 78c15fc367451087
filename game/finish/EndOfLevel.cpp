#include "game/finish/EndOfLevel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/Goal.h"
#include "game/finish/LeaderBoard.h"
#include "game/finish/Tacho.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/rivals/BotManager.h"
#include "game/powerups/PowerupManager.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace up {

void EndOfLevel::Reflect(Reflector<EndOfLevel>& r) {
    r.Field("anim_EOLScreen", &EndOfLevel::anim_EOLScreen);
    r.Field("txt_Header", &EndOfLevel::txt_Header);
    r.Field("txt_GemsEarnt", &EndOfLevel::txt_GemsEarnt);
    r.Field("txt_CoinsEarnt", &EndOfLevel::txt_CoinsEarnt);
    r.Field("txt_Deny", &EndOfLevel::txt_Deny);
    r.Field("tachoOverlay", &EndOfLevel::tachoOverlay);
    r.Field("buttonOverlay", &EndOfLevel::buttonOverlay);
    r.Method("EnableFinalScreen", &EndOfLevel::EnableFinalScreen);
    r.Method("But_ToMenu", &EndOfLevel::But_ToMenu);
}

void EndOfLevel::Awake() {
    instance = Ref<EndOfLevel>(this);
    levelStartTime_ = float(Time::time);
}

int EndOfLevel::CoinReward() const { return Goal::instance ? Goal::instance->ReachedCoinReward() : 0; }

void EndOfLevel::EnableEndOfLevelUI(int coinReward, Ref<Chest> chest) {
    (void)coinReward;  // the goal's reached multiplier is read again where it is shown and paid
    chestPassed_ = bool(chest);
    // 1.
    if (World::instance) World::instance->Confetti();
    // 2. The menu interface in its level-end mode opens the chest offer or the final screen.
    if (UIManager::instance)
        UIManager::instance->EnableMenuUI(true, chest);
    else
        Log::ErrorOnce("EndOfLevel.UIManager", "EndOfLevel: no UIManager in the scene; the level end shows nothing");
    // 3.
    if (UIManager::instance) UIManager::instance->ShowSettings(false);
}

void EndOfLevel::EnableFinalScreen() {
    // Shown once per level: the rewards are paid and the level raised once.
    if (finalScreenShown_) return;
    finalScreenShown_ = true;
    const int reward = CoinReward();
    const int finishedLevel = World::instance ? World::instance->currentLevelIndex + 1 : 1;
    // 1. The runway's reward labels would show through it, next to a reward that names only one of them.
    if (anim_EOLScreen) anim_EOLScreen->gameObject().SetActive(true);
    if (Goal::instance) Goal::instance->ShowTileLabels(false);
    // 2.-5.
    if (txt_GemsEarnt) txt_GemsEarnt->text = "<sprite=0> +" + std::to_string(kGemReward);
    if (txt_CoinsEarnt) txt_CoinsEarnt->text = "<sprite=0> +" + FormatF0(float(reward));
    if (txt_Header) txt_Header->text = "Level " + std::to_string(finishedLevel) + " Completed!";
    if (txt_Deny) txt_Deny->text = "No Thanks";
    {
        // 6.-11. The new rank, gems, coins and the level reach the save in one commit.
        KeyValueStore::Transaction levelEnd(Platform::store);
        // 6. The board of the saved total miles; its climb starts once the screen has popped in.
        if (LeaderBoard::instance && World::instance)
            LeaderBoard::instance->ShowLeaderboard(World::instance->GetTotalMilesTraveled(), kLeaderboardDelay);
        // 7.
        if (Tacho::instance) Tacho::instance->StartTurning();
        // 8.
        if (Ads::instance && Ads::instance->rvAvailable) {
            if (buttonOverlay) buttonOverlay->SetActive(false);
            if (tachoOverlay) tachoOverlay->SetActive(false);
        }
        // 9.-10. Both saved; the coin multiplier upgrade does not apply.
        if (Money::instance) {
            Money::instance->AddGems(kGemReward, true);
            Money::instance->AddCoins(float(reward), false, true);
        }
        // 11.
        if (World::instance) World::instance->IncreaseLevel();
    }
    // 12.
    if (anim_EOLScreen) anim_EOLScreen->Play("EOLPopup");
    if (Manager::instance) Manager::instance->CueSound(SoundCue::Reward);

    ReportLevel(finishedLevel, reward);
    Platform::levelsCompleted += 1;
}

void EndOfLevel::ReportLevel(int completedLevel, int reward) {
    if (!Platform::reportLine) return;
    // Divided, not multiplied by the step, so that 89.32 prints as 89.32.
    auto rounded = [](double v, double perUnit) { return std::round(v * perUnit) / perUnit; };
    const Movement* m = Movement::instance.Get();
    const Money* money = Money::instance.Get();
    nlohmann::ordered_json j;
    j["level"] = completedLevel;
    j["vehicle"] = m && m->currentVehicle ? ToString(m->currentVehicle->type) : std::string("Humanoid");
    j["targetSpeed"] = rounded(Speed::instance ? Speed::instance->currentSpeed : 0.0, 100);
    j["speed"] = rounded(Speed::instance ? Speed::instance->currentSpeed : 0.0, 100);  // the upgrades' target, mph
    j["multiplier"] = rounded(money ? money->currentMultiplier : 1.0, 10);              // coin multiplier
    j["coins"] = rounded(money ? money->money : 0.0, 100);
    j["gems"] = money ? static_cast<long long>(std::floor(money->gems)) : 0;  // stored whole, rounded down
    j["reward"] = reward;
    j["chest"] = ChestReport();
    // The rank saved after this level's climb; null when no board was shown.
    const LeaderBoard* board = LeaderBoard::instance.Get();
    if (board && board->newPlayerPosition() > 0)
        j["rank"] = board->newPlayerPosition();
    else
        j["rank"] = nullptr;
    j["rivals"] = BotManager::instance ? BotManager::instance->knockedOffCount : 0;  // knocked off in this level
    // The powerups activated in this level, by name, in order ("Rainbow" once for all three).
    j["powerups"] = PowerupManager::instance ? PowerupManager::instance->activated() : std::vector<std::string>{};
    // Ads since the previous line: this level's, and the previous level's
    // tachometer video and closing interstitial, which came after its line.
    if (Ads::instance) {
        AdCounts ads = Ads::instance->TakeReportCounts();
        j["ads"] = {{"interstitials", ads.interstitials}, {"videos", ads.videos}, {"rewards", ads.rewards},
                    {"failed", ads.failed}};
    } else {
        j["ads"] = nullptr;
    }
    j["coinsSpent"] = rounded(money ? money->coinsSpent : 0.0, 100);  // on upgrade buttons, this level
    j["bought"] = money ? money->bought : 0;                             // upgrade purchases, this level
    j["seconds"] = rounded(Time::time - levelStartTime_, 100);
    Platform::reportLine(j.dump());
}

nlohmann::ordered_json EndOfLevel::ChestReport() const {
    // null when no chest was offered; otherwise its content and whether its video was watched.
    const ChestPopup* popup = ChestPopup::instance.Get();
    if (!chestPassed_ || !popup || !popup->offered()) return nullptr;
    const ChestContent& c = popup->offeredContent();
    nlohmann::ordered_json j;
    j["type"] = ToString(c.type);
    if (c.type == ChestType::Coins) j["amount"] = c.coinAmount;
    if (c.type == ChestType::Gems) j["amount"] = c.gemAmount;
    if (c.type == ChestType::Skin) j["skinIndex"] = c.skinIndex;
    j["opened"] = popup->opened();
    return j;
}

void EndOfLevel::But_ToMenu() {
    if (Manager::instance) Manager::instance->But_ToMenu();
}

}  // namespace up
