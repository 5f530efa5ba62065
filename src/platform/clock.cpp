/*
 * Supplies the calendar arithmetic behind Clock's static helpers, with no time zone. A FILETIME is
 * split into days and milliseconds, its days are moved from the 1601 epoch to 1970 and turned into
 * a date by civilFromDays, and fileTimeOfDateTime runs the reverse through daysFromCivil after
 * validating every field. dosDateTime reuses that validation and packs the fields into DOS words.
 */
#include "platform/clock.h"

namespace vq {

namespace {

constexpr std::int64_t DaysFrom1601To1970 = 134774;
constexpr std::uint64_t TicksPerMs = 10000;
constexpr std::uint64_t MsPerDay = 86400000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March so the leap day ends the year; January and February count in the year
    // before, so 1970-01-01 uses y = 1969.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 is 0 and January 1 is 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace for 1970-01-01: era 4, yoe 369, doy 306, doe 135080, so 4*146097 + 135080 - 719468 =
    // 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

} // namespace

std::optional<DateTime> Clock::dateTimeOfFileTime(std::uint64_t fileTime) {
    // FileTimeToSystemTime refuses values with the high bit set.
    if (fileTime >= 0x8000000000000000ULL) return std::nullopt;
    // Example: 116444736000000000 ticks is 11644473600000 ms, exactly 134774 days with no rest, so
    // the result is 1970-01-01 00:00:00.000.
    const std::uint64_t ms = fileTime / TicksPerMs;
    const std::uint64_t days = ms / MsPerDay;
    std::uint64_t rest = ms % MsPerDay;
    DateTime t;
    civilFromDays(static_cast<std::int64_t>(days) - DaysFrom1601To1970, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    t.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    t.second = static_cast<int>(rest / 1000);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

std::optional<std::uint64_t> Clock::fileTimeOfDateTime(const DateTime& w) {
    // Month is checked before daysInMonth is called, which the left-to-right || guarantees;
    // February 29 passes only in leap years.
    if (w.year < 1601 || w.year > 30827 || w.month < 1 || w.month > 12 || w.day < 1 ||
        w.day > daysInMonth(w.year, w.month) || w.hour < 0 || w.hour > 23 || w.minute < 0 ||
        w.minute > 59 || w.second < 0 || w.second > 59 || w.millisecond < 0 ||
        w.millisecond > 999)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(w.year, static_cast<unsigned>(w.month),
                                            static_cast<unsigned>(w.day)) +
                              DaysFrom1601To1970;
    const std::uint64_t ms = static_cast<std::uint64_t>(days) * MsPerDay +
                             static_cast<std::uint64_t>(w.hour) * 3600000 +
                             static_cast<std::uint64_t>(w.minute) * 60000 +
                             static_cast<std::uint64_t>(w.second) * 1000 +
                             static_cast<std::uint64_t>(w.millisecond);
    // Example: 1970-01-01 00:00:00.000 gives 134774 days, 11644473600000 ms, and
    // 116444736000000000 ticks.
    return ms * TicksPerMs;
}

std::optional<std::uint32_t> Clock::dosDateTime(const DateTime& w) {
    // fileTimeOfDateTime is called only for its field checks; the 7-bit year field holds offsets
    // 0..127 from 1980.
    if (w.year < 1980 || w.year > 2107 || !fileTimeOfDateTime(w)) return std::nullopt;
    // Year offset in bits 9-15, month in 5-8, day in 0-4: 2010-06-15 gives (30<<9)|(6<<5)|15 =
    // 15567.
    const std::uint32_t date = static_cast<std::uint32_t>(((w.year - 1980) << 9) | (w.month << 5) | w.day);
    const std::uint32_t time =
        static_cast<std::uint32_t>((w.hour << 11) | (w.minute << 5) | (w.second / 2));
    return (date << 16) | time;
}

} // namespace vq
