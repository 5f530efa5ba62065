// Timers run on the backend's message window.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

class TimerAdapter : public ControlAdapter {
  public:
    // Having no window, a timer is skipped by realize, and componentChanged hands its Added change
    // to apply instead.
    bool hasWindow() const override { return false; }

    // Added, Enabled and Interval all sync the timer with the host. Every other change is ignored,
    // without falling back to the base adapter.
    void apply(Component& c, Change change, int, NativeHost& host) const override {
        if (change == Change::Added || change == Change::Enabled || change == Change::Interval)
            host.syncTimer(static_cast<Timer&>(c));
    }
};

} // namespace

const ControlAdapter& timerAdapter() {
    static const TimerAdapter adapter;
    return adapter;
}

} // namespace vq::win32
