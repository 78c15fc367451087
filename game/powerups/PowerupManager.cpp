/*
 * Carries a powerup from gate to effect. StartMethod places the gates through SpawnGates and
 * GenerateGate; a gate that is ridden through comes back in CollectPowerup, which activates a free
 * one directly and stops the ride for a paid one. The popup's answer arrives in But_Activate or
 * But_Deny, and both end in ClosePopup and then ContinueMoving, which lifts the stop. Effects are
 * flags on Movement plus the ManualBoost, switched on by a coroutine and all switched off by
 * RemoveAllEffects. popupOpen_ guards the answers, and gatesSpawned_ limits placement to once.
 */
#include "game/powerups/PowerupManager.h"

#include "game/ads/Ads.h"
#include "game/flow/Haptics.h"
#include "game/flow/SaveKeys.h"
#include "game/player/ManualBoost.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PowerupIndicator.h"
#include "game/ui/UIManager.h"
#include "game/world/Segment.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
// Gate distances ahead of the rider at the level's start, world units.
constexpr float kFirstGateMin = 20, kFirstGateMax = 25;
// With the first gate at 20-25, the two gates of a level are at least 15 units apart.
constexpr float kSecondGateMin = 40, kSecondGateMax = 45;
constexpr float kSingleGateChance = 0.75f;    // the rest of the levels get two gates
constexpr int kRainbowEvery = 5;              // levels 5, 10, 15 ... (index 4, 9, 14 ...)
constexpr int kGateSegmentIndex = 3;          // gates hang under the fourth segment of the road
constexpr float kAcceptedDelay = 0.7f;        // seconds the accepted popup pops out before the ride goes on
constexpr const char* kPlacement = "PowerupActivation";

void SetActive(const Ref<GameObject>& go, bool b) {
    if (go) go->SetActive(b);
}
bool VideoAvailable() { return Ads::instance && Ads::instance->rvAvailable; }
}  // namespace

void PowerupManager::Reflect(Reflector<PowerupManager>& r) {
    r.Field("topPos", &PowerupManager::topPos);
    r.Field("dist", &PowerupManager::dist);
    r.Field("colors", &PowerupManager::colors);
    r.Field("icons", &PowerupManager::icons);
    r.Field("indicatorPrefab", &PowerupManager::indicatorPrefab);
    r.Field("gatePrefabs", &PowerupManager::gatePrefabs);
    r.Field("uiAnim", &PowerupManager::uiAnim);
    r.Field("txt_PopupTitle", &PowerupManager::txt_PopupTitle);
    r.Field("buttonOverlay", &PowerupManager::buttonOverlay);
    r.Method("But_Activate", &PowerupManager::But_Activate);
    r.Method("But_Deny", &PowerupManager::But_Deny);
    r.Method("ContinueMoving", &PowerupManager::ContinueMoving);
    r.Method("SpawnFreeNextLevel", &PowerupManager::SpawnFreeNextLevel);
}

void PowerupManager::Awake() { instance = Ref<PowerupManager>(this); }

// ---- Gates -------------------------------------------------------------------

void PowerupManager::StartMethod() {
    // Without a store, or with nothing saved, this reads as false and the level gets its usual
    // gates.
    bool free = Platform::store && Platform::store->GetInt(SaveKeys::kSpawnFreeBoost, 0) == 1;
    SpawnGates(free);
}

// May be called again safely for the gate count: an early return leaves gatesSpawned_ false, so a
// call made before the road exists does not use up the level's placement.
void PowerupManager::SpawnGates(bool free) {
    // 1.
    if (gatesSpawned_ || (World::instance && World::instance->goalGenerated)) return;
    // Asked before the road is built (a video reported that early): the start sequence asks again.
    if (!World::instance || World::instance->currentSegments.empty()) return;
    int level = World::instance ? World::instance->currentLevelIndex : 0;
    // Level index 4 gives 5 % 5 == 0, a rainbow level; index 5 gives 6 % 5 == 1, a usual one.
    bool rainbowLevel = (level + 1) % kRainbowEvery == 0;
    if (!rainbowLevel && !free) {
        // 2. One gate in three levels of four, else two of different types.
        if (Random::value() > 1 - kSingleGateChance) {
            float z = Random::Range(kFirstGateMin, kFirstGateMax);
            GenerateGate(z, false, false, Random::Range(0, kSingleEffectCount));
        } else {
            int t = Random::Range(0, kSingleEffectCount);
            int a = Random::Range(1, kSingleEffectCount);  // 1 or 2: the second type always differs
            GenerateGate(Random::Range(kFirstGateMin, kFirstGateMax), false, false, t);
            // The modulo wraps the second type back into 0-2: t = 2 (Coin) with a = 2 gives 4 % 3
            // = 1 (Magnet).
            GenerateGate(Random::Range(kSecondGateMin, kSecondGateMax), false, false, (t + a) % kSingleEffectCount);
        }
    } else {
        // 3. A fifth level or a free spawn: one Rainbow gate, free only on a free spawn.
        GenerateGate(Random::Range(kFirstGateMin, kFirstGateMax), free, true, int(PowerupType::Rainbow));
    }
    // 4.
    gatesSpawned_ = true;
}

// Builds one gate from the template at typeIndex and hangs it under a road segment. A bad index,
// an empty template, a missing road or a template without a Pickup is logged once and places
// nothing.
void PowerupManager::GenerateGate(float z, bool free, bool rainbow, int typeIndex) {
    if (typeIndex < 0 || size_t(typeIndex) >= gatePrefabs.size() || !gatePrefabs[size_t(typeIndex)]) {
        Log::ErrorOnce("PowerupManager.gatePrefabs", "PowerupManager: no gate template for " +
                                                         ToString(PowerupType(typeIndex)) + "; the gate is left out");
        return;
    }
    // The fourth segment of the road; on a road of fewer segments (a finish
    // close ahead) the farthest one, and no gate at all on an empty road.
    Segment* parent = nullptr;
    if (World::instance) {
        const auto& road = World::instance->currentSegments;
        size_t n = std::min(road.size(), size_t(kGateSegmentIndex + 1));
        // Walks from the farthest candidate towards the rider and stops at the first live segment.
        // A road of six starts at index 3, a road of two at index 1; empty entries are skipped.
        for (size_t i = n; i-- > 0 && !parent;) parent = road[i].Get();
    }
    if (!parent) {
        Log::ErrorOnce("PowerupManager.road", "PowerupManager: no road segment to hang a gate on; the gate is left out");
        return;
    }
    GameObject* go = Instantiate(gatePrefabs[size_t(typeIndex)], Vector3(0, 0, z), Quaternion(1, 0, 0, 0),
                                 &parent->transform());
    Pickup* gate = go ? go->GetComponent<Pickup>() : nullptr;
    if (!gate) {
        Log::ErrorOnce("PowerupManager.gate", "PowerupManager: a gate template has no Pickup on its root");
        // Without a Pickup nothing would ever move or remove this object, so it is destroyed here.
        if (go) Destroy(go);
        return;
    }
    // Setup writes the world position after parenting, so z is a distance in the world and not an
    // offset from the segment.
    gate->Setup(z, free, rainbow);
    gates_.emplace_back(gate);
}

void PowerupManager::CollectPowerup(Pickup* gate) {
    if (!gate) return;
    // 1.
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
    // Must be set before ShowPopup, which takes the title from it; the popup's answers use it too.
    currentGate = Ref<Pickup>(gate);
    if (gate->isFree) {
        // 2. At once, and the saved free spawn is used up.
        ApplyActivation(gate->type, 0);
        if (gate->anim) gate->anim->Play("Popout");
        // Cleared on collection and not on spawning, so a free gate the rider misses is offered
        // again on the next level.
        if (Platform::store) Platform::store->SetInt(SaveKeys::kSpawnFreeBoost, 0);
        return;
    }
    // 3. The rider stops and the road stands still at the gate until the offer is answered.
    ShowPopup();
    // These two stops are lifted by ContinueMoving, so every way of closing the popup has to reach
    // it.
    if (Movement::instance) Movement::instance->canMove = false;
    if (World::instance) World::instance->isMoving = false;
}

// ---- Offer popup ---------------------------------------------------------------

void PowerupManager::ShowPopup() {
    popupOpen_ = true;
    if (uiAnim) {
        uiAnim->gameObject().SetActive(true);
        uiAnim->Play("Popup");
    }
    if (txt_PopupTitle && currentGate) txt_PopupTitle->text = PowerupTitle(currentGate->type);
    if (UIManager::instance) UIManager::instance->ShowIngameUI(false);
    // Sampled once as the popup opens; But_Activate asks again when the button is pressed.
    SetActive(buttonOverlay, !VideoAvailable());
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->StartStanding(true);
}

void PowerupManager::But_Activate() {
    // VideoAvailable also guarantees that Ads::instance is set, which the call below relies on.
    if (!popupOpen_ || !VideoAvailable()) return;
    // The callback may arrive after this manager is gone; a Ref then reads empty, where a raw this
    // would dangle.
    Ref<PowerupManager> self(this);
    Ads::instance->ShowRewarded(kPlacement, [self](bool success) {
        // A failed video leaves the popup open and grants nothing.
        if (!success || !self || !self->popupOpen_) return;
        PowerupType type = self->currentGate ? self->currentGate->type : PowerupType::Speed;
        // If the gate has vanished no effect is granted, but the popup still closes below so that
        // the ride is not left standing.
        if (!self->currentGate) Log::ErrorOnce("PowerupManager.currentGate", "PowerupManager: the offered gate is gone");
        else self->ApplyActivation(type, kAcceptedDelay);
        // The same delay goes to the effect and to the ride, so both start about 0.7 seconds after
        // the video succeeds.
        self->ClosePopup(true, kAcceptedDelay);
    });
}

void PowerupManager::But_Deny() {
    if (!popupOpen_) return;
    ClosePopup(false, 0);
}

void PowerupManager::ClosePopup(bool accepted, float delay) {
    // Cleared first, so a second press or a late video result during the pop-out does nothing.
    popupOpen_ = false;
    // 1.
    if (accepted) {
        if (uiAnim) uiAnim->Play("Popout");
        // An accepted gate only plays its animation and is later removed by Pickup::Update; a
        // denied one is destroyed immediately.
        if (currentGate && currentGate->anim) currentGate->anim->Play("Popout");
    } else {
        if (uiAnim) uiAnim->gameObject().SetActive(false);
        if (currentGate) Destroy(&currentGate->gameObject());
    }
    // 2.
    if (UIManager::instance) UIManager::instance->ShowIngameUI(true);
    // 3.
    if (delay > 0)
        Invoke(&PowerupManager::ContinueMoving, delay);
    else
        ContinueMoving();
}

// Reverses what CollectPowerup and ShowPopup stopped: steering, the road and the standing pose. It
// runs directly after a deny and through Invoke after an accepted offer.
void PowerupManager::ContinueMoving() {
    if (Movement::instance) Movement::instance->canMove = true;
    if (World::instance) World::instance->isMoving = true;
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->StartWalking();
}

// ---- Effects -------------------------------------------------------------------

void PowerupManager::ApplyActivation(PowerupType type, float delay) {
    StartCoroutine(ActivationRoutine(type, delay));
}

Coroutine PowerupManager::ActivationRoutine(PowerupType type, float delay) {
    // 1.
    if (delay > 0) co_await WaitSeconds(delay);
    // Recorded after the wait, so activated() lists a powerup only once its effect begins. Rainbow
    // is entered once under its own name, not as three effects.
    activated_.push_back(ToString(type));
    // 2. A Rainbow adds the three icons in effect order, switching it all on after each.
    if (type == PowerupType::Rainbow) {
        for (int i = 0; i < kSingleEffectCount; ++i) {
            AddIndicator(i);
            SetEffectFromType(PowerupType::Rainbow, true);
        }
    } else {
        AddIndicator(int(type));
        SetEffectFromType(type, true);
    }
    // 3.
    UpdatePositions();
}

// Appends one icon to the column. Its place is not set here, so UpdatePositions has to run
// afterwards, as ActivationRoutine does.
void PowerupManager::AddIndicator(int effectIndex) {
    if (!indicatorPrefab) {
        Log::ErrorOnce("PowerupManager.indicatorPrefab", "PowerupManager: no indicatorPrefab; effects show no icon");
        return;
    }
    Transform* root = UIManager::instance && UIManager::instance->ingameUI ? &UIManager::instance->ingameUI->transform()
                                                                             : nullptr;
    if (!root) Log::ErrorOnce("PowerupManager.ingameUI", "PowerupManager: no in-game interface for the icons");
    GameObject* go = Instantiate(indicatorPrefab, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0), root);
    PowerupIndicator* ind = go ? go->GetComponent<PowerupIndicator>() : nullptr;
    if (!ind) return;
    indicators.emplace_back(ind);
    size_t i = size_t(effectIndex);
    // An effect beyond either designer list gets no sprite or a white ring instead of reading out
    // of range.
    ind->Setup(i < icons.size() ? icons[i] : nullptr, i < colors.size() ? colors[i] : Color{1, 1, 1, 1});
}

// Switches one effect on or off; Rainbow calls back into this method for each single effect.
// Without a Movement the flags are skipped, but the boost is still started or stopped.
void PowerupManager::SetEffectFromType(PowerupType type, bool b) {
    Movement* m = Movement::instance.Get();
    switch (type) {
        case PowerupType::Rainbow:
            SetEffectFromType(PowerupType::Coin, b);
            SetEffectFromType(PowerupType::Speed, b);
            SetEffectFromType(PowerupType::Magnet, b);
            break;
        case PowerupType::Speed:
            // The boost picks its factor from the flag when it starts: on first, flag after.
            if (b) {
                if (ManualBoost::instance) ManualBoost::instance->StartBoosting();
                else Log::ErrorOnce("PowerupManager.ManualBoost", "PowerupManager: no ManualBoost; the speed powerup cannot boost");
                if (m) m->hasSpeedPowerup = true;
            } else {
                // Switching off clears the flag before the boost is stopped, whereas switching on
                // sets it after the boost has started.
                if (m) m->hasSpeedPowerup = false;
                if (ManualBoost::instance) ManualBoost::instance->StopBoosting();
            }
            break;
        case PowerupType::Magnet:
            if (m) m->hasMagnetPowerup = b;
            break;
        case PowerupType::Coin:
            if (m) m->hasCoinFrenzyPowerup = b;
            break;
    }
}

// Icons run downwards in creation order: with topPos -300 and dist 130 they sit at -300, -430 and
// -560. An empty entry keeps its slot, so the others do not move up.
void PowerupManager::UpdatePositions() {
    for (size_t i = 0; i < indicators.size(); ++i)
        if (indicators[i] && indicators[i]->rect)
            indicators[i]->rect->SetAnchoredPosition3D({0, topPos - dist * float(i), 0});
}

void PowerupManager::RemoveAllEffects() {
    for (const Ref<PowerupIndicator>& ind : indicators)
        if (ind) ind->Destroy();
    indicators.clear();
    // Rainbow covers all three single effects, so this ends whatever is active without tracking
    // which ones were switched on.
    SetEffectFromType(PowerupType::Rainbow, false);
}

// Only saves the flag; it takes effect when StartMethod next reads it, and it survives until a
// free gate is collected.
void PowerupManager::SpawnFreeNextLevel() {
    if (Platform::store) Platform::store->SetInt(SaveKeys::kSpawnFreeBoost, 1);
}

}  // namespace up
