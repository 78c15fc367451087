// The end of a level after the flight: the chest offer when a chest was
// passed, then the final screen, which pays 100 gems and the reached
// multiplier's coins, raises the level, shows the leaderboard and runs the
// tachometer. Leaving goes through the game's manager.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Chest;
class Text;

class EndOfLevel : public Component {
public:
    static inline Ref<EndOfLevel> instance;

    // Designer data.
    Ref<Animator> anim_EOLScreen;   // state "EOLPopup"; its object is the final screen's root
    Ref<Text> txt_Header, txt_GemsEarnt, txt_CoinsEarnt, txt_Deny;
    Ref<GameObject> tachoOverlay, buttonOverlay;  // cover the video controls unless a video is available

    static constexpr int kGemReward = 100;  // gems every finished level pays (the tachometer multiplies it)
    static constexpr float kLeaderboardDelay = 3.6f;  // seconds from the final screen to the leaderboard's climb

    void Awake() override;

    // The flight has come to rest: confetti, the menu interface in its
    // level-end mode (chest popup or final screen), settings hidden.
    // The reward shown and paid is the goal's reached multiplier's.
    void EnableEndOfLevelUI(int coinReward, Ref<Chest> chest);
    // Shows the final screen and pays the rewards (once per level); the
    // runway's reward labels go for good.
    void EnableFinalScreen();
    // The leave button ("No Thanks"): the manager's way back to the menu.
    // The button lives in this screen's template, which cannot name the
    // scene's manager, so the call goes through here.
    void But_ToMenu();

    // The reached multiplier's coins (the goal's), 0 without a goal.
    int CoinReward() const;
    bool finalScreenShown() const { return finalScreenShown_; }

    static void Reflect(Reflector<EndOfLevel>& r);

private:
    // One --report line for the level just paid (when the program asked for one).
    void ReportLevel(int completedLevel, int reward);
    // The report's "chest": null without an offer, else its content and whether it was opened.
    nlohmann::ordered_json ChestReport() const;

    bool finalScreenShown_ = false;
    bool chestPassed_ = false;
    float levelStartTime_ = 0;  // game seconds when the level's scene was created
};

}  // namespace up
