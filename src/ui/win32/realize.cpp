// Creating the native windows of a form and its components.
#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"
#include "ui/status_bar.h"
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

namespace vq {

namespace {

bool isContainer(Kind kind) {
    switch (kind) {
    case Kind::Form:
    case Kind::Panel:
    case Kind::GroupBox:
    case Kind::Notebook:
    case Kind::PageControl:
    case Kind::Page:
        return true;
    default:
        return false;
    }
}

bool hasWindow(Kind kind) {
    return kind != Kind::MainMenu && kind != Kind::PopupMenu && kind != Kind::MenuItem &&
           kind != Kind::Timer;
}

DWORD formStyle(const Form& form) {
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.minimizeBox()) style |= WS_MINIMIZEBOX;
    if (form.maximizeBox()) style |= WS_MAXIMIZEBOX;
    if (form.borderStyle() == BorderStyle::Sizeable) style |= WS_THICKFRAME;
    return style;
}

DWORD formExStyle(const Form& form) {
    return form.borderStyle() == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

} // namespace

void Win32Ui::registerClasses() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpfnWndProc = &Win32Ui::windowProc;
    wc.lpszClassName = win32::kFormClass;
    wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    if (wc.hIcon == nullptr) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    RegisterClassExA(&wc);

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
}

void Win32Ui::realizeForm(Form& form) {
    if (realised(form)) return;
    HWND owner = nullptr;
    if (mainForm_ != nullptr && mainForm_ != &form) owner = handleOf(*mainForm_);
    HWND hwnd = CreateWindowExA(formExStyle(form), win32::kFormClass, form.caption().c_str(),
                                formStyle(form), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner,
                                nullptr, instance_, this);
    if (hwnd == nullptr) return;
    natives_[&form].hwnd = hwnd;
    byHandle_[hwnd] = &form;
    ++syncing_;
    for (Component* c : form.components())
        realize(*c);
    --syncing_;
    rebuildMainMenu(form);
    placeForm(form);
    EnableWindow(hwnd, form.enabled());
}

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
    if (form.position() == FormPosition::MainFormCenter && mainHwnd != nullptr &&
        mainHwnd != hwnd) {
        GetWindowRect(mainHwnd, &area);
    } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    if (form.position() == FormPosition::Designed) {
        x = form.bounds().left;
        y = form.bounds().top;
    } else {
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32Ui::containerOf(const Component& component) const {
    for (const Component* p = component.parent(); p != nullptr; p = p->parent()) {
        if (isContainer(p->kind())) return handleOf(*p);
    }
    return nullptr;
}

bool Win32Ui::nativeVisible(const Component& component) const {
    if (!component.visible()) return false;
    if (component.kind() == Kind::Page) {
        const auto* book = dynamic_cast<const PageBook*>(component.parent());
        if (book != nullptr) {
            return book->activePage() == static_cast<const Page&>(component).pageIndex();
        }
    }
    return true;
}

void Win32Ui::subclass(HWND hwnd) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Ui::controlProc)));
    SetPropA(hwnd, win32::kOldProcProperty, reinterpret_cast<HANDLE>(old));
}

void Win32Ui::realize(Component& component) {
    if (!hasWindow(component.kind()) || realised(component)) return;
    HWND parent = containerOf(component);
    if (parent == nullptr) return;

    const char* cls = "STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    const Bounds& b = component.bounds();
    std::string text = component.caption();
    bool sub = true;
    switch (component.kind()) {
    case Kind::Label:
        style |= static_cast<const Label&>(component).wordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
        style |= SS_NOTIFY;
        break;
    case Kind::Button:
    case Kind::XpButton:
        cls = "BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
    case Kind::CheckBox:
    case Kind::XpCheckBox:
        cls = "BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
    case Kind::Panel:
    case Kind::GroupBox:
    case Kind::Notebook:
    case Kind::PageControl:
    case Kind::Page:
        cls = win32::kContainerClass;
        style |= WS_CLIPCHILDREN;
        ex = WS_EX_CONTROLPARENT;
        text.clear();
        sub = false;
        break;
    case Kind::Memo:
        cls = "EDIT";
        ex = WS_EX_CLIENTEDGE;
        style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
        text = static_cast<const Memo&>(component).text();
        break;
    case Kind::Edit:
        cls = "EDIT";
        ex = WS_EX_CLIENTEDGE;
        style |= ES_AUTOHSCROLL | WS_TABSTOP;
        break;
    case Kind::ListView:
        cls = WC_LISTVIEWA;
        ex = WS_EX_CLIENTEDGE;
        style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
        text.clear();
        break;
    case Kind::CheckListBox:
        cls = "LISTBOX";
        ex = WS_EX_CLIENTEDGE;
        style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                 WS_VSCROLL | WS_TABSTOP;
        text.clear();
        break;
    case Kind::ListBox:
        cls = "LISTBOX";
        ex = WS_EX_CLIENTEDGE;
        style |= LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        text.clear();
        break;
    case Kind::StatusBar:
        cls = STATUSCLASSNAMEA;
        style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
        text.clear();
        break;
    case Kind::ProgressBar:
        cls = PROGRESS_CLASSA;
        text.clear();
        break;
    case Kind::Image:
        // Drawn by the container class: a frame over the face colour.
        cls = win32::kContainerClass;
        text.clear();
        sub = false;
        break;
    default:
        return;
    }
    if (nativeVisible(component)) style |= WS_VISIBLE;

    ++syncing_;
    HWND hwnd = CreateWindowExA(ex, cls, text.c_str(), style, b.left, b.top, b.width, b.height,
                                parent, nullptr, instance_, this);
    if (hwnd == nullptr) {
        --syncing_;
        return;
    }
    natives_[&component].hwnd = hwnd;
    byHandle_[hwnd] = &component;
    if (sub) subclass(hwnd);
    // A log memo outgrows the default limit of an edit control.
    if (component.kind() == Kind::Memo) SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);

    Native& native = natives_[&component];
    if (component.kind() == Kind::PageControl) {
        native.decoration =
            CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            b.width, b.height, hwnd, nullptr, instance_, nullptr);
    }
    if (native.decoration != nullptr) {
        byHandle_[native.decoration] = &component;
        SetWindowPos(native.decoration, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    applyAll(component);
    --syncing_;
}

void Win32Ui::applyAll(Component& component) {
    applyFont(component);
    applyHint(component);
    applyStyle(component);
    EnableWindow(handleOf(component), component.enabled());
    switch (component.kind()) {
    case Kind::CheckBox:
    case Kind::XpCheckBox:
        SendMessageA(handleOf(component), BM_SETCHECK,
                     static_cast<CheckBox&>(component).checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case Kind::ListView: {
        auto& list = static_cast<ListView&>(component);
        applyIcons(list);
        applyColumns(list);
        fillListView(list);
        break;
    }
    case Kind::CheckListBox:
    case Kind::ListBox:
        fillCheckList(static_cast<CheckListBox&>(component));
        break;
    case Kind::StatusBar:
        applyPanels(static_cast<StatusBar&>(component));
        break;
    case Kind::ProgressBar:
    case Kind::Edit:
        apply(component, Change::Value, -1);
        break;
    case Kind::Page:
        if (auto* book = dynamic_cast<PageBook*>(component.parent())) {
            fillTabs(*book);
            layoutPages(*book);
        }
        break;
    default:
        break;
    }
}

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
        if (menu != nullptr) SetMenu(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
    if (menu != nullptr) DestroyMenu(menu);
}

} // namespace vq
