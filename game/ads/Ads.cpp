#include "game/ads/Ads.h"

#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleStage.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/powerups/PickupUI.h"
#include "game/powerups/PowerupManager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

void Ads::Reflect(Reflector<Ads>& r) {
    r.Field("interstitialInterval", &Ads::interstitialInterval);
    r.Field("interstitialIntervalFirstSession", &Ads::interstitialIntervalFirstSession);
}

void Ads::Awake() {
    instance = Ref<Ads>(this);
    if (LevelManager* boot = LevelManager::instance.Get()) {
        counts_ = boot->unreportedAds;
        boot->unreportedAds = {};
    }
    // The service reports only changes: a later level assumes what an earlier
    // one heard. Set here, before any first frame, because the offline
    // earnings popup reads it on Manager's first frame.
    if (LevelManager::instance && !LevelManager::instance->firstLevelInSession) rvAvailable = true;
    // Exactly one Ads hears the events: these handlers leave with this object.
    // Registered at creation so that an interstitial shown over the reload
    // (the previous level's "LevelEnd") freezes and mutes this level.
    AdService* service = Platform::ads;
    if (!service) {
        Log::ErrorOnce("Ads.service", "Ads: no ad service is installed; no ad will show and every video fails");
        return;
    }
    Ref<Ads> self(this);
    AdListener listener;
    listener.adStarted = [self](const AdShow& show) { if (self) self->AdStarted(show); };
    listener.adStopped = [self](const AdShow& show) { if (self) self->AdStopped(show); };
    listener.rewardedAvailabilityChanged = [self](bool b) { if (self) self->AdAvailabilityChanged(b); };
    listenerId_ = service->AddListener(std::move(listener));
}

void Ads::Start() {
    std::string first = Platform::store ? Platform::store->GetString(SaveKeys::kFirstSession, "True") : "True";
    isFirstSession_ = first == "True";
    // A diagnostic; nothing depends on it.
    if (Platform::ads) Platform::ads->ValidateIntegration();
}

void Ads::OnDestroy() {
    if (listenerId_ != 0 && Platform::ads) Platform::ads->RemoveListener(listenerId_);
    listenerId_ = 0;
    if (LevelManager* boot = LevelManager::instance.Get()) boot->unreportedAds = counts_;
}

AdCounts Ads::TakeReportCounts() {
    AdCounts c = counts_;
    counts_ = {};
    return c;
}

// ---- Ad start and stop ------------------------------------------------------------

void Ads::AdStarted(const AdShow& show) {
    Time::timeScale = 0;
    if (Manager::instance) Manager::instance->SetMute(true);
    Record(AdEventType::Shown, show.kind, show.placement);
    if (show.kind == AdKind::Interstitial) {
        counts_.interstitials += 1;
    } else {
        counts_.videos += 1;
        if (rewardedStarted_) *rewardedStarted_ = true;
    }
}

void Ads::AdStopped(const AdShow& show) {
    Time::timeScale = 1;
    if (Manager::instance) Manager::instance->SetMute(false);
    Record(AdEventType::Closed, show.kind, show.placement);
    // Whoever just sat through a video is not shown a mid-run interstitial
    // before a whole interval has passed again, rewarded or not.
    if (show.kind == AdKind::Rewarded) timeAtLastAdVideo = float(Time::time);
}

// ---- Availability -------------------------------------------------------------------

void Ads::AdAvailabilityChanged(bool b) {
    // 1. The powerup offer card, when the scene holds one.
    if (PickupUI* card = gameObject().scene().FindObjectOfType<PickupUI>()) card->UpdateRVAvailability(b);
    // 2. The upgrade buttons of the current stage. A video going away takes
    //    every offer down; one coming back is offered only where the button's
    //    own rule (unaffordable, fast enough, offer not withdrawn) says so.
    if (ShopGenerator::instance && ShopGenerator::instance->currentStage) {
        for (const Ref<ShopButton>& button : ShopGenerator::instance->currentStage->upgradeButtons) {
            if (!button) continue;
            if (b) button->UpdateAvailability();
            else button->SetRV(false);
        }
    }
    // 3. The offline-earnings popup.
    UIManager* ui = UIManager::instance.Get();
    if (ui && ui->MenuActive() && Money::instance && Money::instance->offlineEarningsPopupActive)
        Money::instance->SetDoubleButton(b);
    // 4. A video that turns up while the road stands still brings out the
    //    level's gates (at most once a level).
    PowerupManager* powerups = PowerupManager::instance.Get();
    if (b && powerups && World::instance && !World::instance->isMoving) {
        bool free = Platform::store && Platform::store->GetInt(SaveKeys::kSpawnFreeBoost, 0) == 1;
        powerups->SpawnGates(free);
    }
    // 5.-6. The chest popup's open button and the powerup popup's video button
    //    are covered while no video is available.
    if (ChestPopup::instance && ChestPopup::instance->collectOverlay) ChestPopup::instance->collectOverlay->SetActive(!b);
    if (powerups && powerups->buttonOverlay) powerups->buttonOverlay->SetActive(!b);
    // The final screen's tachometer video likewise once the screen is up: it
    // opens covered when no video is ready, and one that loads while the
    // needle turns is offered.
    if (EndOfLevel* eol = EndOfLevel::instance.Get(); eol && eol->finalScreenShown()) {
        if (eol->buttonOverlay) eol->buttonOverlay->SetActive(!b);
        if (eol->tachoOverlay) eol->tachoOverlay->SetActive(!b);
    }
    // 7. The skin shop's video button, while the shop is open.
    if (ui && ui->ShopActive()) {
        if (Shop* shop = Require(Shop::instance, "Shop", "Ads.AdAvailabilityChanged"))
            shop->UpdateCashForRVButtonAvailability(b);
    }
    // 8. Last, so that every offer above still saw the previous value.
    rvAvailable = b;
}

// ---- Requests -----------------------------------------------------------------------

void Ads::ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) {
    Record(AdEventType::Requested, AdKind::Rewarded, placement);
    if (!Platform::ads) {
        Log::ErrorOnce("Ads.service", "Ads: no ad service is installed; no ad will show and every video fails");
        Record(AdEventType::NotFilled, AdKind::Rewarded, placement);
        counts_.failed += 1;
        if (onResult) onResult(false);
        return;
    }
    auto started = std::make_shared<bool>(false);
    rewardedStarted_ = started;
    Ref<Ads> self(this);
    Platform::ads->ShowRewarded(placement, [self, placement, started, onResult = std::move(onResult)](bool success) {
        AdEventType type = success ? AdEventType::Rewarded : *started ? AdEventType::Failed : AdEventType::NotFilled;
        Record(type, AdKind::Rewarded, placement);
        if (self) (success ? self->counts_.rewards : self->counts_.failed) += 1;
        // The caller decides what a late result is worth (its popup may be gone).
        if (onResult) onResult(success);
    });
}

bool Ads::CheckInterstitialDue(InterstitialType type) {
    switch (type) {
        case InterstitialType::LevelEnd:
            if (playedRVAtLevelEnd) return false;
            ShowInterstitial("LevelEnd");
            return true;
        case InterstitialType::Midroll: {
            if (midrollPlayed_) return false;
            float interval = isFirstSession_ ? interstitialIntervalFirstSession : interstitialInterval;
            if (!(Time::time - double(timeAtLastAdVideo) > double(interval))) return false;
            // Played as far as this level goes, even when nothing fills.
            midrollPlayed_ = true;
            ShowInterstitial("MidLevelAd");
            return true;
        }
    }
    return false;
}

void Ads::ShowInterstitial(const std::string& placement) {
    Record(AdEventType::Requested, AdKind::Interstitial, placement);
    AdService* service = Platform::ads;
    if (!service) {
        Log::ErrorOnce("Ads.service", "Ads: no ad service is installed; no ad will show and every video fails");
        Record(AdEventType::NotFilled, AdKind::Interstitial, placement);
        return;
    }
    // The request is made either way: filling it is the service's affair.
    if (!service->IsInterstitialReady()) Record(AdEventType::NotFilled, AdKind::Interstitial, placement);
    service->ShowInterstitial(placement);
}

void Ads::Record(AdEventType type, AdKind kind, const std::string& placement) {
    if (Platform::analytics) Platform::analytics->AdEvent(type, kind, placement);
}

}  // namespace up
