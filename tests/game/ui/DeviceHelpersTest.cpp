// Floating pop-ups, the safe-area inset of panels, and the reminder notifications.
#include "tests/game/flow/ShellFixture.h"

#include "game/ui/Notifications.h"
#include "game/ui/Popup.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

class DeviceHelpersTest : public ShellFixture {};

TEST_F(DeviceHelpersTest, APopupSetUpAtTheCentreAppearsFiftyUnitsAboveIt) {
    GameObject* ui = Spawn("UIPrefab");
    GameObject* go = Spawn("CoinPopupPrefab", &ui->transform());
    Popup* popup = go->GetComponent<Popup>();
    ASSERT_TRUE(popup);
    // A leftover position, depth included, shows that Setup overwrites all three axes instead of
    // adding to them.
    popup->rect->SetAnchoredPosition3D({300, 300, 7});
    popup->Setup({1, 0.5f, 0, 1}, "+5", {0, 0});
    EXPECT_EQ(popup->rect->anchoredPosition3D(), Vector3(0, 50, 0));
    EXPECT_EQ(popup->txtMain->text, "+5");
    EXPECT_EQ(popup->txtMain->color, Color(1, 0.5f, 0, 1));
    // The 50 units are added to the position passed in, not to the last one: 40 + 50 = 90.
    popup->Setup(Color::White(), "+1", {-120, 40});
    EXPECT_EQ(popup->rect->anchoredPosition3D(), Vector3(-120, 90, 0));
}

TEST_F(DeviceHelpersTest, PanelsAreInsetByTheUnsafeBandsInInterfaceUnits) {
    Screen::SetSize(1000, 2000);
    Screen::SetSafeAreaInsets(50, 100);  // 50 px at the top, 100 px at the bottom
    GameObject* ui = Spawn("UIPrefab");
    Frame();
    SafeArea* area = ui->GetComponentInChildren<SafeArea>();
    ASSERT_TRUE(area);
    // Narrower than 9:16, the canvas fits its 1080-unit width: 1000 / 1080 pixels a unit.
    EXPECT_FLOAT_EQ(area->bottomUnits(), 108);  // 100 px / (1000 / 1080)
    // 50 px / (1000 / 1080) = 54 units.
    EXPECT_FLOAT_EQ(area->topUnits(), 54);
    auto* panel = area->GetComponent<RectTransform>();
    EXPECT_EQ(panel->offsetMin(), Vector2(0, 108));
    // Negative because the top edge is pulled down from its anchor.
    EXPECT_EQ(panel->offsetMax(), Vector2(0, -54));
    // Taken again every frame: a new resolution applies at once.
    Screen::SetSafeAreaInsets(0, 0);
    Frame();
    EXPECT_EQ(panel->offsetMin(), Vector2(0, 0));
    EXPECT_EQ(panel->offsetMax(), Vector2(0, 0));
}

TEST_F(DeviceHelpersTest, TwoStartsTenHoursApartLeaveTwoRemindersDueAfterTheSecond) {
    auto start = [&] {
        InNewScene([&] {
            Scene::Current().CreateGameObject("Reminders")->AddComponent<Notifications>();
            Frame();
        });
    };
    start();
    DeviceClock::Advance(10 * kHourTicks);
    // Clears only the call log; the count of two below still depends on the first start's pair
    // having been cancelled.
    notifications.calls.clear();
    start();
    using C = NotificationCall;
    // Order matters: cancelling after scheduling would wipe the new reminders.
    EXPECT_EQ(notifications.calls, (std::vector<C>{C::CancelAllDisplayed, C::CancelAllScheduled, C::RegisterChannel,
                                                   C::Schedule, C::Schedule}));
    ASSERT_EQ(notifications.scheduled.size(), 2u);
    // Due times count from the second start, so the first falls 10 + 23 = 33 hours after
    // kNowTicks.
    std::int64_t now = kNowTicks + 10 * kHourTicks;
    EXPECT_EQ(notifications.scheduled[0], (Notification{"channel_id", "New Vehicle Available!", "", now + 23 * kHourTicks}));
    EXPECT_EQ(notifications.scheduled[1], (Notification{"channel_id", "You received +10mph!", "", now + 71 * kHourTicks}));
    const NotificationChannel& ch = notifications.channels.back();
    EXPECT_EQ(ch.id, "channel_id");
    EXPECT_EQ(ch.name, "Default Channel");
    EXPECT_EQ(ch.description, "Generic notifications");
    EXPECT_EQ(ch.importance, 3);
}

TEST_F(DeviceHelpersTest, RemindersUseTheDevicesLocalTime) {
    DeviceClock::Freeze(kNowTicks, 2 * kHourTicks);  // two hours ahead of UTC
    scene.CreateGameObject("Reminders")->AddComponent<Notifications>();
    Frame();
    ASSERT_EQ(notifications.scheduled.size(), 2u);
    // 2 hours of offset + the 23-hour delay = 25.
    EXPECT_EQ(notifications.scheduled[0].fireTime, kNowTicks + 25 * kHourTicks);
}

}  // namespace
}  // namespace up::test
