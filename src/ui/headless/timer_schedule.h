#pragma once
// Runs the enabled timers of a headless run by the machine's clock: a test
// moves the clock (the fake one moves when asked to sleep) and the timers
// whose time came fire in order.

#include <cstdint>
#include <vector>

namespace vq {

class Clock;
class Form;
class Timer;

class TimerSchedule {
  public:
    explicit TimerSchedule(Clock& clock) : clock_(clock) {}

    // The clock's tick count, in ms.
    std::int64_t now() const;
    // (Re)starts the timer: it is due one interval from now.
    void start(Timer& timer);
    void stop(const Timer& timer);
    void stopAllOf(const Form& form);
    bool running(const Timer& timer) const;
    // Moves the clock by `ms` (0: not at all), firing each timer whose time
    // came, in the order of their due times (equal times: the one started
    // earlier first), with the clock at that time; a timer due several times
    // on the way fires several times. A timer already overdue (the clock
    // moved without a pump) fires once. Returns the number fired.
    std::size_t advance(std::int64_t ms);

  private:
    struct Entry {
        Timer* timer;
        std::int64_t due;
        std::uint64_t order;
    };
    // Moves the clock on to `when` unless it is there already.
    void moveTo(std::int64_t when);

    Clock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace vq
