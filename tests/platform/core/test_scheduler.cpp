// Delayed calls and timed sequences: game time, order, ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace up;

namespace {

struct Seq : Component {
    std::vector<std::string> log;
    int ticks = 0;
    // Adding 0.5 before the cast rounds to the nearest millisecond, so a float time such as
    // 0.19999 s still reads as ping@200.
    void Ping() { log.push_back("ping@" + std::to_string(int(Time::time * 1000 + 0.5))); }
    // Its last wait ends on ticks, which only Forever raises, so the sequence gets as far as
    // "until" only in a test that starts both.
    Coroutine Steps() {
        log.push_back("start");
        co_await WaitSeconds(0.5f);
        log.push_back("half");
        co_await NextFrame();
        log.push_back("next");
        co_await WaitUntil{[this] { return ticks >= 3; }};
        log.push_back("until");
    }
    Coroutine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

// Time moves first, so the passes of this frame already see the new game time when they decide
// what is due.
void Frame(Scene& s, float dt = 1.0f / 60.0f) {
    Time::Advance(dt);
    s.RunStartAndUpdate();
    s.RunScheduler();
    s.RunLateUpdate();
    s.EndFrame();
}

}  // namespace

TEST(Scheduler, SequenceRunsToFirstWaitAtOnceThenFollowsGameTime) {
    Time::Reset();
    Scene s;
    auto* q = s.CreateGameObject("q")->AddComponent<Seq>();
    q->StartCoroutine(q->Steps());
    EXPECT_EQ(q->log, std::vector<std::string>{"start"});
    // 29 frames of 1/60 s make 0.483 s, just short of the wait; the 30th frame reaches it.
    for (int i = 0; i < 29; ++i) Frame(s);
    EXPECT_EQ(q->log.size(), 1u);
    Frame(s);  // 0.5 s
    EXPECT_EQ(q->log.back(), "half");
    Frame(s);
    EXPECT_EQ(q->log.back(), "next");
    q->StartCoroutine(q->Forever());
    // Forever counts to 1 while it is being started and then once a frame, so ticks reaches 3
    // after two more frames. Four leave room for the order in which the waits are polled.
    for (int i = 0; i < 4; ++i) Frame(s);
    EXPECT_EQ(q->log.back(), "until");
}

TEST(Scheduler, EverythingStandsStillAtTimeScaleZero) {
    Time::Reset();
    Scene s;
    auto* q = s.CreateGameObject("q")->AddComponent<Seq>();
    q->StartCoroutine(q->Steps());
    q->StartCoroutine(q->Forever());
    q->Invoke(&Seq::Ping, 0.2f);
    // Already 1 here, because starting Forever ran it up to its first wait.
    int ticksBefore = q->ticks;
    Time::timeScale = 0;
    // Two seconds of unscaled frames, longer than both the 0.5 s wait and the 0.2 s call.
    for (int i = 0; i < 120; ++i) Frame(s);
    EXPECT_EQ(q->ticks, ticksBefore) << "NextFrame waits for a frame in which time passes";
    EXPECT_EQ(q->log, std::vector<std::string>{"start"});
    Time::timeScale = 1;
    // The call falls due in the twelfth frame (12/60 s = 0.2 s). Had it slipped to the thirteenth,
    // it would log 217.
    for (int i = 0; i < 13; ++i) Frame(s);
    EXPECT_EQ(q->log.back(), "ping@200");  // first frame at or past 0.2 s of game time
}

TEST(Scheduler, DelayedCallsRunEarliestFirstAndDieWithTheirComponent) {
    Time::Reset();
    Scene s;
    auto* q = s.CreateGameObject("q")->AddComponent<Seq>();
    // The later call is queued first, so running in queue order would show.
    q->Invoke(&Seq::Ping, 0.25f);
    q->Invoke(&Seq::Ping, 0.1f);
    Frame(s, 0.05f);
    EXPECT_TRUE(q->log.empty());
    Frame(s, 0.05f);
    ASSERT_EQ(q->log.size(), 1u);
    EXPECT_EQ(q->log[0], "ping@100");
    Frame(s, 0.1f);
    // Game time is now 0.3 s, past the 0.25 s call. A size of two also shows that neither call
    // repeats.
    Frame(s, 0.1f);
    EXPECT_EQ(q->log.size(), 2u);

    auto* gone = s.CreateGameObject("gone")->AddComponent<Seq>();
    gone->Invoke(&Seq::Ping, 0.05f);
    gone->StartCoroutine(gone->Forever());
    EXPECT_TRUE(gone->IsInvoking());
    s.Destroy(&gone->gameObject());
    Frame(s);
    Frame(s);
    // Three frames add up to the 0.05 s delay of the dropped call. Forever never ends by itself,
    // so a count of zero means its wait was removed too.
    Frame(s);
    EXPECT_EQ(s.PendingWaits(), 0u) << "waits of a destroyed component are dropped";
}

TEST(Scheduler, StopAllCoroutinesFromInsideItsOwnSequenceIsSafe) {
    Time::Reset();
    Scene s;
    struct SelfStop : Component {
        int steps = 0;
        Coroutine Run() {
            ++steps;
            co_await NextFrame();
            ++steps;
            // The sequence is still running when it is stopped, so its frame must outlive this
            // call, up to the next suspension.
            StopAllCoroutines();
            co_await NextFrame();
            ++steps;  // never reached
        }
    };
    auto* c = s.CreateGameObject("c")->AddComponent<SelfStop>();
    c->StartCoroutine(c->Run());
    for (int i = 0; i < 5; ++i) Frame(s);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(s.PendingWaits(), 0u);
}

TEST(TimeTest, FrameTimeIsClampedAndScaled) {
    Time::Reset();
    Time::Advance(5.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime, Time::maximumDeltaTime);
    Time::timeScale = 0.5f;
    // 0.02 s is below the clamp, so only the scale acts on it: 0.02 * 0.5 = 0.01.
    Time::Advance(0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.01f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.02f);
    // Time is static; without this the half scale would stay on for code that runs later in the
    // process.
    Time::Reset();
}
