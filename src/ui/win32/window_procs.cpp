// Window procedures: forms and containers, subclassed controls, and the
// hidden message window that runs posted events and timers. What a control
// makes of its messages is up to the adapter of its kind.
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

namespace vq {

namespace {

Win32Ui* backendOf(HWND hwnd) {
    return reinterpret_cast<Win32Ui*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void rememberBackend(HWND hwnd, LPARAM createParams) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(createParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
}

} // namespace

// Messages that arrive before WM_NCCREATE find no backend in the user data and go to
// DefWindowProcA. While closing_ is set, every message bypasses the model the same way.
LRESULT CALLBACK Win32Ui::windowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) rememberBackend(hwnd, l);
    Win32Ui* self = backendOf(hwnd);
    if (self == nullptr || self->closing_) return DefWindowProcA(hwnd, msg, w, l);
    return self->onWindowMessage(hwnd, msg, w, l);
}

// Procedure of the hidden message window. kRunPosted drains the queue that post() fills. WM_TIMER
// carries the timer id in wParam, which timers_ maps back to its Timer. An id no longer in the map
// is ignored, so a tick still queued after its timer was dropped does nothing.
LRESULT CALLBACK Win32Ui::messageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) rememberBackend(hwnd, l);
    Win32Ui* self = backendOf(hwnd);
    if (self == nullptr || self->closing_) return DefWindowProcA(hwnd, msg, w, l);
    if (msg == win32::kRunPosted) {
        self->runPosted();
        return 0;
    }
    if (msg == WM_TIMER) {
        auto it = self->timers_.find(static_cast<UINT_PTR>(w));
        if (it != self->timers_.end()) {
            Timer* timer = it->second;
            // guarded turns an exception from the tick into the error box, so it never leaves the
            // window procedure.
            self->guarded([&] { timer->tick(); });
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

LRESULT CALLBACK Win32Ui::controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // subclass keeps each control's original procedure in this property. Without it, the window
    // was never subclassed here, or its WM_NCDESTROY has already run, so default handling is all
    // that is left.
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, win32::kOldProcProperty));
    if (old == nullptr) return DefWindowProcA(hwnd, msg, w, l);
    if (msg == WM_NCDESTROY) {
        // The window is gone after this; other subclasses may still chain to us.
        RemovePropA(hwnd, win32::kOldProcProperty);
        return CallWindowProcA(old, hwnd, msg, w, l);
    }
    Win32Ui* self = backendOf(hwnd);
    // Controls not bound to a component go straight to their original procedure. This check is
    // what lets onControlMessage dereference its component without testing it.
    if (self == nullptr || self->closing_ || self->componentOf(hwnd) == nullptr) {
        return CallWindowProcA(old, hwnd, msg, w, l);
    }
    return self->onControlMessage(hwnd, msg, w, l);
}

// Child notifications (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM) are routed to the sending control's
// adapter. Form-level messages go to the Form model. Anything not handled falls through to
// DefWindowProcA.
LRESULT Win32Ui::onWindowMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Component* c = componentOf(hwnd);
    switch (msg) {
    case WM_COMMAND:
        onCommand(w, l);
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(l));
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        Component* from = componentOf(di->hwndItem);
        const win32::ControlAdapter* adapter =
            from != nullptr ? win32::adapterFor(from->kind()) : nullptr;
        // Returning TRUE tells Windows the item is drawn. Otherwise the break leads to default
        // handling.
        if (adapter != nullptr && adapter->drawItem(*from, *di, *this)) return TRUE;
        break;
    }
    case WM_CLOSE:
        if (Form* form = formOf(hwnd)) {
            // Returning 0 keeps DefWindowProcA from destroying the window, so whether the form
            // goes away is up to form->close().
            guarded([&] { form->close(); });
            return 0;
        }
        break;
    case WM_SIZE:
        // After the model relays out, the message still falls through to DefWindowProcA.
        if (Form* form = formOf(hwnd)) guarded([&] { form->resized(); });
        break;
    case WM_SYSCOMMAND:
        // The main form minimises with the application, whose button stays.
        if ((w & 0xFFF0) == SC_MINIMIZE && mainForm_ != nullptr && formOf(hwnd) == mainForm_ &&
            appWindow_ != nullptr) {
            ShowWindow(appWindow_, SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        // Returning TRUE stops further cursor handling, so the class cursor does not replace the
        // wait cursor.
        if (busy_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_PAINT:
        if (c != nullptr) {
            const win32::ControlAdapter* adapter = win32::adapterFor(c->kind());
            if (adapter != nullptr && adapter->paint(*c, hwnd, *this)) return 0;
        }
        break;
    case WM_ACTIVATE:
        // Coming back to a form puts the focus where the model has it.
        if (LOWORD(w) != WA_INACTIVE) {
            if (Form* form = formOf(hwnd); form != nullptr && form->focusedComponent() != nullptr) {
                // handleOf is nullptr for an unrealised component; activation then gets its
                // default handling.
                if (HWND target = handleOf(*form->focusedComponent())) {
                    SetFocus(target);
                    return 0;
                }
            }
        }
        break;
    default:
        // Messages from WM_USER up to 0xBFFF are private to the window class; from 0xC000 up they
        // are registered messages. For example, WM_USER+5 goes to form->userMessage, and only a
        // true result stops default handling.
        if (msg >= WM_USER && msg < 0xC000) {
            if (Form* form = formOf(hwnd)) {
                bool handled = false;
                guarded([&] { handled = form->userMessage(msg); });
                if (handled) return 0;
            }
        }
        break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

LRESULT Win32Ui::onControlMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    const win32::ControlMessage m{
        hwnd, msg, w, l, reinterpret_cast<WNDPROC>(GetPropA(hwnd, win32::kOldProcProperty))};
    // The wait cursor is tested before the adapter runs, so a control with a cursor of its own
    // still shows it while busy.
    if (msg == WM_SETCURSOR && busy_) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    Component* c = componentOf(hwnd);
    // c is non-null here, because controlProc only calls this for bound windows. The
    // ControlMessage carries the original procedure so the adapter can chain to it; kinds with no
    // adapter get only that.
    const win32::ControlAdapter* adapter = win32::adapterFor(c->kind());
    if (adapter == nullptr) return m.callOriginal();
    return adapter->message(*c, m, *this);
}

void Win32Ui::onCommand(WPARAM w, LPARAM l) {
    if (l == 0) {
        // With lParam 0, a high word of 1 marks an accelerator; only menu commands, with a high
        // word of 0, are looked up.
        if (HIWORD(w) != 0) return; // accelerators are not used
        auto it = menuCommands_.find(LOWORD(w));
        if (it != menuCommands_.end()) {
            MenuItem* item = it->second;
            guarded([&] { item->click(); });
        }
        return;
    }
    HWND from = reinterpret_cast<HWND>(l);
    Component* c = componentOf(from);
    // While syncing_ is positive, control notifications are dropped, so changes made to controls
    // during a sync do not come back as user edits.
    if (c == nullptr || syncing_ > 0) return;
    if (const win32::ControlAdapter* adapter = win32::adapterFor(c->kind()))
        adapter->command(*c, from, HIWORD(w), *this);
}

LRESULT Win32Ui::onNotify(const NMHDR& header) {
    Component* c = componentOf(header.hwndFrom);
    if (c == nullptr) return 0;
    const win32::ControlAdapter* adapter = win32::adapterFor(c->kind());
    // The adapter's return value becomes the result of WM_NOTIFY; senders without a component or
    // adapter get 0.
    return adapter != nullptr ? adapter->notify(*c, header, *this) : 0;
}

} // namespace vq
