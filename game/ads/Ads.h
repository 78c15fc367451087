// The game's side of advertising: rewarded-video availability and requests,
// interstitial pacing, and the freeze and mute while an advertisement shows.
#pragma once

#include <functional>
#include <string>

#include "platform/content/Reflect.h"

namespace up {

UPSHIFT_ENUM(InterstitialType, Midroll, LevelEnd)

class Ads : public Component {
public:
    static inline Ref<Ads> instance;

    float interstitialInterval = 90;              // seconds between interstitials
    float interstitialIntervalFirstSession = 120; // the same for a first-time player
    bool rvAvailable = false;
    double timeAtLastAdVideo = 0;

    void Awake() override;
    void OnDestroy() override;

    // Asks for a rewarded video; `onResult(true)` only when it was watched to the end.
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onResult);
    // Shows an interstitial of `type` when one is due; returns whether it did.
    bool CheckInterstitialDue(InterstitialType type);

    static void Reflect(Reflector<Ads>& r);

private:
    int listenerId_ = -1;
};

}  // namespace up
