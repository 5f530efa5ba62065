#include "ui/headless/timer_schedule.h"

#include "platform/clock.h"

#include "ui/controls.h"
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

namespace vq {

namespace {
// A runaway test (a 1 ms timer over hours of clock) stops here.
constexpr std::size_t kMaxFiringsPerAdvance = 10'000'000;
} // namespace

std::int64_t TimerSchedule::now() const {
    return static_cast<std::int64_t>(clock_.tickCount());
}

void TimerSchedule::moveTo(std::int64_t when) {
    // Sleeps are 32-bit: a long way goes in steps (at most a few).
    constexpr std::int64_t kLongestSleep = 0x7fffffff;
    std::int64_t left = when - now();
    while (left > 0) {
        const std::int64_t step = std::min(left, kLongestSleep);
        clock_.sleep(static_cast<std::uint32_t>(step));
        left -= step;
    }
}

void TimerSchedule::start(Timer& timer) {
    stop(timer);
    entries_.push_back({&timer, now() + timer.interval(), nextOrder_++});
}

void TimerSchedule::stop(const Timer& timer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.timer == &timer; });
}

void TimerSchedule::stopAllOf(const Form& form) {
    std::erase_if(entries_, [&](const Entry& e) { return &e.timer->form() == &form; });
}

bool TimerSchedule::running(const Timer& timer) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.timer == &timer; });
}

std::size_t TimerSchedule::advance(std::int64_t ms) {
    const std::int64_t target = now() + std::max<std::int64_t>(ms, 0);
    std::size_t fired = 0;
    while (fired < kMaxFiringsPerAdvance) {
        auto next =
            std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == entries_.end() || next->due > target) break;
        moveTo(next->due);
        // A timer whose periods passed while nothing pumped fires once, as
        // a window gets one timer message however many periods passed.
        const std::int64_t interval = next->timer->interval();
        const std::int64_t late = now() - next->due;
        next->due += interval * (late / interval + 1);
        next->order = nextOrder_++;
        // The handler may start or stop timers, so nothing is held across it.
        Timer* timer = next->timer;
        ++fired;
        timer->tick();
    }
    if (fired >= kMaxFiringsPerAdvance) throw std::logic_error("timer schedule ran away");
    moveTo(target);
    return fired;
}

} // namespace vq
