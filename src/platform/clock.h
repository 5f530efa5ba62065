#pragma once
// Time: a millisecond counter for stopwatches and the local date and time.

#include <cstdint>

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
};

} // namespace vq
