// Menu bars and pop-up menus, rebuilt from the model when anything changes.
#include "ui/menus.h"
#include "ui/win32/win32_ui.h"

namespace vq {

UINT Win32Ui::menuIdOf(MenuItem& item) {
    auto it = menuIds_.find(&item);
    if (it != menuIds_.end()) return it->second;
    const UINT id = nextMenuId_++;
    menuIds_[&item] = id;
    menuCommands_[id] = &item;
    return id;
}

HMENU Win32Ui::buildMenu(const Component& parent, bool popup) {
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    int shown = 0;
    for (Component* c : parent.children()) {
        if (c->kind() != Kind::MenuItem || !c->visible()) continue;
        auto& item = static_cast<MenuItem&>(*c);
        if (item.isSeparator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            ++shown;
            continue;
        }
        UINT flags = MF_STRING;
        if (!item.enabled()) flags |= MF_GRAYED;
        if (item.checked()) flags |= MF_CHECKED;
        bool hasItems = false;
        for (const Component* child : item.children())
            hasItems |= child->kind() == Kind::MenuItem;
        if (hasItems) {
            HMENU sub = buildMenu(item, true);
            AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        item.caption().c_str());
        } else {
            AppendMenuA(menu, flags, menuIdOf(item), item.caption().c_str());
        }
        ++shown;
    }
    if (!popup && shown == 0) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

void Win32Ui::rebuildMainMenu(Form& form) {
    Native* native = nativeOf(form);
    if (native == nullptr) return;
    const MainMenu* bar = nullptr;
    for (const Component* c : form.components()) {
        if (c->kind() == Kind::MainMenu && c->visible()) {
            bar = static_cast<const MainMenu*>(c);
            break;
        }
    }
    // A bar whose items are all invisible is no bar at all.
    HMENU menu = bar != nullptr ? buildMenu(*bar, false) : nullptr;
    HMENU old = native->menu;
    const bool hadBar = old != nullptr;
    SetMenu(native->hwnd, menu);
    native->menu = menu;
    if (old != nullptr) DestroyMenu(old);
    if (hadBar != (menu != nullptr)) {
        // Keep the client area at its size when the bar comes or goes.
        RECT r{0, 0, form.clientWidth(), form.clientHeight()};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(native->hwnd, GWL_STYLE)),
                           menu != nullptr,
                           static_cast<DWORD>(GetWindowLongPtrA(native->hwnd, GWL_EXSTYLE)));
        SetWindowPos(native->hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (menu != nullptr) DrawMenuBar(native->hwnd);
}

void Win32Ui::trackPopup(PopupMenu& popup) {
    // The menu's modal loop and the chosen item's click run outside the
    // backend's own update, so native notifications count again.
    const int saved = syncing_;
    syncing_ = 0;
    trackPopupNow(popup);
    syncing_ = saved;
}

void Win32Ui::trackPopupNow(PopupMenu& popup) {
    HWND owner = handleOf(popup.form());
    if (owner == nullptr) return;
    HMENU menu = buildMenu(popup, true);
    if (menu == nullptr) return;
    POINT pt{};
    GetCursorPos(&pt);
    // The owner must be in front or the menu does not close when clicked away.
    SetForegroundWindow(owner);
    const UINT cmd = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, owner, nullptr));
    DestroyMenu(menu);
    PostMessageA(owner, WM_NULL, 0, 0);
    if (cmd == 0) return;
    auto it = menuCommands_.find(cmd);
    if (it == menuCommands_.end()) return;
    MenuItem* item = it->second;
    guarded([&] { item->click(); });
}

} // namespace vq
