// Multi-line text: lines added at the end are appended where the caret can
// follow them; anything else replaces the whole text.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

// An EDIT control holding the memo's text. Appended lines are inserted at the end, and a full text
// change rewrites everything.
class MemoAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s;
        s.className = "EDIT";
        s.exStyle = WS_EX_CLIENTEDGE;
        s.style = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
        // The initial text is given at creation, so applyAll only has to set the read-only state.
        s.text = static_cast<const Memo&>(c).text();
        return s;
    }

    // A log memo outgrows the default limit of an edit control.
    void realized(Component&, NativeControl& native, NativeHost&) const override {
        // A limit of 0 raises the text limit to the maximum the control allows.
        SendMessageA(native.hwnd, EM_SETLIMITTEXT, 0, 0);
    }

    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        SendMessageA(native.hwnd, EM_SETREADONLY, static_cast<Memo&>(c).readOnly(), 0);
    }

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        NativeControl* native = host.nativeOf(c);
        if (native == nullptr) return;
        HWND hwnd = native->hwnd;
        const auto& memo = static_cast<Memo&>(c);
        switch (change) {
        case Change::Style:
            applyAll(c, *native, host);
            break;
        case Change::Items:
            // Items replaces the whole text at once.
            SetWindowTextA(hwnd, memo.text().c_str());
            break;
        case Change::ItemAdded: {
            // The new line is taken to be the model's last line. A CRLF separator goes in front
            // unless it is the only line: lines {"a", "b"} append "\r\nb".
            std::string line = memo.lines().size() > 1 ? "\r\n" : "";
            line += memo.lines().back();
            const int end = GetWindowTextLengthA(hwnd);
            // An empty selection at the end places the caret there, so EM_REPLACESEL inserts the
            // text instead of overwriting it.
            SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
            SendMessageA(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
            // Scrolls so the caret, now after the new line, is visible.
            SendMessageA(hwnd, EM_SCROLLCARET, 0, 0);
            break;
        }
        default:
            ControlAdapter::apply(c, change, index, host);
            break;
        }
    }
};

} // namespace

const ControlAdapter& memoAdapter() {
    static const MemoAdapter adapter;
    return adapter;
}

} // namespace vq::win32
