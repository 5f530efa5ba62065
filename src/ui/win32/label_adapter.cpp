// Static text; word wrap switches the static style.
#include "ui/controls.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

DWORD wrapStyle(const Label& label) {
    // wordWrap true gives SS_LEFT, which wraps lines; false gives SS_LEFTNOWORDWRAP.
    return label.wordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

class LabelAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s = ControlAdapter::creationParams(c);
        // SS_NOTIFY makes the static take mouse input itself rather than letting it fall through
        // to its parent, so the subclass sees the clicks.
        s.style = wrapStyle(static_cast<const Label&>(c)) | SS_NOTIFY;
        return s;
    }

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        HWND hwnd = host.handleOf(c);
        if (change != Change::Style || hwnd == nullptr) {
            ControlAdapter::apply(c, change, index, host);
            return;
        }
        const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        // SS_TYPEMASK clears the old static type before the wrap type is or'ed in, since the types
        // are values within those bits, not independent flags.
        const LONG_PTR next = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) |
                              static_cast<LONG_PTR>(wrapStyle(static_cast<Label&>(c)));
        // Only a real change rewrites the style and erases the window, so the text is laid out
        // again under the new type.
        if (next != style) {
            SetWindowLongPtrA(hwnd, GWL_STYLE, next);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
};

} // namespace

const ControlAdapter& labelAdapter() {
    static const LabelAdapter adapter;
    return adapter;
}

} // namespace vq::win32
