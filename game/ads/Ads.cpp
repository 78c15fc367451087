#include "game/ads/Ads.h"

#include "platform/app/Platform.h"
#include "platform/services/AdService.h"

namespace up {

void Ads::Reflect(Reflector<Ads>& r) {
    r.Field("interstitialInterval", &Ads::interstitialInterval);
    r.Field("interstitialIntervalFirstSession", &Ads::interstitialIntervalFirstSession);
}

void Ads::Awake() {
    instance = Ref<Ads>(this);
    if (Platform::ads) rvAvailable = Platform::ads->IsRewardedAvailable();
}

void Ads::OnDestroy() {}

void Ads::ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) {
    if (!Platform::ads) {
        if (onResult) onResult(false);
        return;
    }
    Platform::ads->ShowRewarded(placement, std::move(onResult));
}

bool Ads::CheckInterstitialDue(InterstitialType) { return false; }

}  // namespace up
