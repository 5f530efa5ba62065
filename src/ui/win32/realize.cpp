// Creating the native windows of a form and its components; each control's
// window comes from the adapter of its kind.
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

namespace vq {

namespace {

// Every form gets a caption and system menu. The minimise and maximise boxes follow the form's
// flags, and only a Sizeable border adds a resizing frame.
DWORD formStyle(const Form& form) {
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.minimizeBox()) style |= WS_MINIMIZEBOX;
    if (form.maximizeBox()) style |= WS_MAXIMIZEBOX;
    if (form.borderStyle() == BorderStyle::Sizeable) style |= WS_THICKFRAME;
    return style;
}

// A Dialog border gets the modal dialog frame; stayOnTop makes the window topmost.
DWORD formExStyle(const Form& form) {
    DWORD style = form.borderStyle() == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
    if (form.stayOnTop()) style |= WS_EX_TOPMOST;
    return style;
}

} // namespace

// The form and container classes share the window procedure, the arrow cursor and the face-colour
// background, since wc is reused for both. The message and application classes start from a zeroed
// structure.
void Win32Ui::registerClasses() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one stands for that colour's brush in a window class.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpfnWndProc = &Win32Ui::windowProc;
    wc.lpszClassName = win32::kFormClass;
    // Icon resource 1 is used if present; otherwise the stock application icon is used.
    wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    if (wc.hIcon == nullptr) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    RegisterClassExA(&wc);

    // Container windows get no icon. CS_HREDRAW and CS_VREDRAW repaint them fully on resize, so
    // painted captions and frames follow the new size.
    wc.hIcon = nullptr;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = win32::kContainerClass;
    RegisterClassExA(&wc);

    WNDCLASSEXA mc{};
    mc.cbSize = sizeof(mc);
    mc.hInstance = instance_;
    mc.lpfnWndProc = &Win32Ui::messageProc;
    mc.lpszClassName = win32::kMessageClass;
    RegisterClassExA(&mc);

    // The application window shows the program's icon on the task bar.
    WNDCLASSEXA ac = mc;
    ac.lpfnWndProc = &Win32Ui::applicationProc;
    ac.lpszClassName = win32::kApplicationClass;
    ac.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    if (ac.hIcon == nullptr) ac.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    RegisterClassExA(&ac);
}

// Does nothing if the form already has a window. The window is created at a placeholder 100 by
// 100, and placeForm sets the real size and position afterwards.
void Win32Ui::realizeForm(Form& form) {
    if (realised(form)) return;
    // The main form belongs to the application window (its task-bar button);
    // the other forms stay in front of the main form.
    HWND owner = appWindow_;
    if (mainForm_ != nullptr && mainForm_ != &form && realised(*mainForm_))
        owner = handleOf(*mainForm_);
    HWND hwnd = CreateWindowExA(formExStyle(form), win32::kFormClass, form.caption().c_str(),
                                formStyle(form), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner,
                                nullptr, instance_, this);
    if (hwnd == nullptr) return;
    // The form is entered in both maps before its components are created, because each component's
    // containerOf needs the form's handle as its parent.
    natives_[&form].hwnd = hwnd;
    byHandle_[hwnd] = &form;
    ++syncing_;
    for (Component* c : form.components())
        realize(*c);
    --syncing_;
    // The menu is attached before placeForm, which counts the menu bar when it converts client
    // size to window size.
    rebuildMainMenu(form);
    placeForm(form);
    EnableWindow(hwnd, form.enabled());
}

// Converts the form's client size to an outer size, using the window's current styles and whether
// it has a menu. Example: a 400-wide window centred in a work area from 0 to 1920 gets x = 0 +
// (1920 - 400) / 2 = 760.
void Win32Ui::placeForm(Form& form) {
    HWND hwnd = handleOf(form);
    if (hwnd == nullptr) return;
    RECT r{0, 0, form.clientWidth(), form.clientHeight()};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    RECT area{};
    int x = 0, y = 0;
    HWND mainHwnd = mainForm_ != nullptr ? handleOf(*mainForm_) : nullptr;
    // MainFormCenter centres on the main form's window, but not for the main form itself or while
    // that form has no window. Those cases fall back to the work area.
    if (form.position() == FormPosition::MainFormCenter && mainHwnd != nullptr &&
        mainHwnd != hwnd) {
        GetWindowRect(mainHwnd, &area);
    } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        // If the work area cannot be read, the full primary screen is used.
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // A Designed form keeps its designed left and top; only its size is adjusted.
    if (form.position() == FormPosition::Designed) {
        x = form.bounds().left;
        y = form.bounds().top;
    } else {
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Walks up the parents and returns the handle of the first one with no adapter or with a container
// adapter. A control under a non-container is therefore placed in the next container above. The
// result is null when that parent has no window yet.
HWND Win32Ui::containerOf(const Component& component) const {
    for (const Component* p = component.parent(); p != nullptr; p = p->parent()) {
        const win32::ControlAdapter* adapter = win32::adapterFor(p->kind());
        if (adapter == nullptr || adapter->isContainer()) return handleOf(*p);
    }
    return nullptr;
}

// Stores this object in GWLP_USERDATA, swaps the window procedure for controlProc, and keeps the
// previous procedure in a window property.
void Win32Ui::subclass(HWND hwnd) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Ui::controlProc)));
    SetPropA(hwnd, win32::kOldProcProperty, reinterpret_cast<HANDLE>(old));
}

// Skips kinds with no adapter, windowless kinds and components that already have a window. It also
// returns when the parent container has no window yet.
void Win32Ui::realize(Component& component) {
    const win32::ControlAdapter* adapter = win32::adapterFor(component.kind());
    if (adapter == nullptr || !adapter->hasWindow() || realised(component)) return;
    HWND parent = containerOf(component);
    if (parent == nullptr) return;

    const win32::CreationParams params = adapter->creationParams(component);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | params.style;
    // The initial visibility comes from the adapter, so, for example, inactive pages start hidden.
    if (adapter->shown(component)) style |= WS_VISIBLE;
    const Bounds& b = component.bounds();
    ++syncing_;
    HWND hwnd = CreateWindowExA(params.exStyle, params.className, params.text.c_str(), style,
                                b.left, b.top, b.width, b.height, parent, nullptr, instance_, this);
    if (hwnd == nullptr) {
        // On failure the counter is lowered again, so syncing_ stays balanced.
        --syncing_;
        return;
    }
    Native& native = natives_[&component];
    native.hwnd = hwnd;
    byHandle_[hwnd] = &component;
    // After the maps and optional subclassing, the order matters. realized adds parts such as the
    // tab strip before font, hint, enabled state and applyAll touch them.
    if (params.subclass) subclass(hwnd);
    adapter->realized(component, native, *this);
    adapter->applyFont(component, native, *this);
    applyHint(component);
    EnableWindow(hwnd, component.enabled());
    adapter->applyAll(component, native, *this);
    --syncing_;
}

// The entry and its image list are dropped before the window is destroyed. For a form, every
// component's entry and image list go too, along with every byHandle_ entry that points to the
// form or one of its components.
void Win32Ui::destroyNative(const Component& component) {
    auto it = natives_.find(&component);
    if (it == natives_.end()) return;
    HWND hwnd = it->second.hwnd;
    if (it->second.images != nullptr) ImageList_Destroy(it->second.images);
    HMENU menu = it->second.menu;
    natives_.erase(it);
    if (component.kind() == Kind::Form) {
        for (const Component* c : static_cast<const Form&>(component).components()) {
            auto child = natives_.find(c);
            if (child == natives_.end()) continue;
            if (child->second.images != nullptr) ImageList_Destroy(child->second.images);
            natives_.erase(child);
        }
        std::erase_if(byHandle_, [&](const auto& entry) {
            return entry.second == &component || &entry.second->form() == &component;
        });
    }
    if (hwnd != nullptr) {
        // DestroyWindow would also destroy an attached menu, so the menu is detached first and
        // freed only once by DestroyMenu below.
        if (menu != nullptr) SetMenu(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
    if (menu != nullptr) DestroyMenu(menu);
}

} // namespace vq
