/*
 * Reads the wall clock as ticks and converts ticks to and from calendar fields and text. A reading
 * comes from the system clock, or from one process-wide frozen state while that is set, and then
 * passes through readingHook if there is one. The conversions are plain arithmetic that neither
 * the frozen state nor the hook affects.
 */
#include "platform/storage/DeviceClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace up {

namespace {

struct FrozenClock {
    bool frozen = false;
    std::int64_t utcTicks = 0;
    std::int64_t localOffsetTicks = 0;
};

FrozenClock& Frozen() {
    // Built on first use, so it is ready even for a reading taken during static initialisation.
    static FrozenClock clock;
    return clock;
}

// Floor division, so that times before 1970 (or before year 1) split correctly.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 0001-01-01 for a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    using namespace std::chrono;
    constexpr sys_days kYearOne = sys_days(std::chrono::year(1) / January / 1);
    // The month must be 1..12; a day past the month's end runs on, so 31 April counts as 1 May.
    sys_days d = sys_days(std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day)));
    return (d - kYearOne).count();
}

}  // namespace

namespace {
std::int64_t LiveUtc() {
    if (Frozen().frozen) return Frozen().utcTicks;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto hundredNs = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DeviceClock::kUnixEpochTicks + hundredNs.count();
}

std::int64_t LiveLocal() {
    if (Frozen().frozen) return Frozen().utcTicks + Frozen().localOffsetTicks;
    // LiveUtc, not UtcNow, so the hook sees one local reading and no extra UTC one.
    std::int64_t utc = LiveUtc();
    std::time_t seconds = std::time_t(DeviceClock::ToUnixSeconds(utc));
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is seconds east of UTC, daylight saving included; adding it to utc keeps the
    // fraction of a second that time_t dropped.
    return utc + std::int64_t(local.tm_gmtoff) * DeviceClock::kTicksPerSecond;
}
}  // namespace

std::int64_t DeviceClock::UtcNow() { return readingHook ? readingHook(false, LiveUtc()) : LiveUtc(); }
std::int64_t DeviceClock::LocalNow() { return readingHook ? readingHook(true, LiveLocal()) : LiveLocal(); }

void DeviceClock::Freeze(std::int64_t utcTicks, std::int64_t localOffsetTicks) {
    Frozen() = {true, utcTicks, localOffsetTicks};
}

// Readings ignore the sum unless the clock is frozen, and the next Freeze overwrites it.
void DeviceClock::Advance(std::int64_t ticks) { Frozen().utcTicks += ticks; }

void DeviceClock::Unfreeze() { Frozen() = {}; }

std::int64_t DeviceClock::ToUnixSeconds(std::int64_t ticks) { return FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond); }

std::int64_t DeviceClock::FromCivil(const CivilTime& t) {
    std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
    std::int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * kTicksPerSecond + t.ticks;
}

CivilTime DeviceClock::ToCivil(std::int64_t ticks) {
    using namespace std::chrono;
    // Flooring at both steps keeps the remainders non-negative: ticks = -1 gives totalSeconds -1,
    // days -1, secondOfDay 86399 and t.ticks 9'999'999, the last instant of year 0.
    std::int64_t totalSeconds = FloorDiv(ticks, kTicksPerSecond);
    std::int64_t days = FloorDiv(totalSeconds, 86400);
    std::int64_t secondOfDay = totalSeconds - days * 86400;
    constexpr sys_days kYearOne = sys_days(std::chrono::year(1) / January / 1);
    year_month_day ymd{kYearOne + std::chrono::days(days)};
    CivilTime t;
    t.year = int(ymd.year());
    t.month = int(unsigned(ymd.month()));
    t.day = int(unsigned(ymd.day()));
    t.hour = int(secondOfDay / 3600);
    t.minute = int(secondOfDay / 60 % 60);
    t.second = int(secondOfDay % 60);
    t.ticks = int(ticks - totalSeconds * kTicksPerSecond);
    return t;
}

std::string DeviceClock::FormatIso8601Utc(std::int64_t utcTicks) {
    CivilTime t = ToCivil(utcTicks);
    char buf[96];  // room for any int in every field, so the text is never cut
    // Milliseconds are cut, not rounded: 9'999'999 ticks print as 999, so no carry into the
    // seconds is needed.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, int(t.ticks / kTicksPerMillisecond));
    return buf;
}

std::string DeviceClock::FormatCompact(std::int64_t ticks) {
    CivilTime t = ToCivil(ticks);
    char buf[40];
    // The fraction is dropped, so times within one second give the same text.
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace up
