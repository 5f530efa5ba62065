#pragma once
// A clock that moves only when a test moves it.

#include "platform/clock.h"
#include "platform/files.h"

#include <cstdint>
#include <mutex>

namespace vq {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(std::int64_t days, int& year, int& month, int& day);
// Day of the week of a date: 0 Sunday … 6 Saturday.
int dayOfWeek(int year, int month, int day);
// A date and time as a FILETIME (the fake has no time zone: local time is UTC).
FileTime toFileTime(const DateTime& when);
DateTime fromFileTime(FileTime time);

class FakeClock : public Clock {
  public:
    // Starts at tick 1000000 on 2010-06-15 12:00:00.000.
    FakeClock();

    std::uint64_t tickCount() override;
    DateTime now() override;
    // Moves the clock on instead of waiting.
    void sleep(std::uint32_t milliseconds) override;

    void setTickCount(std::uint64_t ticks);
    void setNow(const DateTime& when); // normalised (e.g. second 75 rolls over)
    // Moves the tick count and the date and time forward together.
    void advance(std::uint64_t milliseconds);
    // With a step, every tickCount() call moves the clock on by that many
    // milliseconds after answering (stopwatch loops then make progress).
    void setAutoAdvance(std::uint64_t millisecondsPerCall);
    FileTime fileTimeNow();

  private:
    std::mutex mutex_;
    std::uint64_t ticks_ = 1000000;
    FileTime time_ = 0;
    std::uint64_t autoStep_ = 0;
};

} // namespace vq
