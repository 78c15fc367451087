// The advertising service: interstitials and rewarded videos by placement,
// plus events when an ad starts and stops and when rewarded-video
// availability changes. Every event and result arrives later on the main
// loop, never from inside the call that caused it.
#pragma once

#include <functional>
#include <string>

namespace up {

enum class AdKind { Interstitial, Rewarded };

// The ad a start or stop event is about.
struct AdShow {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
};

// Any member may be empty.
struct AdListener {
    std::function<void(const AdShow&)> adStarted{};
    std::function<void(const AdShow&)> adStopped{};
    std::function<void(bool available)> rewardedAvailabilityChanged{};
};

using AdListenerId = int;  // 0 is never handed out

class AdService {
public:
    virtual ~AdService() = default;

    // Once per app start, with the app key from settings.
    virtual void Initialize(const std::string& appKey) = 0;
    // Shows an interstitial when one is ready; otherwise nothing happens.
    virtual void ShowInterstitial(const std::string& placement) = 0;
    // `onResult` is called exactly once: true when the video was watched to
    // the end, false when it was closed early or could not be shown.
    virtual void ShowRewarded(const std::string& placement, std::function<void(bool success)> onResult) = 0;
    virtual bool IsRewardedAvailable() const = 0;
    // An interstitial asked for now would show (false: the request fills nothing).
    virtual bool IsInterstitialReady() const = 0;

    // A listener stays until removed; removing it inside one of its own calls is allowed.
    virtual AdListenerId AddListener(AdListener listener) = 0;
    virtual void RemoveListener(AdListenerId id) = 0;

    // Logs a diagnostic of the set-up; true when it looks complete. Nothing depends on it.
    virtual bool ValidateIntegration() = 0;
};

}  // namespace up
