#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/Button.h"
#include "game/economy/Money.h"
#include "game/economy/ShopButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleStage.h"
#include "game/economy/VehicleButton.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/LeaderBoard.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/ads/Ads.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PowerupManager.h"
#include "game/rivals/Bot.h"
#include "game/rivals/BotManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Coin.h"
#include "game/world/Segment.h"
#include "game/world/World.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace up {

void AutoPlayer::Press(const Vector2& at) {
    handPos_ = at;
    Pointer::Inject(true, at.x, at.y);
}

void AutoPlayer::MoveTo(const Vector2& at) {
    handPos_ = at;
    Pointer::Inject(true, at.x, at.y);  // a down while held is a move
}

void AutoPlayer::Release() {
    Pointer::Inject(false, handPos_.x, handPos_.y);
    hand_ = Hand::Up;
}

// Matches by bound method name alone, whatever object the call targets. When nothing qualifies it
// returns false and leaves the hand untouched, so callers can try another name.
bool AutoPlayer::TapButton(Scene& scene, const std::string& method) {
    for (UIButton* b : scene.FindObjectsOfType<UIButton>()) {
        if (!b->interactable) continue;
        bool bound = false;
        for (const auto& call : b->onClick) bound = bound || call.method == method;
        if (!bound) continue;
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt) continue;
        Rect r = rt->screenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        Press(r.center());
        hand_ = Hand::Tapping;
        // Tick counts up from here, so with a cooldown of 20 the next tap can come on the 21st
        // Tick.
        framesSinceTap_ = 0;
        lastAction_ = "tap " + method;
        return true;
    }
    return false;
}

void AutoPlayer::Tick(Scene& scene) {
    ++framesSinceTap_;
    if (hand_ == Hand::Tapping) {  // a tap is a press and, one frame later, a release
        Release();
        return;
    }
    // An ad is showing: the game stands still until it closes itself.
    if (Time::timeScale == 0) {
        lastAction_ = "watch ad";
        return;
    }
    Movement* movement = Movement::instance.Get();
    World* world = World::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    Money* money = Money::instance.Get();
    if (!movement || !world || !ui) return;

    // 1. Popups first, as a person would: take the offline earnings.
    if (money && money->offlineEarningsPopupActive) {
        if (hand_ == Hand::Holding) Release();
        AnswerOfflinePopup(scene);
        return;
    }
    offlineDecided_ = offlineDoubling_ = offlineVideoAsked_ = false;
    offlineFrames_ = 0;
    // 2. A powerup offer holds the ride until it is answered.
    PowerupManager* powerups = PowerupManager::instance.Get();
    if (powerups && powerups->PopupOpen()) {
        if (hand_ == Hand::Holding) Release();
        AnswerPowerupOffer(scene);
        return;
    }
    offerDecided_ = offerAccepted_ = offerVideoAsked_ = false;
    offerFrames_ = 0;
    // 3. A chest offered after the flight.
    if (ChestPopup* chest = ChestPopup::instance.Get(); chest && chest->awaitingAnswer()) {
        if (hand_ == Hand::Holding) Release();
        AnswerChestOffer(scene);
        return;
    }
    chestDecided_ = chestOpening_ = chestVideoAsked_ = false;
    chestFrames_ = 0;
    // 4. Leave finished levels through their buttons.
    if (Goal::instance && !world->isMoving) {
        if (hand_ == Hand::Holding && !movement->isFlying) Release();
        if (framesSinceTap_ > tapCooldownFrames && !movement->isFlying) LeaveEndScreen(scene);
        return;
    }
    endDecided_ = endVideo_ = endVideoAsked_ = false;
    endFrames_ = 0;
    endOpenedAt_ = -1;
    // 5. Not riding yet: put the finger down low on the screen and drag sideways.
    float w = float(Screen::width), h = float(Screen::height);
    if (!world->isMoving) {
        if (hand_ == Hand::Up) {
            if (movement->currentVehicle && movement->currentVehicle->model)
                vehicleXAtPress_ = movement->currentVehicle->model->position().x;
            Press({w * 0.5f, h * 0.25f});
            hand_ = Hand::Holding;
            holdFrames_ = 0;
            lastAction_ = "start drag";
        } else {
            ++holdFrames_;
            MoveTo({w * (0.5f + dragPixels * std::min(1.0f, holdFrames_ / 10.0f)), h * 0.25f});
        }
        return;
    }
    // 6. Riding: now and then a purchase, else keep holding and steer. A new
    //    press is measured from where it lands, so the steering drag starts on
    //    the next frame.
    ++framesSinceBuy_;
    if (!movement->isFlying && framesSinceBuy_ > buyCooldownFrames) {
        Button* b = ChooseButton();
        if (!b) b = ChooseUpgradeVideo();
        if (b && TapUpgrade(*b)) return;
    }
    if (hand_ == Hand::Up) {
        if (movement->currentVehicle && movement->currentVehicle->model)
            vehicleXAtPress_ = movement->currentVehicle->model->position().x;
        Press({w * 0.5f, h * 0.25f});
        hand_ = Hand::Holding;
        return;
    }
    Steer();
}

Button* AutoPlayer::ChooseButton() {
    if (!ShopGenerator::instance) return nullptr;
    Button* cheapest = nullptr;
    for (const Ref<Button>& ref : ShopGenerator::instance->currentRow) {
        Button* b = ref.Get();
        // What a player sees on the row: green, i.e. affordable and not at the maximum.
        if (!b || !b->gameObject().activeInHierarchy() || !b->HasMoney() || !b->CanBuyMore()) continue;
        if (dynamic_cast<VehicleButton*>(b)) return b;  // a new vehicle beats any upgrade
        if (!cheapest || b->GetCurrentCost() < cheapest->GetCurrentCost()) cheapest = b;
    }
    return cheapest;
}

bool AutoPlayer::TapUpgrade(Button& b) {
    auto* rt = b.GetComponent<RectTransform>();
    if (!rt) return false;
    Rect r = rt->screenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    if (hand_ == Hand::Holding) {  // the finger comes up first; the tap follows next frame
        Release();
        return true;
    }
    Press(r.center());
    hand_ = Hand::Tapping;
    framesSinceTap_ = 0;
    framesSinceBuy_ = 0;
    upgradeOfferDecided_ = false;  // a purchase may bring a new offer
    lastAction_ = "buy " + b.gameObject().name;
    return true;
}

Button* AutoPlayer::ChooseUpgradeVideo() {
    bool video = Ads::instance && Ads::instance->rvAvailable;
    if (!video || !ShopGenerator::instance || !ShopGenerator::instance->currentStage) return nullptr;
    for (const Ref<ShopButton>& ref : ShopGenerator::instance->currentStage->upgradeButtons) {
        ShopButton* b = ref.Get();
        if (!b || !b->activeRV || !b->gameObject().activeInHierarchy()) continue;
        // One draw for the offer; a declined offer is left alone until the next
        // purchase, a taken one is tapped (over two frames, see TapUpgrade).
        if (!upgradeOfferDecided_) {
            upgradeOfferDecided_ = true;
            upgradeVideoPick_ = Random::value() < upgradeVideoChance ? ref : Ref<ShopButton>();
        }
        return upgradeVideoPick_.Get() == b ? b : nullptr;
    }
    return nullptr;
}

void AutoPlayer::AnswerOfflinePopup(Scene& scene) {
    if (framesSinceTap_ <= tapCooldownFrames) return;
    if (!offlineDecided_) {
        // A video may still be loading at launch: look at the popup a moment first.
        bool video = Ads::instance && Ads::instance->rvAvailable;
        if (!video && ++offlineFrames_ < endScreenWaitFrames) return;
        offlineDecided_ = true;
        offlineDoubling_ = video && Random::value() < doubleOfflineChance;
    }
    if (offlineDoubling_ && !offlineVideoAsked_ && TapButton(scene, "OfflineEarningsRV")) {
        offlineVideoAsked_ = true;
        return;
    }
    // Declined, or the video did not pay: take the coins as they are.
    TapButton(scene, "OfflineEarningsCollect");
}

bool AutoPlayer::FinalScreenWatched() {
    const EndOfLevel* eol = EndOfLevel::instance.Get();
    if (!eol) return true;  // nothing to watch: leave through whatever button shows
    if (!eol->finalScreenShown()) return false;
    if (endOpenedAt_ < 0) endOpenedAt_ = Time::time;
    double until = endOpenedAt_ + endScreenLookSeconds;
    if (const LeaderBoard* board = LeaderBoard::instance.Get(); board && board->climbEndTime() > 0)
        until = std::max(until, board->climbEndTime() + afterClimbSeconds);
    return Time::time >= until;
}

void AutoPlayer::LeaveEndScreen(Scene& scene) {
    // Read first; a video that turns up meanwhile counts as there from the start.
    if (!FinalScreenWatched()) {
        ++endFrames_;
        return;
    }
    // The final screen's tachometer video: watched a moment (a video may
    // become available meanwhile), then taken by chance or declined.
    bool tachoShown = false;
    for (UIButton* b : scene.FindObjectsOfType<UIButton>())
        for (const auto& call : b->onClick)
            tachoShown = tachoShown || (call.method == "But_MultiplierRV" && b->interactable);
    bool video = Ads::instance && Ads::instance->rvAvailable;
    if (tachoShown && !endDecided_) {
        if (!video && ++endFrames_ < endScreenWaitFrames) return;
        endDecided_ = true;
        endVideo_ = video && Random::value() < multiplierVideoChance;
    }
    if (endVideo_ && !endVideoAsked_ && TapButton(scene, "But_MultiplierRV")) {
        endVideoAsked_ = true;
        return;
    }
    // No video, or it did not pay: no thanks.
    if (!TapButton(scene, "But_Deny") && !TapButton(scene, "But_NoThanks")) TapButton(scene, "But_ToMenu");
}

void AutoPlayer::AnswerPowerupOffer(Scene& scene) {
    // Wait for the card to open, and while a video plays.
    if (++offerFrames_ < offerWaitFrames || Time::timeScale == 0 || framesSinceTap_ <= tapCooldownFrames) return;
    if (!offerDecided_) {
        offerDecided_ = true;
        bool video = Ads::instance && Ads::instance->rvAvailable;
        offerAccepted_ = video && Random::value() < acceptOfferChance;
    }
    if (offerAccepted_ && !offerVideoAsked_ && TapButton(scene, "But_Activate")) {
        offerVideoAsked_ = true;
        return;
    }
    // Declined, or the video did not pay: no thanks.
    TapButton(scene, "But_Deny");
}

void AutoPlayer::AnswerChestOffer(Scene& scene) {
    // Wait for the popup to open, and while a video plays.
    if (++chestFrames_ < offerWaitFrames || Time::timeScale == 0 || framesSinceTap_ <= tapCooldownFrames) return;
    if (!chestDecided_) {
        chestDecided_ = true;
        bool video = Ads::instance && Ads::instance->rvAvailable;
        chestOpening_ = video && Random::value() < openChestChance;
    }
    if (chestOpening_ && !chestVideoAsked_ && TapButton(scene, "But_Open")) {
        chestVideoAsked_ = true;
        return;
    }
    // Declined, or the video did not pay: no thanks.
    TapButton(scene, "But_Deny");
}

bool AutoPlayer::GateAhead(const Vector3& me, float& x) const {
    bool video = Ads::instance && Ads::instance->rvAvailable;
    float bestZ = std::numeric_limits<float>::max();
    if (!PowerupManager::instance) return false;
    for (const Ref<Pickup>& ref : PowerupManager::instance->gates()) {
        Pickup* g = ref.Get();
        if (!g || g->hasBeenCollected() || !(g->isFree || video) || !g->positionParent) continue;
        Vector3 p = g->positionParent->transform().position();
        float ahead = p.z - me.z;
        if (ahead < 0.5f || ahead > lookAhead || ahead >= bestZ) continue;
        bestZ = ahead;
        x = p.x;
    }
    return bestZ < std::numeric_limits<float>::max();
}

void AutoPlayer::Steer() {
    Movement* movement = Movement::instance.Get();
    if (!movement->currentVehicle || !movement->currentVehicle->model) return;
    Vector3 me = movement->currentVehicle->model->position();
    float targetX = me.x;
    float range = movement->currentVehicle->xRange;
    // A gate worth taking comes first.
    if (GateAhead(me, targetX)) {
        SteerToward(targetX);
        return;
    }
    // Else the nearest coin ahead within reach of the steering range, among
    // the coins on the segments that reach into the look-ahead (coins ride on
    // their segment, pulled ones too). The scene's coin index costs what
    // there are coins; a walk of the segments would visit every building.
    float bestZ = std::numeric_limits<float>::max();
    const World* world = World::instance.Get();
    float segment = world ? world->segmentLength : 0;
    std::vector<const Transform*> near;
    for (const Ref<Segment>& seg : world ? world->currentSegments : std::vector<Ref<Segment>>{}) {
        if (!seg) continue;
        float z = seg->transform().position().z;
        if (z + segment >= me.z && z - segment <= me.z + lookAhead) near.push_back(&seg->transform());
    }
    if (!near.empty()) {
        for (Coin* c : movement->gameObject().scene().FindObjectsOfType<Coin>()) {
            const Transform* on = &c->transform();
            while (on && std::find(near.begin(), near.end(), on) == near.end()) on = on->parent();
            if (!on) continue;
            Vector3 p = c->transform().position();
            float ahead = p.z - me.z;
            if (ahead < 0.5f || ahead > lookAhead || std::abs(p.x) > range + 0.3f) continue;
            if (ahead < bestZ) {
                bestZ = ahead;
                targetX = p.x;
            }
        }
    }
    // A rival ahead within the steering range is worth more than any coin:
    // ride into the nearest one.
    if (BotManager::instance) {
        float bestBot = std::numeric_limits<float>::max();
        for (Transform* t : BotManager::instance->transform().children()) {
            Bot* b = t->gameObject().GetComponent<Bot>();
            if (!b || !b->isAlive) continue;
            Vector3 p = t->position();
            float ahead = p.z - me.z;
            if (ahead < -0.5f || ahead > rivalLookAhead || std::abs(p.x) > range + 0.5f) continue;
            if (ahead < bestBot) {
                bestBot = ahead;
                targetX = std::clamp(p.x, -range, range);
            }
        }
    }
    SteerToward(targetX);
}

void AutoPlayer::SteerToward(float targetX) {
    Movement* movement = Movement::instance.Get();
    // The drag is measured from the press: x = xAtPress + dx / width * steeringAmount.
    float w = float(Screen::width);
    float dx = (targetX - vehicleXAtPress_) / movement->steeringAmount * w;
    float px = std::clamp(w * 0.5f + dx, 1.0f, w - 1.0f);
    MoveTo({px, handPos_.y});
    lastAction_ = "steer";
}

}  // namespace up
