/*
 * Pins down the edge cases of the math helpers: clamping, empty and reversed ranges, ties,
 * wrapping and overflow. Most of the scalar checks run through tables that print the input of a
 * failing row. SmoothDamp carries its state in the velocity argument, which the caller must keep
 * from frame to frame, so Follow drives it over many steps and the tests compare the outcome with
 * the spring's closed formula.
 */
#include "platform/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace up {
namespace {

TEST(Mathf, LerpClampsItsFractionAndLerpUnclampedDoesNot) {
    struct Case {
        float t, clamped, unclamped;
    } cases[] = {{-0.5f, 10, 5}, {0, 10, 10}, {0.25f, 12.5f, 12.5f}, {1, 20, 20}, {1.5f, 20, 25}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, c.t), c.clamped) << "t=" << c.t;
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, c.t), c.unclamped) << "t=" << c.t;
    }
    EXPECT_EQ(Mathf::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(Mathf::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(Mathf::Lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 0.25f, 1), -1.0f), Color(0, 0, 0, 0));
    EXPECT_EQ(Mathf::Lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 0.25f, 1), 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
}

TEST(Mathf, ClampKeepsTheTypeOfItsValue) {
    // If the int type of the bounds won, 0.5 would come back as 0.
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);  // int bounds for a float value
    EXPECT_FLOAT_EQ(Mathf::Clamp(-2.5f, -1, 1), -1.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 5), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.2f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.2f), 0.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForAnEmptyRange) {
    // The reversed row works out as (2.5 - 10) / (0 - 10) = 0.75, so the range may run downwards.
    struct Case {
        float a, b, v, expected;
    } cases[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1},
        {10, 0, 2.5f, 0.75f},                          // reversed range
        {3, 3, 3, 0}, {3, 3, 100, 0}, {3, 3, -100, 0},  // empty range never divides by zero
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected) << c.a << ".." << c.b << " at " << c.v;
}

TEST(Mathf, SignIsPlusOneForZero) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so its sign bit must not matter.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, RoundingSendsHalvesToTheEvenInteger) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Floor goes down, not toward
    // zero: -0.5 gives -1.
    struct Case {
        float x;
        int nearest, floor;
    } cases[] = {
        {0.5f, 0, 0},   {1.5f, 2, 1},   {2.5f, 2, 2},   {3.5f, 4, 3},    {-0.5f, 0, -1},
        {-1.5f, -2, -2}, {-2.5f, -2, -3}, {2.4999f, 2, 2}, {2.5001f, 3, 2}, {-2.5001f, -3, -3},
        {7.0f, 7, 7},   {8388607.5f, 8388608, 8388607},  // largest float with a .5 fraction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.x), c.nearest) << c.x;
        EXPECT_EQ(Mathf::Round(c.x), float(c.nearest)) << c.x;
        EXPECT_EQ(Mathf::FloorToInt(c.x), c.floor) << c.x;
    }
    // Converting a float outside the int range is undefined in C++, so the helpers have to handle
    // it before the cast: results stop at the int limits and NaN gives 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, PingPongIsATriangleWaveAndRepeatWraps) {
    // PingPong has a period of twice the length: 5 with length 2 is 1 into the second period,
    // giving 1. At t = length it is at its peak while Repeat is already back at 0. Negative times
    // stay in range, so Repeat(-0.25, 1) is 0.75.
    struct Case {
        float t, length, pingPong, repeat;
    } cases[] = {
        {0, 1, 0, 0},       {0.25f, 1, 0.25f, 0.25f}, {1, 1, 1, 0},        {1.25f, 1, 0.75f, 0.25f},
        {2, 1, 0, 0},       {2.5f, 1, 0.5f, 0.5f},    {-0.25f, 1, 0.25f, 0.75f},
        {3, 2, 1, 1},       {5, 2, 1, 1},             {4.5f, 2, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-6f) << c.t << " / " << c.length;
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-6f) << c.t << " / " << c.length;
    }
}

TEST(Mathf, MoveTowardsNeverPassesTheTarget) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 10, 3), 10);
    // The limit applies to the length of the move, not to each axis: the distance is 5, so 2.5
    // covers half of it.
    Vector3 v = Mathf::MoveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 2.5f);
    EXPECT_NEAR(v.x, 1.5f, 1e-6f);
    EXPECT_NEAR(v.y, 2.0f, 1e-6f);
    EXPECT_EQ(Mathf::MoveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 6.0f), Vector3(3, 4, 0));
}

TEST(Mathf, DeltaAngleTakesTheShortWayRound) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // The plain difference is 340; a full turn less makes it -20. Exactly half a turn, below,
    // counts as +180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 720 + 90), 90);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // The gap of 0.5 is only 5e-7 of the value, whereas 1.0001 is off by 1e-4. Next to zero a
    // relative tolerance shrinks away, so even 1e-30 is different.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

// Runs SmoothDamp from `from` toward `to` for `seconds` at a fixed frame step.
float Follow(float from, float to, float smoothTime, float dt, float seconds, bool* overshot = nullptr,
             float maxSpeed = Mathf::Infinity, float* fastestStep = nullptr) {
    float x = from, velocity = 0;
    // Rounded because seconds / dt can land just below a whole number, and plain truncation would
    // then drop a frame.
    for (int i = 0; i < int(std::lround(seconds / dt)); ++i) {
        float next = Mathf::SmoothDamp(x, to, velocity, smoothTime, dt, maxSpeed);
        // The product is positive only when next lies beyond the target as seen from the start, in
        // either direction: going to 10, a next of 10.1 gives 10 * 0.1. The flag is only ever set,
        // so the caller must start it at false.
        if (overshot && (to - from) * (next - to) > 0) *overshot = true;
        // Keeps a running maximum, so the caller has to start it at 0.
        if (fastestStep) *fastestStep = std::max(*fastestStep, std::fabs(next - x));
        x = next;
    }
    return x;
}

TEST(Mathf, SmoothDampFollowsACriticallyDampedSpring) {
    // From rest, a critically damped spring with omega = 2 / smoothTime covers
    // 1 - (1 + omega t) e^(-omega t) of the way by time t, and never overshoots.
    const float smoothTime = 0.3f;
    for (float target : {10.0f, -4.0f}) {
        for (float seconds : {0.15f, 0.3f, 0.6f, 2.0f}) {
            // For 0.3 s this is 2, and the spring has covered 1 - 3 * e^-2, about 0.594 of the
            // way: 5.94 toward a target of 10.
            float wt = 2.0f / smoothTime * seconds;
            float expected = target * (1.0f - (1.0f + wt) * std::exp(-wt));
            bool overshot = false;
            EXPECT_NEAR(Follow(0, target, smoothTime, 1 / 60.0f, seconds, &overshot), expected,
                        std::fabs(target) * 0.01f)
                << "target " << target << " after " << seconds << " s";
            EXPECT_FALSE(overshot);
        }
    }
    // The step size barely changes the motion: 20 Hz and 240 Hz agree.
    EXPECT_NEAR(Follow(0, 10, smoothTime, 1 / 20.0f, 0.3f), Follow(0, 10, smoothTime, 1 / 240.0f, 0.3f), 0.1f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    float fastest = 0;
    float dt = 1 / 60.0f;
    float x = Follow(0, 100, 0.1f, dt, 1.0f, nullptr, 20.0f, &fastest);
    // The cap of 20 units per second allows 20 / 60, about 0.33, in one frame; the factor 1.01
    // leaves room for float error.
    EXPECT_LE(fastest, 20.0f * dt * 1.01f);
    EXPECT_GT(x, 15.0f);  // still moving at close to the cap
    EXPECT_LT(x, 20.5f);
}

TEST(Mathf, SmoothDampVectorConvergesAlongTheLine) {
    // The path starts at the origin, so a point lies on the line to the target exactly when its
    // cross product with the target is zero.
    Vector3 x(0, 0, 0), velocity(0, 0, 0), target(3, -4, 12);
    for (int i = 0; i < 120; ++i) {
        x = Mathf::SmoothDamp(x, target, velocity, 0.25f, 1 / 60.0f);
        // Stays on the segment from the start to the target.
        EXPECT_NEAR(glm::length(glm::cross(x, target)), 0.0f, 1e-3f);
        EXPECT_LE(glm::length(x), glm::length(target) + 1e-4f);
    }
    // 120 steps of 1/60 make 2 seconds, eight times the smooth time.
    EXPECT_NEAR(glm::length(x - target), 0.0f, 0.01f);
}

}  // namespace
}  // namespace up
