/*
 * Stores notifications and their channels as database rows and derives their state from the clock.
 * No row is marked as fired: each query compares fire_ticks with the local time at that moment, so
 * a scheduled row becomes a displayed one simply as time passes. The cancel methods delete by the
 * same comparison that the listing methods select by.
 */
#include "platform/services/DesktopNotifications.h"

#include "platform/core/Log.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/SaveDatabase.h"

namespace up {

namespace {

const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS notification_channels("
    "id TEXT PRIMARY KEY, name TEXT, description TEXT, importance INTEGER);"
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY, channel TEXT, title TEXT, text TEXT, fire_ticks INTEGER)";

// A value of another type, NULL included, reads as empty text; IntOf likewise falls back to 0.
std::string TextOf(const DbValue& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

std::int64_t IntOf(const DbValue& v) {
    const auto* i = std::get_if<std::int64_t>(&v);
    return i ? *i : 0;
}

}  // namespace

// The tables must exist before any other method runs; IF NOT EXISTS keeps the rows of earlier
// runs.
DesktopNotifications::DesktopNotifications(SaveDatabase& db) : db_(db) { db_.Exec(kCreateTables); }

void DesktopNotifications::CancelAllDisplayed() {
    // The boundary must match Displayed, with Scheduled and CancelAllScheduled taking the strict
    // opposite. At local time 1000, a row with 1000 is displayed and one with 1001 is still
    // scheduled, so no row falls into both groups.
    db_.Query("DELETE FROM notifications WHERE fire_ticks <= ?1", {DeviceClock::LocalNow()});
}

void DesktopNotifications::CancelAllScheduled() {
    db_.Query("DELETE FROM notifications WHERE fire_ticks > ?1", {DeviceClock::LocalNow()});
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    db_.Query(
        "INSERT INTO notification_channels(id, name, description, importance) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = excluded.description, "
        "importance = excluded.importance",
        {channel.id, channel.name, channel.description, std::int64_t(channel.importance)});
}

void DesktopNotifications::Schedule(const Notification& notification) {
    std::vector<DbRow> rows;
    db_.Query("SELECT 1 FROM notification_channels WHERE id = ?1", {notification.channelId}, &rows);
    // An unknown channel is only logged, once per channel id; the notification is stored all the
    // same.
    if (rows.empty())
        Log::ErrorOnce("notification-channel:" + notification.channelId,
                       "notifications: '" + notification.title + "' is scheduled on channel '" +
                           notification.channelId + "', which was never registered");
    db_.Query("INSERT INTO notifications(channel, title, text, fire_ticks) VALUES(?1, ?2, ?3, ?4)",
              {notification.channelId, notification.title, notification.text, notification.fireTime});
}

// `sql` must take the current time as ?1 and return channel, title, text and fire_ticks in that
// order, because columns are read by position.
std::vector<Notification> DesktopNotifications::Select(const std::string& sql) const {
    std::vector<DbRow> rows;
    db_.Query(sql, {DeviceClock::LocalNow()}, &rows);
    std::vector<Notification> out;
    out.reserve(rows.size());
    for (const DbRow& r : rows) out.push_back({TextOf(r[0]), TextOf(r[1]), TextOf(r[2]), IntOf(r[3])});
    return out;
}

std::vector<Notification> DesktopNotifications::Scheduled() const {
    // Equal fire times are ordered by id, which SQLite assigns on insert, so the order stays
    // stable.
    return Select("SELECT channel, title, text, fire_ticks FROM notifications WHERE fire_ticks > ?1 ORDER BY fire_ticks, id");
}

std::vector<Notification> DesktopNotifications::Displayed() const {
    return Select("SELECT channel, title, text, fire_ticks FROM notifications WHERE fire_ticks <= ?1 ORDER BY fire_ticks, id");
}

std::vector<NotificationChannel> DesktopNotifications::Channels() const {
    std::vector<DbRow> rows;
    db_.Query("SELECT id, name, description, importance FROM notification_channels ORDER BY id", {}, &rows);
    std::vector<NotificationChannel> out;
    for (const DbRow& r : rows) out.push_back({TextOf(r[0]), TextOf(r[1]), TextOf(r[2]), int(IntOf(r[3]))});
    return out;
}

}  // namespace up
