/*
 * Queues rewarded requests until the test answers them, oldest first, and reports availability
 * changes to listeners.
 */
#include "platform/services/RecordingAdService.h"

#include "platform/core/Log.h"

namespace up {

void RecordingAdService::ShowRewarded(const std::string& placement, std::function<void(bool success)> onResult) {
    rewardedRequests.push_back(placement);
    pending_.push_back({placement, std::move(onResult)});
}

void RecordingAdService::CompleteRewarded(bool success) {
    UPSHIFT_ASSERT(!pending_.empty(), "CompleteRewarded without a pending rewarded request");
    Pending p = std::move(pending_.front());
    // Removed before the callback runs, so a callback that requests another video sees a queue
    // without the answered one.
    pending_.pop_front();
    if (p.onResult) p.onResult(success);
}

void RecordingAdService::SetRewardedAvailable(bool available) {
    if (available == available_) return;
    // Stored first so that listeners calling IsRewardedAvailable get the new value.
    available_ = available;
    listeners_.AvailabilityChanged(available);
}

}  // namespace up
