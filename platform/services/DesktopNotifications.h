// Desktop notifications: nothing pops up on a desktop, but the schedule is
// kept in the save database (tables notifications and notification_channels)
// so that it outlives the process like a phone's would. A notification whose
// fire time has come counts as displayed. Failures are logged once; the game
// never hears of them.
#pragma once

#include "platform/services/NotificationService.h"

#include <vector>

namespace up {

class SaveDatabase;

class DesktopNotifications : public NotificationService {
public:
    // `db` must outlive this object.
    explicit DesktopNotifications(SaveDatabase& db);

    void CancelAllDisplayed() override;
    void CancelAllScheduled() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const Notification& notification) override;

    // Not yet fired at the device's local time now, soonest first.
    std::vector<Notification> Scheduled() const;
    // Fired and not cancelled, oldest first.
    std::vector<Notification> Displayed() const;
    std::vector<NotificationChannel> Channels() const;

private:
    std::vector<Notification> Select(const std::string& sql) const;

    SaveDatabase& db_;
};

}  // namespace up
