#pragma once
// Runs the enabled timers of a headless run by a clock that only moves when
// the test says so.

#include <cstdint>
#include <vector>

namespace vq {

class Form;
class Timer;

class TimerSchedule {
  public:
    std::int64_t now() const { return now_; }
    // (Re)starts the timer: it is due one interval from now.
    void start(Timer& timer);
    void stop(const Timer& timer);
    void stopAllOf(const Form& form);
    bool running(const Timer& timer) const;
    // Moves the clock by `ms`, firing each timer whose time came, in the order
    // of their due times (equal times: the one started earlier first); a
    // timer due several times fires several times. Returns the number fired.
    std::size_t advance(std::int64_t ms);

  private:
    struct Entry {
        Timer* timer;
        std::int64_t due;
        std::uint64_t order;
    };
    std::vector<Entry> entries_;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
};

} // namespace vq
