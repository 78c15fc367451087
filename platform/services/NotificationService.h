// Local reminder notifications of the device.
#pragma once

#include <cstdint>
#include <string>

namespace up {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // default 3, the device's default importance (0 none .. 4 high)
};

struct Notification {
    std::string channelId;
    std::string title;
    std::string text;
    std::int64_t fireTime = 0;  // device local time in DeviceClock ticks
    bool operator==(const Notification&) const = default;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Removes notifications already shown to the player.
    virtual void CancelAllDisplayed() = 0;
    // Removes notifications that have not fired yet.
    virtual void CancelAllScheduled() = 0;
    // Creates the channel, or updates it when one with the same id exists.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const Notification& notification) = 0;
};

}  // namespace up
