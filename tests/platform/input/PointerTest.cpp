// The one finger: frame flags from queued window events and injected presses.
#include <gtest/gtest.h>

#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"

namespace up {
namespace {

// Pointer keeps its state in statics. Resetting on both sides stops a held finger or a queued
// event from reaching the next test.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override { Pointer::Reset(); }
    void TearDown() override { Pointer::Reset(); }
};

TEST_F(PointerTest, PressHoldReleaseFrames) {
    // Queueing only stores the event; Update applies it. The pressed and released flags last for
    // one Update, while held lasts from press to release.
    Pointer::QueueDown(100, 200);
    Pointer::Update();
    EXPECT_TRUE(Pointer::pressedThisFrame);
    EXPECT_TRUE(Pointer::held);
    EXPECT_EQ(Pointer::position, Vector2(100, 200));
    EXPECT_EQ(Pointer::pressPosition, Vector2(100, 200));
    Pointer::QueueMove(140, 210);
    Pointer::Update();
    EXPECT_FALSE(Pointer::pressedThisFrame);
    EXPECT_TRUE(Pointer::held);
    EXPECT_EQ(Pointer::position, Vector2(140, 210));
    Pointer::QueueUp(150, 215);
    Pointer::Update();
    EXPECT_TRUE(Pointer::releasedThisFrame);
    EXPECT_FALSE(Pointer::held);
    Pointer::Update();
    EXPECT_FALSE(Pointer::releasedThisFrame);
    EXPECT_EQ(Pointer::position, Vector2(150, 215));  // last known position stays
}

// An Update stops before a second change between up and down, so the three queued events take
// three Updates: press, release, press. A quick tap is therefore seen by code that only looks at
// held once a frame.
TEST_F(PointerTest, TapBetweenTwoFramesStillShowsOneHeldFrame) {
    Pointer::QueueDown(10, 10);
    Pointer::QueueUp(12, 10);
    Pointer::QueueDown(20, 20);
    Pointer::Update();
    EXPECT_TRUE(Pointer::pressedThisFrame);
    EXPECT_TRUE(Pointer::held);
    EXPECT_FALSE(Pointer::releasedThisFrame);
    Pointer::Update();
    EXPECT_TRUE(Pointer::releasedThisFrame);
    EXPECT_FALSE(Pointer::held);
    Pointer::Update();
    EXPECT_TRUE(Pointer::pressedThisFrame);
    EXPECT_EQ(Pointer::position, Vector2(20, 20));
}

TEST_F(PointerTest, InjectDescribesTheFingerState) {
    // Inject takes a state, not an event, and compares it with the state after the events already
    // queued. That is how the second call knows the finger is down although held is still false.
    Pointer::Inject(true, 50, 60);
    Pointer::Inject(true, 55, 60);  // still down: a move, not a second press
    EXPECT_FALSE(Pointer::held);    // nothing applies before Update
    Pointer::Update();
    EXPECT_TRUE(Pointer::pressedThisFrame);
    EXPECT_EQ(Pointer::position, Vector2(55, 60));
    Pointer::Inject(true, 70, 60);
    Pointer::Update();
    EXPECT_FALSE(Pointer::pressedThisFrame);
    EXPECT_EQ(Pointer::position, Vector2(70, 60));
    Pointer::Inject(false, 70, 60);
    Pointer::Inject(false, 70, 60);  // already up: no second release
    Pointer::Update();
    EXPECT_TRUE(Pointer::releasedThisFrame);
    Pointer::Update();
    EXPECT_FALSE(Pointer::releasedThisFrame);
}

TEST_F(PointerTest, StrayReleaseAndCancel) {
    Pointer::QueueUp(5, 5);  // never pressed
    Pointer::Update();
    EXPECT_FALSE(Pointer::releasedThisFrame);
    Pointer::QueueDown(5, 5);
    Pointer::Update();
    // Unlike the queued events, Cancel acts at once, so the flags are read without another Update.
    Pointer::Cancel();  // focus lost while held
    EXPECT_FALSE(Pointer::held);
    EXPECT_TRUE(Pointer::releasedThisFrame);
}

// The area's y equals the second inset, and the first is taken off the far end: 34 + 838 = 872,
// which leaves 88 of 960. Insets survive a change of size, giving 1920 - 122 = 1798.
TEST(Screen, SafeAreaFollowsInsetsAndSize) {
    Screen::Reset();
    EXPECT_EQ(Screen::safeArea().height, 960);
    Screen::SetSafeAreaInsets(88, 34);
    SafeRect a = Screen::safeArea();
    EXPECT_EQ(a.y, 34);
    EXPECT_EQ(a.height, 960 - 88 - 34);
    EXPECT_EQ(a.width, 540);
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea().height, 1920 - 88 - 34);
    Screen::SetSafeAreaInsets(2000, 2000);  // impossible insets: an empty area, never negative
    EXPECT_EQ(Screen::safeArea().height, 0);
    // Size and insets are static as well, so the defaults are put back.
    Screen::Reset();
}

}  // namespace
}  // namespace up
