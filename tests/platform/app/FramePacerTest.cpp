/*
 * Drives the frame pacer with invented times, so nothing here sleeps. Wait is given the present
 * time and a rate and returns how long to hold the frame; the pacer remembers when that frame will
 * start and measures the next one from there.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/FramePacer.h"

using namespace up;
using namespace std::chrono;

namespace {

// A pacer driven by a made-up clock: each row is a call at `atMs` that must
// wait `waitMs` (to 0.01 ms).
TEST(FramePacer, KeepsASteadyCadenceAndNeverRushesToCatchUp) {
    // Traced at 16.667 ms a frame: the call at 5 starts at 16.667, so the call at 20 is due at
    // 33.333 and waits 13.333. The next is due at 50; arriving at 55 it starts at once, and the
    // one after is due at 71.667.
    struct Call {
        double atMs, waitMs;
        const char* what;
    } calls[] = {
        {0, 0, "the first frame starts at once"},
        {5, 11.667, "a quick frame waits out the rest of its 1/60 s"},
        {20, 13.333, "the cadence is kept from the previous start, not from the call"},
        {55, 0, "a late frame starts at once"},
        {56, 15.667, "and the next one is a whole frame after it"},
        {300, 0, "far behind: no wait"},
        {301, 15.667, "and no burst of frames to catch up"},
    };
    FramePacer pacer;
    FramePacer::Clock::time_point t0{hours(1)};
    for (const Call& c : calls) {
        auto now = t0 + duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(c.atMs));
        double wait = duration<double, std::milli>(pacer.Wait(now, 60)).count();
        EXPECT_NEAR(wait, c.waitMs, 0.01) << c.what;
    }
}

TEST(FramePacer, ARestartStartsTheNextFrameAtOnceAndKeepsCadenceFromIt) {
    FramePacer pacer;
    FramePacer::Clock::time_point t{hours(1)};
    auto at = [&](double ms) { return t + duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(ms)); };
    auto waitMs = [](FramePacer::Clock::duration d) { return duration<double, std::milli>(d).count(); };
    EXPECT_NEAR(waitMs(pacer.Wait(at(0), 60)), 0, 0.01);
    pacer.Restart();
    EXPECT_NEAR(waitMs(pacer.Wait(at(4), 60)), 0, 0.01) << "not held to 16.67 ms after the frame before";
    // 4 + 16.667 - 6 = 14.667.
    EXPECT_NEAR(waitMs(pacer.Wait(at(6), 60)), 14.667, 0.01) << "the cadence counts from the restarted frame";
}

TEST(FramePacer, ANonPositiveRateIsUnpaced) {
    FramePacer pacer;
    FramePacer::Clock::time_point t{hours(1)};
    EXPECT_EQ(pacer.Wait(t, 60), FramePacer::Clock::duration::zero());
    for (int fps : {0, -1}) EXPECT_EQ(pacer.Wait(t + microseconds(10), fps), FramePacer::Clock::duration::zero()) << fps;
    // Had the first start been remembered, this call would wait about 33 ms; an unpaced call
    // clears it.
    EXPECT_EQ(pacer.Wait(t + microseconds(20), 30), FramePacer::Clock::duration::zero()) << "starts afresh";
}

}  // namespace
