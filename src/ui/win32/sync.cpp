// Keeping native windows in step with the model's properties.
#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"
#include "ui/status_bar.h"
#include "ui/win32/win32_ui.h"

namespace vq {

namespace {

bool isMenuPart(Kind kind) {
    return kind == Kind::MainMenu || kind == Kind::MenuItem || kind == Kind::PopupMenu;
}

void setStyleBits(HWND hwnd, LONG_PTR bits, bool on) {
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    LONG_PTR next = on ? (style | bits) : (style & ~bits);
    if (next != style) {
        SetWindowLongPtrA(hwnd, GWL_STYLE, next);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

} // namespace

void Win32Ui::componentChanged(Component& component, Change change, int index) {
    ++syncing_;
    apply(component, change, index);
    --syncing_;
}

void Win32Ui::apply(Component& component, Change change, int index) {
    const Kind kind = component.kind();
    if (kind == Kind::Timer) {
        if (change == Change::Added || change == Change::Enabled || change == Change::Interval) {
            syncTimer(static_cast<Timer&>(component));
        }
        return;
    }
    if (kind == Kind::PopupMenu && change == Change::Popup) {
        trackPopup(static_cast<PopupMenu&>(component));
        return;
    }
    if (isMenuPart(kind)) {
        // Menu bars are small: any change rebuilds the form's bar.
        if (realised(component.form())) rebuildMainMenu(component.form());
        return;
    }
    if (kind == Kind::Form) {
        auto& form = static_cast<Form&>(component);
        switch (change) {
        case Change::Visible:
            if (form.visible()) {
                realizeForm(form);
                // Centred forms are centred again each time they are shown.
                if (form.position() != FormPosition::Designed) placeForm(form);
                if (HWND hwnd = handleOf(form)) {
                    ShowWindow(hwnd, SW_SHOW);
                    UpdateWindow(hwnd);
                }
            } else if (HWND hwnd = handleOf(form)) {
                ShowWindow(hwnd, SW_HIDE);
            }
            break;
        case Change::Caption:
            if (HWND hwnd = handleOf(form)) SetWindowTextA(hwnd, form.caption().c_str());
            break;
        case Change::Enabled:
            if (HWND hwnd = handleOf(form)) EnableWindow(hwnd, form.enabled());
            break;
        case Change::ClientSize:
        case Change::Bounds:
            placeForm(form);
            break;
        case Change::Closed:
            if (&form == mainForm_) terminate();
            break;
        case Change::Added:
        default:
            break;
        }
        return;
    }

    if (change == Change::Added) {
        if (realised(component.form())) realize(component);
        return;
    }
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    HWND hwnd = native->hwnd;

    switch (change) {
    case Change::Caption:
        applyText(component);
        break;
    case Change::Hint:
        applyHint(component);
        break;
    case Change::Enabled:
        EnableWindow(hwnd, component.enabled());
        break;
    case Change::Visible:
        applyVisible(component);
        break;
    case Change::Bounds:
        applyBounds(component);
        break;
    case Change::Font:
        applyFont(component);
        break;
    case Change::Style:
        applyStyle(component);
        break;
    case Change::Checked:
        if (kind == Kind::CheckBox || kind == Kind::XpCheckBox) {
            SendMessageA(hwnd, BM_SETCHECK,
                         static_cast<CheckBox&>(component).checked() ? BST_CHECKED : BST_UNCHECKED,
                         0);
        }
        break;
    case Change::Items:
        if (kind == Kind::ListView) fillListView(static_cast<ListView&>(component));
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
            fillCheckList(static_cast<CheckListBox&>(component));
        }
        if (kind == Kind::Memo) SetWindowTextA(hwnd, static_cast<Memo&>(component).text().c_str());
        break;
    case Change::ItemAdded:
        if (kind == Kind::ListView) setListRow(static_cast<ListView&>(component), index, true);
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
            const auto& list = static_cast<CheckListBox&>(component);
            SendMessageA(
                hwnd, LB_INSERTSTRING, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(list.line(static_cast<std::size_t>(index)).text.c_str()));
        }
        if (kind == Kind::Memo) {
            const auto& memo = static_cast<Memo&>(component);
            std::string line = memo.lines().size() > 1 ? "\r\n" : "";
            line += memo.lines().back();
            const int end = GetWindowTextLengthA(hwnd);
            SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
            SendMessageA(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
            SendMessageA(hwnd, EM_SCROLLCARET, 0, 0);
        }
        break;
    case Change::ItemRemoved:
        if (kind == Kind::ListView)
            SendMessageA(hwnd, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
            SendMessageA(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        }
        break;
    case Change::ItemChanged:
        if (kind == Kind::ListView) setListRow(static_cast<ListView&>(component), index, false);
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
            // The text lives in the list box too; the mark and state are drawn.
            const auto& list = static_cast<CheckListBox&>(component);
            const int selected = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
            SendMessageA(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
            SendMessageA(
                hwnd, LB_INSERTSTRING, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(list.line(static_cast<std::size_t>(index)).text.c_str()));
            if (selected == index) SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        break;
    case Change::Columns:
        if (kind == Kind::ListView) applyColumns(static_cast<ListView&>(component));
        break;
    case Change::Selection:
        if (kind == Kind::ListView) applyListSelection(static_cast<ListView&>(component));
        if (kind == Kind::CheckListBox || kind == Kind::ListBox) {
            SendMessageA(hwnd, LB_SETCURSEL,
                         static_cast<WPARAM>(static_cast<CheckListBox&>(component).itemIndex()), 0);
        }
        break;
    case Change::Panels:
        if (kind == Kind::StatusBar) applyPanels(static_cast<StatusBar&>(component));
        break;
    case Change::Value:
        if (kind == Kind::ProgressBar) {
            const auto& bar = static_cast<ProgressBar&>(component);
            SendMessageA(hwnd, PBM_SETRANGE32, static_cast<WPARAM>(bar.min()), bar.max());
            SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(bar.position()), 0);
        }
        if (kind == Kind::Edit) applyText(component);
        break;
    case Change::ActivePage:
        if (auto* book = dynamic_cast<PageBook*>(&component)) {
            for (std::size_t i = 0; i < book->pageCount(); ++i)
                applyVisible(*book->page(i));
            if (native->decoration != nullptr) {
                SendMessageA(native->decoration, TCM_SETCURSEL,
                             static_cast<WPARAM>(book->activePage()), 0);
            }
        }
        break;
    case Change::Icons:
        if (kind == Kind::ListView) applyIcons(static_cast<ListView&>(component));
        break;
    case Change::Focus:
        SetFocus(hwnd);
        break;
    case Change::Repaint:
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        break;
    default:
        break;
    }
}

void Win32Ui::applyText(Component& component) {
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    switch (component.kind()) {
    case Kind::GroupBox:
    case Kind::Panel:
        InvalidateRect(native->hwnd, nullptr, TRUE);
        break;
    case Kind::Page:
        if (auto* book = dynamic_cast<PageBook*>(component.parent())) fillTabs(*book);
        break;
    case Kind::Notebook:
    case Kind::PageControl:
    case Kind::ListView:
    case Kind::CheckListBox:
    case Kind::ListBox:
    case Kind::StatusBar:
    case Kind::ProgressBar:
    case Kind::Image:
    case Kind::Memo:
        break;
    case Kind::Edit: {
        // Only when it differs, so typing keeps the caret where it is.
        std::string current(static_cast<std::size_t>(GetWindowTextLengthA(native->hwnd)) + 1, '\0');
        current.resize(static_cast<std::size_t>(
            GetWindowTextA(native->hwnd, current.data(), static_cast<int>(current.size()))));
        if (current != component.caption())
            SetWindowTextA(native->hwnd, component.caption().c_str());
        break;
    }
    default:
        SetWindowTextA(native->hwnd, component.caption().c_str());
        break;
    }
}

void Win32Ui::applyHint(Component& component) {
    Native* native = nativeOf(component);
    Native* form = nativeOf(component.form());
    if (native == nullptr || form == nullptr) return;
    const bool wanted = component.showHint() && !component.hint().empty();
    if (form->tooltips == nullptr) {
        if (!wanted) return;
        form->tooltips =
            CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, form->hwnd, nullptr, instance_, nullptr);
        if (form->tooltips == nullptr) return;
    }
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form->hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(native->hwnd);
    SendMessageA(form->tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (!wanted) return;
    tool.lpszText = const_cast<char*>(component.hint().c_str());
    SendMessageA(form->tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Ui::applyVisible(Component& component) {
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    ShowWindow(native->hwnd, nativeVisible(component) ? SW_SHOWNA : SW_HIDE);
}

void Win32Ui::applyBounds(Component& component) {
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    if (component.kind() == Kind::Page) {
        if (auto* book = dynamic_cast<PageBook*>(component.parent())) layoutPages(*book);
        return;
    }
    const Bounds& b = component.bounds();
    MoveWindow(native->hwnd, b.left, b.top, b.width, b.height, TRUE);
    if (native->decoration != nullptr)
        MoveWindow(native->decoration, 0, 0, b.width, b.height, TRUE);
    if (auto* book = dynamic_cast<PageBook*>(&component)) layoutPages(*book);
}

HFONT Win32Ui::fontFor(const FontStyle& style) {
    if (!style.bold && style.pointSize == 0) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const auto key = std::make_pair(style.bold, style.pointSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (style.bold) lf.lfWeight = FW_BOLD;
    if (style.pointSize > 0) {
        HDC dc = GetDC(nullptr);
        lf.lfHeight = -MulDiv(style.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
    }
    HFONT font = CreateFontIndirectA(&lf);
    fonts_[key] = font;
    return font;
}

void Win32Ui::applyFont(Component& component) {
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    HFONT font = fontFor(component.font());
    SendMessageA(native->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (native->decoration != nullptr) {
        SendMessageA(native->decoration, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (component.kind() == Kind::PageControl) {
        if (auto* book = dynamic_cast<PageBook*>(&component)) layoutPages(*book);
    }
}

void Win32Ui::applyStyle(Component& component) {
    Native* native = nativeOf(component);
    if (native == nullptr) return;
    HWND hwnd = native->hwnd;
    switch (component.kind()) {
    case Kind::Label: {
        const bool wrap = static_cast<Label&>(component).wordWrap();
        setStyleBits(hwnd, SS_TYPEMASK, false);
        setStyleBits(hwnd, wrap ? SS_LEFT : SS_LEFTNOWORDWRAP, true);
        break;
    }
    case Kind::Memo: {
        const auto& memo = static_cast<Memo&>(component);
        SendMessageA(hwnd, EM_SETREADONLY, memo.readOnly(), 0);
        break;
    }
    case Kind::Edit:
        SendMessageA(hwnd, EM_SETREADONLY, static_cast<Edit&>(component).readOnly(), 0);
        break;
    case Kind::ListView:
        applyListStyle(static_cast<ListView&>(component));
        break;
    case Kind::Panel:
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    default:
        break;
    }
}

} // namespace vq
