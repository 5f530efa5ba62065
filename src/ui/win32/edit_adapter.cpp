// One-line text boxes: the text is the caption; typing runs OnChange.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

std::string windowText(HWND hwnd) {
    // The length plus one leaves room for the terminator; the string is then cut to the count
    // GetWindowTextA actually copied, which may be less.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

class EditAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s = ControlAdapter::creationParams(c);
        s.className = "EDIT";
        s.exStyle = WS_EX_CLIENTEDGE;
        s.style = ES_AUTOHSCROLL | WS_TABSTOP;
        return s;
    }

    void applyAll(Component& c, NativeControl& native, NativeHost& host) const override {
        // readOnly() gives 1 or 0 as the wParam; the text follows through applyCaption, which
        // leaves an equal text untouched.
        SendMessageA(native.hwnd, EM_SETREADONLY, static_cast<Edit&>(c).readOnly(), 0);
        applyCaption(c, native, host);
    }

    // Only when it differs, so typing keeps the caret where it is.
    void applyCaption(Component& c, NativeControl& native, NativeHost&) const override {
        if (windowText(native.hwnd) != c.caption())
            SetWindowTextA(native.hwnd, c.caption().c_str());
    }

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        NativeControl* native = host.nativeOf(c);
        // Style (read-only) and Value (text) both rerun applyAll, which rewrites both; without a
        // window they fall to the base, which ignores them.
        if (native != nullptr && (change == Change::Style || change == Change::Value)) {
            applyAll(c, *native, host);
            return;
        }
        ControlAdapter::apply(c, change, index, host);
    }

    void command(Component& c, HWND from, UINT code, NativeHost& host) const override {
        if (code != EN_CHANGE) return;
        auto& edit = static_cast<Edit&>(c);
        // The new text is copied from the window before the guarded handler runs, so userType gets
        // a string the handler's own changes to the control cannot alter.
        const std::string text = windowText(from);
        host.guard([&] { edit.userType(text); });
    }
};

} // namespace

const ControlAdapter& editAdapter() {
    static const EditAdapter adapter;
    return adapter;
}

} // namespace vq::win32
