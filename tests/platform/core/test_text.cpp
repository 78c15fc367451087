/*
 * Pins down the exact text made from numbers, in the general form and in the fixed and grouped
 * ones. Tables pair a value with its text, covering halves, signs, zero and values that are not
 * finite, while a sweep parses the general form back to prove that no digit is lost. The fixed
 * forms round the decimal digits of a number rather than its binary value, so the argument's type
 * matters: a float is taken at 7 significant digits, a double at 15, and an integer exactly.
 */
#include "platform/core/FloatText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace up {
namespace {

// Exponents start below 0.0001 and from 1E+09 up, with at least two digits. 123456789.0f is stored
// as 123456792, but 12345679 is enough to identify it, so a zero fills the last place. Negative
// zero loses its sign.
TEST(FloatToText, WritesTheShortestGeneralForm) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},          {20, "20"},
        {0.25f, "0.25"},        {0.1f, "0.1"},
        {-60, "-60"},           {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},    {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},   {100000000, "100000000"},
        {1e9f, "1E+09"},        {123456789.0f, "123456790"},
        {FLT_MAX, "3.4028235E+38"}, {-2.5e12f, "-2.5E+12"},
        {1e-45f, "1E-45"},      {0, "0"},
        {-0.0f, "0"},           {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"}, {std::nanf(""), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToText(c.v), c.text) << "for " << c.v;
}

TEST(FloatToText, ReadsBackAsTheSameFloat) {
    // Sweep every magnitude with awkward mantissas; any lost digit shows as a mismatch.
    for (float base = 1e-30f; base < 1e30f; base *= 7.31f) {
        // The neighbour one step toward zero is the tightest case: its text needs enough digits to
        // tell it from base.
        for (float v : {base, std::nextafter(base, 0.0f), base * 1.1f, -base * 3.7f}) {
            std::string text = FloatToText(v);
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        }
    }
}

// The sign is settled after rounding: -0.04 becomes a plain 0.0, while -0.06 keeps its minus. A
// carry may add a digit, as in 99.95 to 100.0.
TEST(FormatFixed, RoundsTheWrittenDecimalHalfAwayFromZero) {
    struct Case {
        double v;
        const char* f0;
        const char* f1;
    } cases[] = {
        {0.05, "0", "0.1"},     {0.15, "0", "0.2"},   // 0.15 is 0.1499999... as a double
        {0.25, "0", "0.3"},     {0.35, "0", "0.4"},
        {2.5, "3", "2.5"},      {-2.5, "-3", "-2.5"},
        {0.5, "1", "0.5"},      {1.5, "2", "1.5"},
        {123.456, "123", "123.5"}, {99.95, "100", "100.0"},
        {9.96, "10", "10.0"},   {-0.04, "0", "0.0"},   // no "-0.0"
        {-0.06, "0", "-0.1"},   {0, "0", "0.0"},
        {1e-20, "0", "0.0"},    {1234567.25, "1234567", "1234567.3"},
        {std::nan(""), "NaN", "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatF0(c.v), c.f0) << "F0 of " << c.v;
        EXPECT_EQ(FormatF1(c.v), c.f1) << "F1 of " << c.v;
    }
}

TEST(FormatFixed, FloatsRoundAsWrittenNotAsStored) {
    // Each of these floats is stored a hair below the written half.
    EXPECT_EQ(FormatF1(1.05f), "1.1");
    EXPECT_EQ(FormatF1(0.35f), "0.4");
    EXPECT_EQ(FormatF1(0.45f), "0.5");
    EXPECT_EQ(FormatF1(0.05f), "0.1");  // stored a hair above
    // The same value widened to double keeps its error at 15 digits.
    EXPECT_EQ(FormatF1(double(1.05f)), "1.0");
    // 7 significant digits for a float: large values show their rounded digits.
    EXPECT_EQ(FormatF0(123456789.0f), "123456800");
    // Eight digits cut to seven: 1677721|5 rounds up to 1677722, and a zero fills the last place.
    EXPECT_EQ(FormatF0(16777215.0f), "16777220");
    EXPECT_EQ(FormatFixed(2.0f / 3.0f, 3), "0.667");
    // Integers print exactly.
    EXPECT_EQ(FormatF0(2000), "2000");
    EXPECT_EQ(FormatF1(-7), "-7.0");
}

// Commas go in after rounding, so 999999.5 first becomes 1000000 and then gains a second comma.
TEST(FormatN0, GroupsThousands) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {999999.5, "1,000,000"},
        {1234567.4, "1,234,567"}, {-1234.5, "-1,235"}, {-0.4, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatN0(c.v), c.text) << c.v;
    EXPECT_EQ(FormatN0(1234567), "1,234,567");
    EXPECT_EQ(FormatN0(-100000), "-100,000");
    // The magnitude, 2^63, is one more than long long can hold, so the minus cannot be split off
    // by negating in that type.
    EXPECT_EQ(FormatN0(std::numeric_limits<long long>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatN0(12345.5f), "12,346");
}

}  // namespace
}  // namespace up
