/*
 * Implements FakeClock over a FILETIME and a separate tick counter, moved only by advance, sleep,
 * the setters, or the auto step in tickCount. It also defines the free calendar helpers:
 * toFileTime and fromFileTime convert through daysFromCivil and civilFromDays with no time zone,
 * and toFileTime rolls out-of-range fields over instead of refusing them. Every member method
 * takes mutex_.
 */
#include "platform/fake/fake_clock.h"

namespace vq {

namespace {

constexpr std::uint64_t TicksPerMs = 10000;
constexpr std::uint64_t TicksPerDay = 86400ull * 1000 * TicksPerMs;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t EpochDays1601 = 134774;

} // namespace

std::int64_t daysFromCivil(int year, int month, int day) {
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int dayOfWeek(int year, int month, int day) {
    const std::int64_t d = daysFromCivil(year, month, day); // 1970-01-01 was a Thursday
    // Adding 7 before the last % keeps negative day counts in 0..6; day 0 gives (0 + 7 + 4) % 7 =
    // 4, Thursday.
    return static_cast<int>(((d % 7) + 7 + 4) % 7);
}

FileTime toFileTime(const DateTime& w) {
    // Months outside 1..12 roll over into years; the rest rolls over through the sum.
    int year = w.year + (w.month - 1) / 12;
    // Month 13 gives year + 1 and month 1. Month 0 gives (-1)/12 = 0 and (-1)%12 = -1, so month 0,
    // corrected below to December of the year before.
    int month = (w.month - 1) % 12 + 1;
    if (month < 1) {
        month += 12;
        --year;
    }
    // Day is an offset from the 1st, so day 0 is the last day of the month before and January 32
    // is February 1.
    const std::int64_t days = daysFromCivil(year, month, 1) + (w.day - 1) + EpochDays1601;
    std::int64_t ms = days * 86400000ll + w.hour * 3600000ll + w.minute * 60000ll +
                      w.second * 1000ll + w.millisecond;
    // Times before 1601 clamp to FILETIME 0 instead of wrapping the unsigned result.
    if (ms < 0) ms = 0;
    return static_cast<FileTime>(ms) * TicksPerMs;
}

DateTime fromFileTime(FileTime t) {
    DateTime r;
    const std::int64_t days = static_cast<std::int64_t>(t / TicksPerDay);
    std::uint64_t ms = (t % TicksPerDay) / TicksPerMs;
    civilFromDays(days - EpochDays1601, r.year, r.month, r.day);
    r.hour = static_cast<int>(ms / 3600000);
    r.minute = static_cast<int>(ms / 60000 % 60);
    r.second = static_cast<int>(ms / 1000 % 60);
    r.millisecond = static_cast<int>(ms % 1000);
    return r;
}

FakeClock::FakeClock() {
    time_ = toFileTime(DateTime{2010, 6, 15, 12, 0, 0, 0});
}

std::uint64_t FakeClock::tickCount() {
    std::lock_guard lock(mutex_);
    // Answers the old value and then steps, so the first call after construction returns 1000000
    // even with an auto step.
    const std::uint64_t t = ticks_;
    ticks_ += autoStep_;
    time_ += autoStep_ * TicksPerMs;
    return t;
}

DateTime FakeClock::now() {
    std::lock_guard lock(mutex_);
    return fromFileTime(time_);
}

void FakeClock::sleep(std::uint32_t milliseconds) {
    advance(milliseconds);
}

void FakeClock::setTickCount(std::uint64_t ticks) {
    std::lock_guard lock(mutex_);
    ticks_ = ticks;
}

void FakeClock::setNow(const DateTime& when) {
    std::lock_guard lock(mutex_);
    // Only the date and time change; the tick counter stays where it was.
    time_ = toFileTime(when);
}

void FakeClock::advance(std::uint64_t milliseconds) {
    std::lock_guard lock(mutex_);
    ticks_ += milliseconds;
    time_ += milliseconds * TicksPerMs;
}

void FakeClock::setAutoAdvance(std::uint64_t millisecondsPerCall) {
    std::lock_guard lock(mutex_);
    autoStep_ = millisecondsPerCall;
}

FileTime FakeClock::fileTimeNow() {
    std::lock_guard lock(mutex_);
    return time_;
}

} // namespace vq
