// Test double for game tests: records every request and lets the test decide
// what the service answers. Rewarded requests wait until the test completes
// them; availability changes and ad start/stop come only when the test fires
// them. Nothing happens by itself.
#pragma once

#include "platform/services/AdListeners.h"
#include "platform/services/AdService.h"

#include <deque>
#include <string>
#include <vector>

namespace up {

class RecordingAdService : public AdService {
public:
    void Initialize(const std::string& appKey) override { initializedKeys.push_back(appKey); }
    void ShowInterstitial(const std::string& placement) override { interstitials.push_back(placement); }
    void ShowRewarded(const std::string& placement, std::function<void(bool success)> onResult) override;
    bool IsRewardedAvailable() const override { return available_; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    AdListenerId AddListener(AdListener listener) override { return listeners_.Add(std::move(listener)); }
    void RemoveListener(AdListenerId id) override { listeners_.Remove(id); }
    bool ValidateIntegration() override {
        ++integrationChecks;
        return true;
    }

    // Rewarded requests not yet answered.
    size_t PendingRewarded() const { return pending_.size(); }
    // Answers the oldest unanswered rewarded request. There must be one.
    void CompleteRewarded(bool success);
    // Sets the availability; listeners hear of it only when it changes.
    void SetRewardedAvailable(bool available);
    void FireAdStarted(const AdShow& show = {}) { listeners_.Started(show); }
    void FireAdStopped(const AdShow& show = {}) { listeners_.Stopped(show); }
    size_t ListenerCount() const { return listeners_.Count(); }

    std::vector<std::string> initializedKeys;
    std::vector<std::string> interstitials;     // placements, in request order
    std::vector<std::string> rewardedRequests;  // placements, in request order
    int integrationChecks = 0;
    bool interstitialReady = true;              // what IsInterstitialReady answers

private:
    struct Pending {
        std::string placement;
        std::function<void(bool)> onResult;
    };
    std::deque<Pending> pending_;
    bool available_ = false;
    AdListeners listeners_;
};

}  // namespace up
