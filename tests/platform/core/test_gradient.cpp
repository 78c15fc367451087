/*
 * Checks how gradients blend their keys, and how colours are read from JSON and converted to and
 * from hue, saturation and value. Results go through ExpectColor, which allows 1e-5 per channel
 * because blending and division by 255 are not exact in floats. The JSON tests also hold the
 * readers to one contract: on bad input they return false, fill the error text and leave the
 * output argument as it was.
 */
#include "platform/core/ColorUtil.h"
#include "platform/core/Gradient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace up {
namespace {

using nlohmann::json;

// A failure is reported at a line in this helper, not at the caller's, so where is what identifies
// the case. The checks are not fatal, so every wrong channel shows up.
void ExpectColor(const Color& actual, const Color& expected, const std::string& where = "") {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << where;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << where;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << where;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << where;
}

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    // A key is its value, then its time: alpha climbs from 0 at time 0 to 1 at time 0.5 and stays
    // there. At t = 0.25 alpha is therefore 0.5 while the colour is still at its first key; at t =
    // 0.5 the colour is halfway from red to blue.
    Gradient g({{kRed, 0.25f}, {kBlue, 0.75f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
    ExpectColor(g.Evaluate(0), Color(1, 0, 0, 0), "before the first colour key");
    ExpectColor(g.Evaluate(0.25f), Color(1, 0, 0, 0.5f));
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 1));
    ExpectColor(g.Evaluate(0.9f), Color(0, 0, 1, 1), "after the last key");
    ExpectColor(g.Evaluate(-3), Color(1, 0, 0, 0), "t clamps");
    ExpectColor(g.Evaluate(7), Color(0, 0, 1, 1), "t clamps");
    ExpectColor(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Gradient, FixedModeTakesTheKeyAtOrAfterT) {
    Gradient g({{kRed, 0.2f}, {kGreen, 0.5f}, {kBlue, 1.0f}}, {}, GradientMode::Fixed);
    ExpectColor(g.Evaluate(0.1f), kRed);
    // 0.3 lies between the keys at 0.2 and 0.5 and takes the later one unblended; exactly 0.5
    // still belongs to green.
    ExpectColor(g.Evaluate(0.3f), kGreen);
    ExpectColor(g.Evaluate(0.5f), kGreen);
    ExpectColor(g.Evaluate(0.51f), kBlue);
}

TEST(Gradient, KeysAtOneTimeMakeAHardEdge) {
    // The keys are given out of order. Once sorted, red and green share time 0.5 and must keep
    // their given order: 0.49 then blends red with red, and 0.75 is halfway from green to blue.
    Gradient g({{kBlue, 1.0f}, {kRed, 0.0f}, {kRed, 0.5f}, {kGreen, 0.5f}}, {});
    ExpectColor(g.Evaluate(0.49f), kRed);
    ExpectColor(g.Evaluate(0.75f), Color(0, 0.5f, 0.5f));
}

TEST(GradientJson, ReadsBothForms) {
    Gradient g;
    std::string error;
    ASSERT_TRUE(FromJson(json::parse(R"([["#FF0000", 0], ["#0000ff80", 1]])"), g, error)) << error;
    // The alphas are 1 and 0x80 / 255, so the middle is about 0.751.
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, (1 + 128 / 255.0f) / 2), "alpha comes from the colours");

    ASSERT_TRUE(FromJson(json::parse(R"({"colors": [[[0, 1, 0], 0.5]], "alphas": [[0.25, 0]], "mode": "Fixed"})"), g,
                         error))
        << error;
    EXPECT_EQ(g.mode, GradientMode::Fixed);
    ExpectColor(g.Evaluate(0.9f), Color(0, 1, 0, 0.25f));

    // g is still in Fixed mode from the read above, which would give black at 0.25. The blended
    // 0.75 shows that leaving out "mode" does not keep the old one.
    ASSERT_TRUE(FromJson(json::parse(R"({"colors": [["#000000", 1], ["#FFFFFF", 0]]})"), g, error)) << error;
    ExpectColor(g.Evaluate(0.25f), Color(0.75f, 0.75f, 0.75f, 1), "keys sorted by time");
}

TEST(GradientJson, RejectsMalformedGradientsAndKeepsTheOldOne) {
    // An absent "alphas" is accepted elsewhere, but an empty list is not; unknown keys, and times
    // or channels above 1, are refused too.
    const char* bad[] = {
        "[]",
        "{}",
        "\"#FF0000\"",
        R"([["#FF0000"]])",
        R"([["#FF0000", 1.5]])",
        R"([["#FF0000", "0"]])",
        R"([["red", 0]])",
        R"([[[255, 0, 0], 0]])",
        R"({"colors": [["#FF0000", 0]], "alphas": [[2, 0]]})",
        R"({"colors": [["#FF0000", 0]], "alphas": []})",
        R"({"colors": [["#FF0000", 0]], "mode": "Smooth"})",
        R"({"colors": [["#FF0000", 0]], "colours": []})",
    };
    for (const char* text : bad) {
        Gradient g({{kGreen, 0}}, {});
        std::string error;
        EXPECT_FALSE(FromJson(json::parse(text), g, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        ExpectColor(g.Evaluate(0.5f), kGreen, text);
    }
}

TEST(ParseColor, AcceptsListsAndHex) {
    // Without an alpha the colour is opaque; in the eight-digit form the last two digits are the
    // alpha.
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"[1, 0.5, 0]", Color(1, 0.5f, 0, 1)},
        {"[0, 0, 0, 0.25]", Color(0, 0, 0, 0.25f)},
        {R"("#7EC8F5")", Color(0x7E / 255.0f, 0xC8 / 255.0f, 0xF5 / 255.0f, 1)},
        {R"("#ff3fa480")", Color(1, 0x3F / 255.0f, 0xA4 / 255.0f, 0x80 / 255.0f)},
    };
    for (const Case& c : cases) {
        Color out;
        std::string error;
        ASSERT_TRUE(ParseColor(json::parse(c.text), out, error)) << c.text << ": " << error;
        ExpectColor(out, c.expected, c.text);
    }
}

TEST(ParseColor, RejectsWhatIsNotAColour) {
    // List channels are fractions from 0 to 1, so 255 is out of range. Hex needs the # and exactly
    // six or eight digits.
    const char* bad[] = {
        "[1, 0]", "[1, 0, 0, 1, 1]", "[255, 0, 0]", "[-0.1, 0, 0]", R"(["1", 0, 0])",
        R"("#FFF")", R"("FF0000")", R"("#GG0000")", R"("#FF00001")", "0.5", "null", "{}",
    };
    for (const char* text : bad) {
        // Four different values, so overwriting even one channel before failing is noticed.
        Color out(0.1f, 0.2f, 0.3f, 0.4f);
        std::string error;
        EXPECT_FALSE(ParseColor(json::parse(text), out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(out, Color(0.1f, 0.2f, 0.3f, 0.4f)) << text;
    }
}

TEST(HSV, ConvertsHueSaturationValue) {
    // Hue is a fraction of a full turn. For 0.75 it lies halfway from blue (4/6) to magenta (5/6),
    // so red is half of v: 0.25 when v is 0.5.
    struct Case {
        float h, s, v;
        Color rgb;
    } cases[] = {
        {0, 1, 1, kRed},
        {1.0f / 3, 1, 1, kGreen},
        {2.0f / 3, 1, 1, kBlue},
        {1.0f / 6, 1, 1, Color(1, 1, 0)},
        {0.5f, 0.5f, 1, Color(0.5f, 1, 1)},
        {0.75f, 1, 0.5f, Color(0.25f, 0, 0.5f)},
        {1.0f, 1, 1, kRed},    // hue wraps
        {1.25f, 1, 1, Color(0.5f, 1, 0)},
        {0.3f, 0, 0.4f, Color(0.4f, 0.4f, 0.4f)},
        {0.5f, 0.95f, 0.95f, Color(0.0475f, 0.95f, 0.95f)},  // the rainbow gate's s and v
    };
    for (const Case& c : cases) ExpectColor(HSVToRGB(c.h, c.s, c.v), c.rgb, "h=" + std::to_string(c.h));
}

TEST(HSV, RGBToHSVInvertsHSVToRGB) {
    for (float h = 0; h < 1; h += 0.05f) {
        // Saturation and value stay above 0, because a grey has no hue to recover and black has no
        // saturation either.
        for (float s : {0.2f, 0.95f, 1.0f}) {
            for (float v : {0.3f, 1.0f}) {
                float h2, s2, v2;
                RGBToHSV(HSVToRGB(h, s, v), h2, s2, v2);
                EXPECT_NEAR(h2, h, 1e-4f) << h << " " << s << " " << v;
                EXPECT_NEAR(s2, s, 1e-4f);
                EXPECT_NEAR(v2, v, 1e-5f);
            }
        }
    }
    float h, s, v;
    RGBToHSV(Color(0.5f, 0.5f, 0.5f), h, s, v);
    // The hue of a grey is undefined; the function settles on exactly 0.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace up
