/*
 * Replaces the pending reminders with two new ones timed from the current start, and does nothing
 * when the platform has no notification service. Cancelling has to come first, or it would remove
 * the new reminders too.
 */
#include "game/ui/Notifications.h"

#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/services/NotificationService.h"
#include "platform/storage/DeviceClock.h"

namespace up {

namespace {
// Delays are added to LocalNow, so they must be in clock ticks.
constexpr std::int64_t kTicksPerHour = 3600 * DeviceClock::kTicksPerSecond;
constexpr const char* kChannelId = "channel_id";
}  // namespace

void Notifications::Start() {
    NotificationService* service = Platform::notifications;
    if (!service) return;
    // 1. A start clears what an earlier start scheduled.
    service->CancelAllDisplayed();
    service->CancelAllScheduled();
    // 2.
    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 3;
    // Registered before scheduling because both reminders refer to this channel by its id.
    service->RegisterChannel(channel);
    // 3-4. Device local time.
    std::int64_t now = DeviceClock::LocalNow();
    service->Schedule({kChannelId, "New Vehicle Available!", "", now + 23 * kTicksPerHour});
    service->Schedule({kChannelId, "You received +10mph!", "", now + 71 * kTicksPerHour});
}

}  // namespace up
