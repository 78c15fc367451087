#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace up {
namespace {

using nlohmann::json;

TEST(AnimationCurve, HoldsTheEndValuesOutsideItsKeys) {
    AnimationCurve c({{1, 5, 3, 3}, {2, 8, -1, -1}});
    EXPECT_FLOAT_EQ(c.Evaluate(-100), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 8);
    EXPECT_FLOAT_EQ(c.Evaluate(100), 8);
    EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 5);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(AnimationCurve({{3, 7, 1, 1}}).Evaluate(0), 7);
}

TEST(AnimationCurve, EvaluatesCubicHermiteSegments) {
    // Flat tangents over 0..1: the smoothstep 3s^2 - 2s^3.
    AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    // Tangents are per time unit: over a segment 2 long, slope 2 everywhere is a line.
    AnimationCurve line({{0, 0, 2, 2}, {2, 4, 2, 2}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3);
    // Only the left key's out tangent and the right key's in tangent shape a segment
    // (the outer tangents, 100 here, belong to neighbouring segments). At s = 0.25 the
    // Hermite weights of the two slopes are 0.140625 and -0.046875.
    AnimationCurve wave({{0, 0, 100, 4}, {1, 0, 4, 100}});
    EXPECT_FLOAT_EQ(wave.Evaluate(0.25f), 4 * 0.140625f - 4 * 0.046875f);
    // Keys at 0, 1, 3 with uneven spacing: the right segment is picked.
    AnimationCurve three({{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 20, 0, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(2), 15);
    EXPECT_FLOAT_EQ(three.Evaluate(1), 10);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurve, Presets) {
    AnimationCurve lin = AnimationCurve::Linear(1, 10, 3, 20);
    for (float t : {1.0f, 1.5f, 2.0f, 2.9f}) EXPECT_NEAR(lin.Evaluate(t), 10 + 5 * (t - 1), 1e-5f) << t;
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(ease.Evaluate(1), 5);
    EXPECT_LT(ease.Evaluate(0.2f), 0.2f * 5);  // slow start
    EXPECT_GT(ease.Evaluate(1.8f), 10 - 0.2f * 5);  // slow finish
    AnimationCurve constant = AnimationCurve::Constant(0, 1, 4);
    EXPECT_FLOAT_EQ(constant.Evaluate(0.3f), 4);
    EXPECT_EQ(AnimationCurve::Linear(2, 1, 2, 9).KeyCount(), 1);
}

TEST(AnimationCurve, KeysStaySortedAndSameTimeReplaces) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey({2, 20, 0, 0}), 0);
    EXPECT_EQ(c.AddKey({0, 0, 0, 0}), 0);
    EXPECT_EQ(c.AddKey({1, 10, 0, 0}), 1);
    EXPECT_EQ(c.AddKey({1, 11, 0, 0}), 1);
    ASSERT_EQ(c.KeyCount(), 3);
    EXPECT_FLOAT_EQ(c.Keys()[1].value, 11);
    AnimationCurve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}});
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 10);
}

TEST(AnimationCurve, SmoothTangentsUseTheNeighbours) {
    AnimationCurve c({{0, 0, 9, 9}, {1, 3, 9, 9}, {3, 4, 9, 9}});
    c.SmoothAllTangents();
    EXPECT_FLOAT_EQ(c.Keys()[0].outTangent, 3);       // toward its only neighbour
    EXPECT_FLOAT_EQ(c.Keys()[1].inTangent, 4.0f / 3);  // (4 - 0) / (3 - 0)
    EXPECT_FLOAT_EQ(c.Keys()[1].outTangent, 4.0f / 3);
    EXPECT_FLOAT_EQ(c.Keys()[2].inTangent, 0.5f);
}

TEST(AnimationCurveJson, PairsGetSmoothTangents) {
    AnimationCurve c;
    std::string error;
    ASSERT_TRUE(FromJson(json::parse("[[0, 10], [1, 20]]"), c, error)) << error;
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 12.5f);  // two pairs make a straight line
    ASSERT_TRUE(FromJson(json::parse("[[2, 0], [0, 0], [1, 1]]"), c, error)) << error;
    ASSERT_EQ(c.KeyCount(), 3);
    EXPECT_FLOAT_EQ(c.Keys()[0].time, 0);  // sorted
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.Keys()[1].outTangent, 0);  // peak between equal neighbours is flat
    EXPECT_GT(c.Evaluate(0.5f), 0.5f);           // rises faster than linear into a smooth peak
}

TEST(AnimationCurveJson, ExplicitTangentsInBothForms) {
    AnimationCurve a, b;
    std::string error;
    ASSERT_TRUE(FromJson(json::parse("[[0, 0, 0, 0], [1, 1, 0, 0]]"), a, error)) << error;
    ASSERT_TRUE(FromJson(json::parse(R"({"keys": [{"time": 0, "value": 0, "in": 0, "out": 0},
                                                   {"time": 1, "value": 1, "in": 0, "out": 0}]})"),
                         b, error))
        << error;
    EXPECT_FLOAT_EQ(a.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(b.Evaluate(0.25f), 0.15625f);
    // Objects without tangents are smooth, like pairs.
    ASSERT_TRUE(FromJson(json::parse(R"({"keys": [{"time": 0, "value": 0}, {"value": 4, "time": 2}]})"), b, error));
    EXPECT_FLOAT_EQ(b.Evaluate(0.5f), 1);
    // Pairs and quadruples mix.
    ASSERT_TRUE(FromJson(json::parse("[[0, 0], [1, 1, 5, 5], [2, 2]]"), a, error)) << error;
    EXPECT_FLOAT_EQ(a.Keys()[1].inTangent, 5);
    EXPECT_FLOAT_EQ(a.Keys()[0].outTangent, 1);
}

TEST(AnimationCurveJson, RejectsMalformedCurvesAndKeepsTheOldOne) {
    const char* bad[] = {
        "[]",
        "5",
        "\"linear\"",
        "[[0]]",
        "[[0, 1, 2]]",
        "[[0, \"1\"]]",
        "[[0, 1], [0, 2]]",  // two keys at one time
        "[0, 1]",
        R"({"keys": []})",
        R"({"key": [[0, 1]]})",
        R"({"keys": [[0, 1]]})",  // object form wants objects
        R"({"keys": [{"time": 0}]})",
        R"({"keys": [{"time": 0, "value": 1, "in": 0}]})",
        R"({"keys": [{"time": 0, "value": 1, "slope": 0}]})",
        R"({"keys": [{"time": 0, "value": 1}], "wrap": "loop"})",
    };
    for (const char* text : bad) {
        AnimationCurve c = AnimationCurve::Linear(0, 7, 1, 7);
        std::string error;
        EXPECT_FALSE(FromJson(json::parse(text), c, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 7) << text;
    }
    std::string error;
    AnimationCurve c;
    FromJson(json::parse("[[0, 1], [2, true]]"), c, error);
    EXPECT_NE(error.find("key 1"), std::string::npos) << error;  // the message points at the key
}

}  // namespace
}  // namespace up
