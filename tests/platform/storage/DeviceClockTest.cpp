/*
 * Checks the conversions between calendar fields, Unix seconds and ticks of 100 nanoseconds
 * counted from the start of year 1, then the live and frozen clock readings and the two text
 * formats. Conversions are compared with fixed numbers, live readings with the system clock or
 * with each other inside a tolerance. Freezing acts on static state of the clock, so the test that
 * freezes it also calls Unfreeze before it ends.
 */
#include "platform/storage/DeviceClock.h"
#include "tests/platform/WasmLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace up {
namespace {

TEST(DeviceClock, CivilDatesAndTicksAgree) {
    struct Case {
        CivilTime civil;
        std::int64_t ticks;
    };
    // The 1969 row is one tick below the 1970 row, so the conversion has to borrow through all the
    // fields: 621355968000000000 - 1 becomes 31 December, 23:59:59 and 9999999 ticks.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0}, 621355968000000000},
        {{2000, 1, 1, 0, 0, 0}, 630822816000000000},
        {{2024, 2, 29, 12, 30, 15, 1234567}, 638448066151234567},
        {{9999, 12, 31, 23, 59, 59, 9999999}, 3155378975999999999},
        {{1969, 12, 31, 23, 59, 59, 9999999}, 621355967999999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceClock::FromCivil(c.civil), c.ticks) << c.civil.year;
        CivilTime back = DeviceClock::ToCivil(c.ticks);
        EXPECT_EQ(back.year, c.civil.year);
        EXPECT_EQ(back.month, c.civil.month);
        EXPECT_EQ(back.day, c.civil.day);
        EXPECT_EQ(back.hour, c.civil.hour);
        EXPECT_EQ(back.minute, c.civil.minute);
        EXPECT_EQ(back.second, c.civil.second);
        EXPECT_EQ(back.ticks, c.civil.ticks);
    }
}

TEST(DeviceClock, UnixSecondsConvertBothWays) {
    EXPECT_EQ(DeviceClock::FromUnixSeconds(0), DeviceClock::kUnixEpochTicks);
    EXPECT_EQ(DeviceClock::FromUnixSeconds(1'700'000'000), 621355968000000000 + 17'000'000'000'000'000);
    // 15,000,000 ticks are 1.5 seconds, and the half second is dropped.
    EXPECT_EQ(DeviceClock::ToUnixSeconds(DeviceClock::kUnixEpochTicks + 15'000'000), 1);
    // Before 1970 whole seconds round down, not toward zero.
    EXPECT_EQ(DeviceClock::ToUnixSeconds(DeviceClock::kUnixEpochTicks - 1), -1);
}

TEST(DeviceClock, UtcNowMatchesTheSystemClock) {
    auto unixNow = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::int64_t seconds = DeviceClock::ToUnixSeconds(DeviceClock::UtcNow());
    // The two clocks are read one after the other and cut to whole seconds, so a second may turn
    // between the readings.
    EXPECT_NEAR(double(seconds), double(unixNow.count()), 2.0);
}

TEST(DeviceClock, LocalNowFollowsTheTimeZone) {
    UPSHIFT_SKIP_IN_WASM("no time zone through TZ under node");
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer is only tested for null.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC-3", 1);  // POSIX sign: three hours ahead of UTC
    tzset();
    std::int64_t utc = DeviceClock::UtcNow();
    std::int64_t local = DeviceClock::LocalNow();
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_NEAR(double(local - utc), 3.0 * 3600 * DeviceClock::kTicksPerSecond, 2.0 * DeviceClock::kTicksPerSecond);
}

TEST(DeviceClock, AFrozenClockStandsStillUntilAdvanced) {
    std::int64_t t = DeviceClock::FromCivil({2030, 6, 1, 8, 0, 0});
    DeviceClock::Freeze(t, 2 * 3600 * DeviceClock::kTicksPerSecond);
    EXPECT_EQ(DeviceClock::UtcNow(), t);
    EXPECT_EQ(DeviceClock::LocalNow(), t + 2 * 3600 * DeviceClock::kTicksPerSecond);
    DeviceClock::Advance(10 * DeviceClock::kTicksPerSecond);
    EXPECT_EQ(DeviceClock::UtcNow(), t + 10 * DeviceClock::kTicksPerSecond);
    DeviceClock::Unfreeze();
    EXPECT_GT(DeviceClock::UtcNow(), DeviceClock::FromCivil({2020, 1, 1}));
    // The frozen instant lies in 2030, so a reading below it shows that the live clock is back.
    EXPECT_LT(DeviceClock::UtcNow(), t);
}

TEST(DeviceClock, FormatsForLogsAndFileNames) {
    // 1239999 ticks are 123.9999 milliseconds. The ISO text cuts this to .123 instead of rounding
    // up, and the compact text has no fraction.
    std::int64_t t = DeviceClock::FromCivil({2024, 3, 5, 7, 8, 9, 1239999});
    EXPECT_EQ(DeviceClock::FormatIso8601Utc(t), "2024-03-05T07:08:09.123Z");
    EXPECT_EQ(DeviceClock::FormatCompact(t), "20240305T070809");
}

}  // namespace
}  // namespace up
