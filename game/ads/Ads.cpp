#include "game/ads/Ads.h"

#include "game/economy/Money.h"
#include "game/finish/ChestPopup.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/powerups/PickupUI.h"
#include "game/powerups/PowerupManager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/services/AdService.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

void Ads::Reflect(Reflector<Ads>& r) {
    r.Field("interstitialInterval", &Ads::interstitialInterval);
    r.Field("interstitialIntervalFirstSession", &Ads::interstitialIntervalFirstSession);
}

void Ads::Awake() { instance = Ref<Ads>(this); }

void Ads::Start() {
    // 1.
    std::string first = Platform::store ? Platform::store->GetString(SaveKeys::kFirstSession, "True") : "True";
    isFirstSession_ = first == "True";
    // 2. The service reports only changes: a later level assumes what an earlier one heard.
    if (LevelManager::instance && !LevelManager::instance->firstLevelInSession) rvAvailable = true;
    AdService* service = Platform::ads;
    if (!service) return;
    // 3. A diagnostic; nothing depends on it.
    service->ValidateIntegration();
    // 4. Exactly one Ads hears the events: these handlers leave with this object.
    Ref<Ads> self(this);
    AdListener listener;
    listener.adStarted = [self] { if (self) self->AdStarted(); };
    listener.adStopped = [self] { if (self) self->AdStopped(); };
    listener.rewardedAvailabilityChanged = [self](bool b) { if (self) self->AdAvailabilityChanged(b); };
    listenerId_ = service->AddListener(std::move(listener));
}

void Ads::OnDestroy() {
    if (listenerId_ != 0 && Platform::ads) Platform::ads->RemoveListener(listenerId_);
    listenerId_ = 0;
}

void Ads::AdStarted() {
    Time::timeScale = 0;
    if (Manager::instance) Manager::instance->SetMute(true);
}

void Ads::AdStopped() {
    Time::timeScale = 1;
    if (Manager::instance) Manager::instance->SetMute(false);
}

void Ads::AdAvailabilityChanged(bool b) {
    // The upgrade buttons and the skin shop's video button join this list as
    // those offers arrive.
    // The powerup offer card, when the scene holds one.
    if (PickupUI* card = gameObject().scene().FindObjectOfType<PickupUI>()) card->UpdateRVAvailability(b);
    // The offline-earnings popup.
    if (UIManager::instance && UIManager::instance->MenuActive() && Money::instance &&
        Money::instance->offlineEarningsPopupActive)
        Money::instance->SetDoubleButton(b);
    PowerupManager* powerups = PowerupManager::instance.Get();
    // A video that turns up while the road stands still brings out the level's
    // gates (at most once a level).
    if (b && powerups && World::instance && !World::instance->isMoving) {
        bool free = Platform::store && Platform::store->GetInt(SaveKeys::kSpawnFreeBoost, 0) == 1;
        powerups->SpawnGates(free);
    }
    // The chest popup's open button and the powerup popup's video button are
    // covered while no video is available.
    if (ChestPopup::instance && ChestPopup::instance->collectOverlay) ChestPopup::instance->collectOverlay->SetActive(!b);
    if (powerups && powerups->buttonOverlay) powerups->buttonOverlay->SetActive(!b);
    rvAvailable = b;
}

void Ads::ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) {
    if (!Platform::ads) {
        if (onResult) onResult(false);
        return;
    }
    Platform::ads->ShowRewarded(placement, std::move(onResult));
}

bool Ads::CheckInterstitialDue(InterstitialType) {
    // Interstitial pacing (the level-end and mid-run intervals) is not in yet: none is due.
    return false;
}

}  // namespace up
