// Window procedures: forms and containers, subclassed controls, and the
// hidden message window that runs posted events and timers.
#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

#include <windowsx.h>

namespace vq {

namespace {

Win32Ui* backendOf(HWND hwnd) {
    return reinterpret_cast<Win32Ui*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void rememberBackend(HWND hwnd, LPARAM createParams) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(createParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
}

int listBoxItemAt(HWND hwnd, LPARAM pos) {
    const LRESULT hit = SendMessageA(hwnd, LB_ITEMFROMPOINT, 0, pos);
    if (HIWORD(hit) != 0) return -1; // outside every item
    return static_cast<int>(LOWORD(hit));
}

bool isListKind(Kind kind) {
    return kind == Kind::ListView || kind == Kind::CheckListBox || kind == Kind::ListBox;
}

} // namespace

LRESULT CALLBACK Win32Ui::windowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) rememberBackend(hwnd, l);
    Win32Ui* self = backendOf(hwnd);
    if (self == nullptr || self->closing_) return DefWindowProcA(hwnd, msg, w, l);
    return self->onWindowMessage(hwnd, msg, w, l);
}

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
            self->guarded([&] { timer->tick(); });
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

LRESULT CALLBACK Win32Ui::controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, win32::kOldProcProperty));
    if (old == nullptr) return DefWindowProcA(hwnd, msg, w, l);
    if (msg == WM_NCDESTROY) {
        // The window is gone after this; other subclasses may still chain to us.
        RemovePropA(hwnd, win32::kOldProcProperty);
        return CallWindowProcA(old, hwnd, msg, w, l);
    }
    Win32Ui* self = backendOf(hwnd);
    if (self == nullptr || self->closing_ || self->componentOf(hwnd) == nullptr) {
        return CallWindowProcA(old, hwnd, msg, w, l);
    }
    return self->onControlMessage(hwnd, msg, w, l);
}

LRESULT Win32Ui::onWindowMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Component* c = componentOf(hwnd);
    switch (msg) {
    case WM_COMMAND:
        onCommand(w, l);
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(l));
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        if (mi->CtlType == ODT_LISTBOX) {
            mi->itemHeight = win32::kCheckLineHeight;
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        if (di->CtlType == ODT_LISTBOX) {
            drawCheckLine(*di);
            return TRUE;
        }
        break;
    }
    case WM_CLOSE:
        if (Form* form = formOf(hwnd)) {
            guarded([&] { form->close(); });
            return 0;
        }
        break;
    case WM_SIZE:
        if (Form* form = formOf(hwnd)) guarded([&] { form->resized(); });
        break;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_PAINT:
        if (c != nullptr &&
            (c->kind() == Kind::Panel || c->kind() == Kind::GroupBox || c->kind() == Kind::Image)) {
            paintContainer(hwnd, *c);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Coming back to a form puts the focus where the model has it.
        if (LOWORD(w) != WA_INACTIVE) {
            if (Form* form = formOf(hwnd); form != nullptr && form->focusedComponent() != nullptr) {
                if (HWND target = handleOf(*form->focusedComponent())) {
                    SetFocus(target);
                    return 0;
                }
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

LRESULT Win32Ui::onControlMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, win32::kOldProcProperty));
    Component* c = componentOf(hwnd);
    const Kind kind = c->kind();
    switch (msg) {
    case WM_SETFOCUS: {
        const LRESULT r = CallWindowProcA(old, hwnd, msg, w, l);
        guarded([&] { c->form().focusChanged(c); });
        return r;
    }
    case WM_MOUSEMOVE: {
        MouseEvent e{MouseButton::Left, GET_X_LPARAM(l), GET_Y_LPARAM(l), -1};
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) e.item = listBoxItemAt(hwnd, l);
        guarded([&] { c->mouseMove(e); });
        break;
    }
    case WM_LBUTTONDOWN:
        if (kind == Kind::CheckListBox) {
            const LRESULT r = CallWindowProcA(old, hwnd, msg, w, l);
            const int item = listBoxItemAt(hwnd, l);
            if (item >= 0 && GET_X_LPARAM(l) < win32::kCheckBoxSize + 4) {
                auto& list = static_cast<CheckListBox&>(*c);
                guarded([&] { list.userToggle(static_cast<std::size_t>(item)); });
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return r;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (kind != Kind::ListView) {
            const LRESULT r = CallWindowProcA(old, hwnd, msg, w, l);
            MouseEvent e{msg == WM_LBUTTONUP ? MouseButton::Left : MouseButton::Right,
                         GET_X_LPARAM(l), GET_Y_LPARAM(l), -1};
            if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
                e.item = listBoxItemAt(hwnd, l);
            }
            guarded([&] { c->mouseUp(e); });
            return r;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (!isListKind(kind)) guarded([&] { c->doubleClick(); });
        break;
    case WM_KEYDOWN: {
        int key = static_cast<int>(w);
        guarded([&] { key = c->keyDown(key); });
        Native* native = nativeOf(*c);
        if (native != nullptr) native->swallowChar = key == 0;
        if (key == 0) return 0;
        break;
    }
    case WM_CHAR: {
        Native* native = nativeOf(*c);
        if (native != nullptr && native->swallowChar) {
            native->swallowChar = false;
            return 0;
        }
        if (kind == Kind::CheckListBox && w == ' ') {
            auto& list = static_cast<CheckListBox&>(*c);
            if (list.itemIndex() >= 0) {
                guarded([&] { list.userToggle(static_cast<std::size_t>(list.itemIndex())); });
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        break;
    }
    case WM_CONTEXTMENU:
        if (c->popupMenu() != nullptr) {
            guarded([&] { c->contextMenu(); });
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(old, hwnd, msg, w, l);
}

void Win32Ui::onCommand(WPARAM w, LPARAM l) {
    if (l == 0) {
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
    if (c == nullptr || syncing_ > 0) return;
    switch (HIWORD(w)) {
    case BN_CLICKED:
        if (auto* button = dynamic_cast<Button*>(c)) {
            guarded([&] { button->click(); });
        } else if (auto* box = dynamic_cast<CheckBox*>(c)) {
            guarded([&] { box->click(); });
            // The model decides; the native mark follows it.
            SendMessageA(from, BM_SETCHECK, box->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
    case EN_CHANGE:
        if (auto* edit = dynamic_cast<Edit*>(c)) {
            std::string text(static_cast<std::size_t>(GetWindowTextLengthA(from)) + 1, '\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextA(from, text.data(), static_cast<int>(text.size()))));
            guarded([&] { edit->userType(text); });
        }
        break;
    case LBN_SELCHANGE:
        if (auto* list = dynamic_cast<CheckListBox*>(c)) {
            const int sel = static_cast<int>(SendMessageA(from, LB_GETCURSEL, 0, 0));
            guarded([&] { list->userSelect(sel); });
        }
        break;
    case LBN_DBLCLK:
        guarded([&] { c->doubleClick(); });
        break;
    default:
        break;
    }
}

LRESULT Win32Ui::onNotify(const NMHDR& header) {
    Component* c = componentOf(header.hwndFrom);
    if (c == nullptr) return 0;
    if (c->kind() == Kind::PageControl && header.code == static_cast<UINT>(TCN_SELCHANGE)) {
        auto& book = static_cast<PageBook&>(*c);
        const int sel = static_cast<int>(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0));
        guarded([&] { book.userSelectPage(sel); });
        if (book.activePage() != sel) {
            SendMessageA(header.hwndFrom, TCM_SETCURSEL, static_cast<WPARAM>(book.activePage()), 0);
        }
        return 0;
    }
    if (c->kind() != Kind::ListView) return 0;
    auto& list = static_cast<ListView&>(*c);
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        if (syncing_ > 0) return 0;
        const auto& nm = reinterpret_cast<const NMLISTVIEW&>(header);
        if (nm.iItem < 0 || (nm.uChanged & LVIF_STATE) == 0) return 0;
        const UINT oldImage = (nm.uOldState & LVIS_STATEIMAGEMASK) >> 12;
        const UINT newImage = (nm.uNewState & LVIS_STATEIMAGEMASK) >> 12;
        const auto row = static_cast<std::size_t>(nm.iItem);
        if (list.checkBoxes() && oldImage != 0 && newImage != 0 && oldImage != newImage) {
            guarded([&] { list.setChecked(row, newImage == 2); });
        }
        const bool was = (nm.uOldState & LVIS_SELECTED) != 0;
        const bool now = (nm.uNewState & LVIS_SELECTED) != 0;
        if (now && !was) {
            guarded([&] { list.setSelectedIndex(nm.iItem); });
        } else if (was && !now && list.selectedIndex() == nm.iItem) {
            guarded([&] { list.setSelectedIndex(-1); });
        }
        return 0;
    }
    case NM_CLICK:
    case NM_RCLICK: {
        const auto& ia = reinterpret_cast<const NMITEMACTIVATE&>(header);
        LVHITTESTINFO hit{};
        hit.pt = ia.ptAction;
        const int item = static_cast<int>(
            SendMessageA(header.hwndFrom, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        const bool left = header.code == static_cast<UINT>(NM_CLICK);
        MouseEvent e{left ? MouseButton::Left : MouseButton::Right, ia.ptAction.x, ia.ptAction.y,
                     item};
        // The check box of the row changes after this notification; the
        // handlers run once the list view is done, so they see the new mark.
        HWND from = header.hwndFrom;
        ListView* target = &list;
        post([this, from, target, left, e] {
            if (componentOf(from) != target) return;
            if (left && target->OnClick) target->OnClick();
            target->mouseUp(e);
        });
        return 0;
    }
    case NM_DBLCLK:
        guarded([&] { list.doubleClick(); });
        return 0;
    default:
        return 0;
    }
}

void Win32Ui::paintContainer(HWND hwnd, const Component& component) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HGDIOBJ oldFont = SelectObject(dc, fontFor(component.font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(component.enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::string& caption = component.caption();
    switch (component.kind()) {
    case Kind::Panel:
        if (static_cast<const Panel&>(component).bevel())
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        if (!caption.empty()) {
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
                      DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        break;
    case Kind::GroupBox: {
        // The frame starts half a text line down; the caption sits on it.
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        RECT frame = r;
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!caption.empty()) {
            RECT text{8, 0, r.right - 8, tm.tmHeight};
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                      DT_SINGLELINE | DT_CALCRECT);
            RECT back{text.left - 2, text.top, text.right + 2, text.bottom};
            FillRect(dc, &back, GetSysColorBrush(COLOR_BTNFACE));
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
        }
        break;
    }
    default:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        break;
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

} // namespace vq
