// Test double: remembers the calls in order and keeps the channels and the
// schedule as a device would (cancelling the scheduled ones empties it).
#pragma once

#include "platform/services/NotificationService.h"

#include <vector>

namespace up {

enum class NotificationCall { CancelAllDisplayed, CancelAllScheduled, RegisterChannel, Schedule };

class RecordingNotifications : public NotificationService {
public:
    void CancelAllDisplayed() override { calls.push_back(NotificationCall::CancelAllDisplayed); }
    void CancelAllScheduled() override {
        calls.push_back(NotificationCall::CancelAllScheduled);
        scheduled.clear();
    }
    void RegisterChannel(const NotificationChannel& channel) override {
        calls.push_back(NotificationCall::RegisterChannel);
        channels.push_back(channel);
    }
    void Schedule(const Notification& notification) override {
        calls.push_back(NotificationCall::Schedule);
        scheduled.push_back(notification);
    }

    std::vector<NotificationCall> calls;
    std::vector<NotificationChannel> channels;
    std::vector<Notification> scheduled;
};

}  // namespace up
