#include "ui/headless/timer_schedule.h"

#include "ui/controls.h"
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

namespace vq {

namespace {
// A runaway test (a 1 ms timer over hours of clock) stops here.
constexpr std::size_t kMaxFiringsPerAdvance = 10'000'000;
} // namespace

void TimerSchedule::start(Timer& timer) {
    stop(timer);
    entries_.push_back({&timer, now_ + timer.interval(), nextOrder_++});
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
    const std::int64_t target = now_ + std::max<std::int64_t>(ms, 0);
    std::size_t fired = 0;
    while (fired < kMaxFiringsPerAdvance) {
        auto next =
            std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == entries_.end() || next->due > target) break;
        now_ = next->due;
        next->due += next->timer->interval();
        next->order = nextOrder_++;
        // The handler may start or stop timers, so nothing is held across it.
        Timer* timer = next->timer;
        ++fired;
        timer->tick();
    }
    if (fired >= kMaxFiringsPerAdvance) throw std::logic_error("timer schedule ran away");
    now_ = target;
    return fired;
}

} // namespace vq
