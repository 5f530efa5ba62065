// Progress bars: range and position.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

class ProgressBarAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component&) const override {
        CreationParams s;
        s.className = PROGRESS_CLASSA;
        return s;
    }

    // The range goes first, so the position is clamped against the new range rather than the old
    // one. PBM_SETRANGE32 takes the low bound in wParam and the high bound in lParam.
    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        const auto& bar = static_cast<ProgressBar&>(c);
        SendMessageA(native.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(bar.min()), bar.max());
        SendMessageA(native.hwnd, PBM_SETPOS, static_cast<WPARAM>(bar.position()), 0);
    }

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    // A Value change sends the range and position again once the bar has a window. Before that,
    // and for every other change, the base adapter handles it.
    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        NativeControl* native = host.nativeOf(c);
        if (change == Change::Value && native != nullptr) {
            applyAll(c, *native, host);
            return;
        }
        ControlAdapter::apply(c, change, index, host);
    }
};

} // namespace

const ControlAdapter& progressBarAdapter() {
    static const ProgressBarAdapter adapter;
    return adapter;
}

} // namespace vq::win32
