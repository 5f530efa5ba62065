// What every control shares: the common properties and the mouse, focus and
// key input of subclassed controls.
#include "ui/win32/control_adapter.h"

#include "ui/form.h"

#include <windowsx.h>

namespace vq::win32 {

// The base asks for the default STATIC class with no style bits and uses the component's caption
// as the initial window text.
CreationParams ControlAdapter::creationParams(const Component& component) const {
    CreationParams s;
    s.text = component.caption();
    return s;
}

void ControlAdapter::realized(Component&, NativeControl&, NativeHost&) const {}

void ControlAdapter::applyAll(Component&, NativeControl&, NativeHost&) const {}

// Does nothing while the component has no window; a change not listed here falls to the default
// case and is left to the kind's own override.
void ControlAdapter::apply(Component& component, Change change, int, NativeHost& host) const {
    NativeControl* native = host.nativeOf(component);
    if (native == nullptr) return;
    HWND hwnd = native->hwnd;
    switch (change) {
    case Change::Caption:
        applyCaption(component, *native, host);
        break;
    case Change::Hint:
        host.applyHint(component);
        break;
    case Change::Enabled:
        EnableWindow(hwnd, component.enabled());
        break;
    case Change::Visible:
        // Goes through shown() so a kind can hide a window the model calls visible; SW_SHOWNA
        // shows it without activating it.
        ShowWindow(hwnd, shown(component) ? SW_SHOWNA : SW_HIDE);
        break;
    case Change::Bounds:
        applyBounds(component, *native, host);
        break;
    case Change::Font:
        applyFont(component, *native, host);
        break;
    case Change::Focus:
        SetFocus(hwnd);
        break;
    case Change::Repaint:
        // RDW_UPDATENOW paints at once instead of waiting for the next WM_PAINT, and
        // RDW_ALLCHILDREN repaints the child windows too.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        break;
    default:
        break;
    }
}

void ControlAdapter::applyCaption(Component& component, NativeControl& native, NativeHost&) const {
    SetWindowTextA(native.hwnd, component.caption().c_str());
}

void ControlAdapter::applyBounds(Component& component, NativeControl& native, NativeHost&) const {
    const Bounds& b = component.bounds();
    MoveWindow(native.hwnd, b.left, b.top, b.width, b.height, TRUE);
}

void ControlAdapter::applyFont(Component& component, NativeControl& native,
                               NativeHost& host) const {
    SendMessageA(native.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(host.fontFor(component.font())),
                 TRUE);
}

LRESULT ControlAdapter::message(Component& c, const ControlMessage& m, NativeHost& host) const {
    switch (m.msg) {
    case WM_SETFOCUS: {
        // The control's own procedure takes the focus first; only then does the form learn which
        // component now holds it.
        const LRESULT r = m.callOriginal();
        host.guard([&] { c.form().focusChanged(&c); });
        return r;
    }
    case WM_MOUSEMOVE: {
        // A move always reports the Left button; item is the list row under the pointer, or -1.
        const MouseEvent e{MouseButton::Left, GET_X_LPARAM(m.l), GET_Y_LPARAM(m.l),
                           itemAt(m.hwnd, m.l)};
        host.guard([&] { c.mouseMove(e); });
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // The native control finishes the release first, so the model's mouseUp sees the control
        // after it reacted.
        const LRESULT r = m.callOriginal();
        const MouseEvent e{m.msg == WM_LBUTTONUP ? MouseButton::Left : MouseButton::Right,
                           GET_X_LPARAM(m.l), GET_Y_LPARAM(m.l), itemAt(m.hwnd, m.l)};
        host.guard([&] { c.mouseUp(e); });
        return r;
    }
    case WM_LBUTTONDBLCLK:
        host.guard([&] { c.doubleClick(); });
        break;
    case WM_KEYDOWN: {
        int key = static_cast<int>(m.w);
        // The model may return another key or 0. A 0 swallows the key down, and swallowChar, set
        // afresh on every key down, also drops the WM_CHAR that key produces.
        host.guard([&] { key = c.keyDown(key); });
        if (NativeControl* native = host.nativeOf(c)) native->swallowChar = key == 0;
        if (key == 0) return 0;
        break;
    }
    case WM_CHAR:
        if (NativeControl* native = host.nativeOf(c); native != nullptr && native->swallowChar) {
            // Only one character is dropped; clearing the flag lets later typing through.
            native->swallowChar = false;
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // Without a pop-up menu the message goes on to the control's own procedure.
        if (c.popupMenu() != nullptr) {
            host.guard([&] { c.contextMenu(); });
            return 0;
        }
        break;
    default:
        break;
    }
    return m.callOriginal();
}

void ControlAdapter::command(Component&, HWND, UINT, NativeHost&) const {}

// By default notifications answer 0, and drawItem, paint and itemAt report nothing drawn and no
// item.
LRESULT ControlAdapter::notify(Component&, const NMHDR&, NativeHost&) const {
    return 0;
}

bool ControlAdapter::drawItem(Component&, const DRAWITEMSTRUCT&, NativeHost&) const {
    return false;
}

bool ControlAdapter::paint(const Component&, HWND, NativeHost&) const {
    return false;
}

int ControlAdapter::itemAt(HWND, LPARAM) const {
    return -1;
}

} // namespace vq::win32
