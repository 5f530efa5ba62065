// Push buttons: a click runs the model's OnClick.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

class ButtonAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s = ControlAdapter::creationParams(c);
        s.className = "BUTTON";
        s.style = BS_PUSHBUTTON | WS_TABSTOP;
        return s;
    }

    void command(Component& c, HWND, UINT code, NativeHost& host) const override {
        if (code != BN_CLICKED) return;
        auto& button = static_cast<Button&>(c);
        // The model's click runs inside the host's guard, so an exception from its handler shows
        // the error box instead of escaping the window procedure.
        host.guard([&] { button.click(); });
    }
};

} // namespace

const ControlAdapter& buttonAdapter() {
    // Built once on first use and shared by every button; the adapter holds no state of its own.
    static const ButtonAdapter adapter;
    return adapter;
}

} // namespace vq::win32
