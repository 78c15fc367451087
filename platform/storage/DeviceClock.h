// The device's wall clock in ticks: signed 64-bit counts of 100 ns since
// 0001-01-01 00:00:00 of the proleptic Gregorian calendar. Saved time stamps
// and notification times use this unit. Tests can freeze the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace up {

struct CivilTime {
    int year = 1;    // 1..9999
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int ticks = 0;   // 0..9'999'999, the fraction of the second
};

class DeviceClock {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    // Ticks at 1970-01-01 00:00:00 UTC.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    static std::int64_t UtcNow();
    // UTC plus the device's current offset from UTC (time zone and daylight saving).
    static std::int64_t LocalNow();

    // Stops the clock at `utcTicks`, with local time `localOffsetTicks` ahead of UTC,
    // until Unfreeze. For tests; the game never calls these.
    static void Freeze(std::int64_t utcTicks, std::int64_t localOffsetTicks = 0);
    // Moves a frozen clock forward (negative: back).
    static void Advance(std::int64_t ticks);
    static void Unfreeze();

    // Sees every reading (`local`: LocalNow, else UtcNow) and returns the one
    // the caller gets: a recording keeps it, a replay answers from the file.
    // Empty = the live reading. Cleared by the engine's reset.
    static inline std::function<std::int64_t(bool local, std::int64_t live)> readingHook;

    static std::int64_t FromUnixSeconds(std::int64_t seconds) { return kUnixEpochTicks + seconds * kTicksPerSecond; }
    // Whole seconds since 1970, rounded toward minus infinity.
    static std::int64_t ToUnixSeconds(std::int64_t ticks);

    static std::int64_t FromCivil(const CivilTime& t);
    static CivilTime ToCivil(std::int64_t ticks);

    // "2024-03-05T07:08:09.123Z" (milliseconds, UTC).
    static std::string FormatIso8601Utc(std::int64_t utcTicks);
    // "20240305T070809", for file names.
    static std::string FormatCompact(std::int64_t ticks);
};

}  // namespace up
