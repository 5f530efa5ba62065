// The application window: a window of no size that carries the application
// title and icon on the task bar. The main form is owned by it, so the form
// has no button of its own; minimising the form minimises the application
// (which hides the windows it owns) and the button brings them back.
#include "ui/form.h"
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

namespace vq {

void Win32Ui::createApplicationWindow() {
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    appWindow_ =
        CreateWindowExA(0, win32::kApplicationClass, title_.c_str(),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y,
                        0, 0, nullptr, nullptr, instance_, this);
}

void Win32Ui::mainFormShown(bool shown) {
    if (appWindow_ == nullptr) return;
    if (shown) {
        if (!IsWindowVisible(appWindow_)) ShowWindow(appWindow_, SW_SHOWNOACTIVATE);
    } else if (!IsIconic(appWindow_)) {
        ShowWindow(appWindow_, SW_HIDE);
    }
}

LRESULT CALLBACK Win32Ui::applicationProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(l);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Ui*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->closing_) return DefWindowProcA(hwnd, msg, w, l);
    return self->onApplicationMessage(hwnd, msg, w, l);
}

LRESULT Win32Ui::onApplicationMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    HWND main = mainForm_ != nullptr ? handleOf(*mainForm_) : nullptr;
    switch (msg) {
    case WM_SETFOCUS:
        // Activated from the task bar: the main form, or the modal form that
        // holds it disabled, takes the focus.
        if (main != nullptr && IsWindowVisible(main)) {
            HWND target = main;
            if (!IsWindowEnabled(main)) {
                for (Form* form : forms_) {
                    HWND h = handleOf(*form);
                    if (form->modal() && h != nullptr && IsWindowVisible(h)) target = h;
                }
            }
            SetActiveWindow(target);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (mainForm_ != nullptr) {
            Form* form = mainForm_;
            guarded([&] { form->close(); });
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

} // namespace vq
