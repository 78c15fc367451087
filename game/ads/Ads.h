// The game's side of advertising: rewarded-video availability and requests,
// the freeze and mute while an advertisement shows, and interstitial pacing.
#pragma once

#include <functional>
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Enum.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

UPSHIFT_ENUM(InterstitialType, Midroll, LevelEnd)

class Ads : public Component {
public:
    static inline Ref<Ads> instance;

    // Designer data.
    float interstitialInterval = 90;               // 90, seconds of game time before a mid-run interstitial
    float interstitialIntervalFirstSession = 120;  // 120, the same for a first-time player

    // State.
    float timeAtLastAdVideo = 0;     // game time the mid-run interval counts from (run start, upgrade video)
    bool rvAvailable = false;        // a rewarded video can be shown, as last reported
    bool playedRVAtLevelEnd = false; // a rewarded video was watched on the end-of-level screens

    void Awake() override;
    // First frame: session flag, initial availability, integration check, event handlers.
    void Start() override;
    void OnDestroy() override;

    // Asks for a rewarded video for `placement`; `onResult(true)` only when it
    // was watched to the end. Without a service the result is false at once.
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onResult);
    // Shows an interstitial of `type` when one is due; returns whether it asked for one.
    bool CheckInterstitialDue(InterstitialType type);
    // The service's availability events: every offer on screen hears of it, then rvAvailable = b.
    void AdAvailabilityChanged(bool b);
    // The service's ad start and stop: game time frozen and sound muted while an ad shows.
    void AdStarted();
    void AdStopped();

    static void Reflect(Reflector<Ads>& r);

private:
    int listenerId_ = 0;  // 0 = no handlers registered
    bool isFirstSession_ = true;
    bool midrollPlayed_ = false;
};

}  // namespace up
