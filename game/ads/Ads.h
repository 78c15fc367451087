// The game's side of advertising: rewarded-video availability and requests,
// the freeze and mute while an advertisement shows, interstitial pacing, and
// the analytics line of every step of every ad.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdCounts.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Enum.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/services/Analytics.h"

namespace up {

UPSHIFT_ENUM(InterstitialType, Midroll, LevelEnd)

class Ads : public Component {
public:
    static inline Ref<Ads> instance;

    // Designer data.
    float interstitialInterval = 90;               // 90, seconds of game time before a mid-run interstitial
    float interstitialIntervalFirstSession = 120;  // 120, the same for a first-time player

    // State.
    float timeAtLastAdVideo = 0;     // game time the mid-run interval counts from (run start, the last video)
    bool rvAvailable = false;        // a rewarded video can be shown, as last reported
    bool playedRVAtLevelEnd = false; // a rewarded video was watched on the end-of-level screens

    // Created with the scene: the assumed availability of a later level and the
    // event handlers are in place before any other component's first frame
    // reads the one or an ad carried over the reload sends the other.
    void Awake() override;
    // First frame: session flag and the integration check.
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
    void AdStarted(const AdShow& show);
    void AdStopped(const AdShow& show);

    // The ads since the last report line. A level's line is written on its
    // final screen; the tachometer video and the level-end interstitial come
    // after it, so they are carried over the reload into the next line.
    const AdCounts& levelCounts() const { return counts_; }
    // Returns the counts for a report line and starts counting afresh.
    AdCounts TakeReportCounts();

    static void Reflect(Reflector<Ads>& r);

private:
    void ShowInterstitial(const std::string& placement);
    static void Record(AdEventType type, AdKind kind, const std::string& placement);

    int listenerId_ = 0;  // 0 = no handlers registered
    bool isFirstSession_ = true;
    bool midrollPlayed_ = false;
    AdCounts counts_;
    // Whether the latest rewarded request started playing: a failure before
    // it did is a no-fill, after it a video closed early.
    std::shared_ptr<bool> rewardedStarted_;
};

}  // namespace up
