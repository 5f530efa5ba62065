// Check boxes: the model decides the mark, the native box follows it.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

void showMark(HWND hwnd, const CheckBox& box) {
    // Writes the model's mark into the native box; the native state is never read back.
    SendMessageA(hwnd, BM_SETCHECK, box.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

class CheckBoxAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s = ControlAdapter::creationParams(c);
        s.className = "BUTTON";
        // BS_AUTOCHECKBOX makes the box flip its own mark on a click, which command then
        // overwrites with the model's.
        s.style = BS_AUTOCHECKBOX | WS_TABSTOP;
        return s;
    }

    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        showMark(native.hwnd, static_cast<CheckBox&>(c));
    }

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        if (change == Change::Checked) {
            // Skipped while the component has no window; applyAll shows the mark once the window
            // exists.
            if (HWND hwnd = host.handleOf(c)) showMark(hwnd, static_cast<CheckBox&>(c));
            return;
        }
        ControlAdapter::apply(c, change, index, host);
    }

    void command(Component& c, HWND from, UINT code, NativeHost& host) const override {
        if (code != BN_CLICKED) return;
        auto& box = static_cast<CheckBox&>(c);
        host.guard([&] { box.click(); });
        // Runs after the model's click, so the native mark ends at whatever the model decided,
        // even when the handler kept the old state or threw.
        showMark(from, box);
    }
};

} // namespace

const ControlAdapter& checkBoxAdapter() {
    static const CheckBoxAdapter adapter;
    return adapter;
}

} // namespace vq::win32
