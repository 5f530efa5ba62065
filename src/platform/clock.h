#pragma once
// Time: a millisecond counter for stopwatches and the local date and time.

#include <cstdint>
#include <optional>

namespace vq {

struct DateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed start; never goes backwards.
    virtual std::uint64_t tickCount() = 0;
    virtual DateTime now() = 0; // local time

    // Waits (the fake moves its clock instead). Callers that must keep the
    // windows alive wait in steps and pump messages between them.
    virtual void sleep(std::uint32_t milliseconds) = 0;
    // A FILETIME (100 ns steps since 1601-01-01 UTC, as Files gives the
    // last-write time) in local time; nullopt when it cannot be converted.
    virtual std::optional<DateTime> localTimeOf(std::uint64_t fileTime) {
        return dateTimeOfFileTime(fileTime);
    }

    // Calendar arithmetic on FILETIME values, no time zone involved.
    static std::optional<DateTime> dateTimeOfFileTime(std::uint64_t fileTime);
    static std::optional<std::uint64_t> fileTimeOfDateTime(const DateTime& when);
    // The DOS date (high word) and time (low word) of a date and time, as
    // FileTimeToDosDateTime gives them; nullopt outside 1980..2107.
    static std::optional<std::uint32_t> dosDateTime(const DateTime& when);
};

} // namespace vq
