/*
 * Checks that scheduled notifications and channels are kept in the save database and move from
 * scheduled to displayed as time passes. The fixture freezes the device clock, opens a database in
 * a temporary folder and builds the notifications on top of it. Tests act out a game start with
 * GameStart, the passing of time with DeviceClock::Advance and a new process with Reopen, which
 * leaves the database file to carry the state over.
 */
#include "platform/services/DesktopNotifications.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/SaveDatabase.h"
#include "tests/platform/storage/TempFolder.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

namespace up {
namespace {

constexpr std::int64_t kHour = 3600 * DeviceClock::kTicksPerSecond;

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Local time is two hours ahead of UTC: fire times are local.
        start_ = DeviceClock::FromCivil({2024, 6, 1, 12, 0, 0});
        DeviceClock::Freeze(start_, 2 * kHour);
        Reopen();
    }
    void TearDown() override { DeviceClock::Unfreeze(); }

    void Reopen() {
        // The notifications are built on the database, so they go first; the old database is then
        // closed before the same file is opened again.
        notifications_.reset();
        db_.reset();
        std::string message;
        db_ = SaveDatabase::Open(folder_.File("save.db"), &message);
        // ASSERT_TRUE returns from Reopen alone, so a failed open leaves notifications_ null
        // rather than built on a missing database.
        ASSERT_TRUE(db_) << message;
        notifications_ = std::make_unique<DesktopNotifications>(*db_);
    }

    // What the game does at every start: clear everything, then two reminders.
    void GameStart() {
        std::int64_t now = DeviceClock::LocalNow();
        notifications_->CancelAllDisplayed();
        notifications_->CancelAllScheduled();
        notifications_->RegisterChannel({"channel_id", "Default Channel", "Generic notifications", 3});
        notifications_->Schedule({"channel_id", "New Vehicle Available!", "", now + 23 * kHour});
        notifications_->Schedule({"channel_id", "You received +10mph!", "", now + 71 * kHour});
    }

    // Declared first and so destroyed last: the database closes before its folder goes away.
    test::TempFolder folder_;
    std::int64_t start_ = 0;
    std::unique_ptr<SaveDatabase> db_;
    std::unique_ptr<DesktopNotifications> notifications_;
};

TEST_F(DesktopNotificationsTest, TheScheduleAndChannelsOutliveTheProcess) {
    GameStart();
    Reopen();
    // start_ is UTC while fire times are local: 12:00 becomes 14:00, and the first reminder is due
    // at 13:00 the next day.
    std::int64_t local = start_ + 2 * kHour;
    EXPECT_EQ(notifications_->Scheduled(),
              (std::vector<Notification>{{"channel_id", "New Vehicle Available!", "", local + 23 * kHour},
                                         {"channel_id", "You received +10mph!", "", local + 71 * kHour}}));
    auto channels = notifications_->Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "channel_id");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "Generic notifications");
    EXPECT_EQ(channels[0].importance, 3);
}

TEST_F(DesktopNotificationsTest, TwoStartsTenHoursApartLeaveOnlyTheSecondStartsReminders) {
    GameStart();
    // Ten hours is short of both 23 and 71, so the first start's reminders are still pending; if
    // GameStart did not cancel them, four would be scheduled.
    DeviceClock::Advance(10 * kHour);
    Reopen();
    GameStart();
    std::int64_t local = DeviceClock::LocalNow();
    auto scheduled = notifications_->Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].fireTime, local + 23 * kHour);
    EXPECT_EQ(scheduled[1].fireTime, local + 71 * kHour);
    EXPECT_EQ(notifications_->Channels().size(), 1u) << "registering again updates the channel";
}

TEST_F(DesktopNotificationsTest, AReminderThatFiredCountsAsDisplayedUntilCancelled) {
    GameStart();
    // 30 hours lies between 23 and 71: the first reminder has fired and the second is still
    // pending.
    DeviceClock::Advance(30 * kHour);
    Reopen();
    auto displayed = notifications_->Displayed();
    ASSERT_EQ(displayed.size(), 1u);
    EXPECT_EQ(displayed[0].title, "New Vehicle Available!");
    ASSERT_EQ(notifications_->Scheduled().size(), 1u);

    notifications_->CancelAllDisplayed();
    EXPECT_TRUE(notifications_->Displayed().empty());
    EXPECT_EQ(notifications_->Scheduled().size(), 1u) << "cancelling displayed ones keeps the pending one";
    notifications_->CancelAllScheduled();
    EXPECT_TRUE(notifications_->Scheduled().empty());
}

TEST_F(DesktopNotificationsTest, SchedulingOnAnUnknownChannelIsReportedButKept) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    ::testing::internal::CaptureStderr();
    notifications_->Schedule({"nowhere", "Title", "Text", DeviceClock::LocalNow() + kHour});
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("nowhere"), std::string::npos) << log;
    EXPECT_EQ(notifications_->Scheduled().size(), 1u);
}

}  // namespace
}  // namespace up
