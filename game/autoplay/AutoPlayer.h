// A built-in player for unattended runs (--autoplay): it reads the screen and
// the road the way a person would and acts only through the pointer —
// it answers popups by tapping their buttons, starts runs with a sideways
// drag, steers toward the rivals and coins ahead while holding the finger
// down, and lifts the finger now and then to tap an affordable upgrade
// button: the next vehicle as soon as it can pay for it, else the cheapest
// upgrade. Rewarded offers (offline double, upgrade videos, powerups, chest,
// tachometer) are taken by a seeded chance when a video is available; while
// an ad shows the bot waits for it to end. The final screen is watched until
// the leaderboard's climb has played out before the bot leaves it.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace up {

class Button;
class ShopButton;
class Scene;
class UIButton;

class AutoPlayer {
public:
    float lookAhead = 28;       // 28, world units ahead in which coins are chased
    float rivalLookAhead = 45;  // 45, world units ahead in which a rival is ridden into (before any coin)
    float dragPixels = 0.06f;   // 0.06, fraction of the screen width of the start drag
    int tapCooldownFrames = 20; // 20, frames between two taps on buttons
    int buyCooldownFrames = 30; // 30, frames of steering between two purchases (half a second)
    int offerWaitFrames = 30;   // 30, frames a powerup offer shows (its card opening) before it is answered
    float acceptOfferChance = 0.75f; // 0.75, share of powerup offers taken with a video when one is available
    float openChestChance = 0.5f;    // 0.5, share of chest offers opened with a video when one is available
    float doubleOfflineChance = 0.5f;   // 0.5, share of offline-earnings popups doubled with a video
    float upgradeVideoChance = 0.3f;    // 0.3, share of upgrade-button video offers taken
    float multiplierVideoChance = 0.5f; // 0.5, share of end screens left through the tachometer video
    int endScreenWaitFrames = 150;      // 150, frames an offer (end screen, offline popup) waits for a video to turn up
    float endScreenLookSeconds = 1.5f;  // 1.5, game seconds the final screen is read before anything is tapped
    float afterClimbSeconds = 0.5f;     // 0.5, and seconds more once the leaderboard's climb has played out

    // Decides this frame's pointer input; call once before each frame.
    void Tick(Scene& scene);

    // What the bot did last (for logs and tests).
    const std::string& lastAction() const { return lastAction_; }

private:
    // Taps the first interactable, visible button bound to `method`.
    bool TapButton(Scene& scene, const std::string& method);
    void Press(const Vector2& at);
    void MoveTo(const Vector2& at);
    void Release();
    void Steer();
    // The button the buying policy picks this frame, or none.
    static Button* ChooseButton();
    // Lifts the steering finger, then taps `b` (over two frames); true once the tap is under way.
    bool TapUpgrade(Button& b);
    // Drags the finger so that the vehicle heads for world x `targetX`.
    void SteerToward(float targetX);
    // Answers an open powerup offer: a video (drawn by chance) or no thanks.
    void AnswerPowerupOffer(Scene& scene);
    // The chest popup: opens it for a video now and then, else (or after a failed video) declines.
    void AnswerChestOffer(Scene& scene);
    // The offline-earnings popup: doubled by a video now and then, else (or after a failed video) collected.
    void AnswerOfflinePopup(Scene& scene);
    // The end screen: the tachometer video now and then, else (or after a failed one) no thanks.
    void LeaveEndScreen(Scene& scene);
    // Whether the open final screen has been looked at long enough: its
    // rewards, and the leaderboard's climb to the end, as a person watches them.
    bool FinalScreenWatched();
    // An upgrade button offering a video the bot decided to take, or none.
    Button* ChooseUpgradeVideo();
    // The x of the nearest gate ahead worth riding through, if any.
    bool GateAhead(const Vector3& me, float& x) const;

    enum class Hand { Up, Tapping, Holding };
    Hand hand_ = Hand::Up;
    Vector2 handPos_{0, 0};
    float vehicleXAtPress_ = 0;
    int framesSinceTap_ = 1000;
    int holdFrames_ = 0;
    int framesSinceBuy_ = 1000;
    std::string lastAction_;
    bool offerDecided_ = false, offerAccepted_ = false, offerVideoAsked_ = false;
    bool chestDecided_ = false, chestOpening_ = false, chestVideoAsked_ = false;
    int chestFrames_ = 0;
    int offerFrames_ = 0;  // frames the current offer has shown
    bool offlineDecided_ = false, offlineDoubling_ = false, offlineVideoAsked_ = false;
    int offlineFrames_ = 0;  // frames the offline popup has waited without a video
    bool endDecided_ = false, endVideo_ = false, endVideoAsked_ = false;
    int endFrames_ = 0;  // frames the final screen has waited without a video
    double endOpenedAt_ = -1;  // game time the final screen was first seen open, -1 before
    Ref<ShopButton> upgradeVideoPick_;  // the offer the bot decided to take, if any
    bool upgradeOfferDecided_ = false;  // drawn for the offer showing now; drawn again after the next purchase
};

}  // namespace up
