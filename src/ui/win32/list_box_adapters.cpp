// List boxes, and check lists: list boxes whose lines draw a check box and
// grey out when disabled. The text lives in the native list; marks and line
// states are drawn from the model.
#include "ui/check_list_box.h"
#include "ui/win32/adapters.h"
#include "ui/win32/class_names.h"

#include <windowsx.h>

namespace vq::win32 {

namespace {

void fillLines(CheckListBox& list, HWND hwnd) {
    // Redraw is off while lines are added one by one; once back on, the list still needs the
    // InvalidateRect below to repaint.
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, LB_RESETCONTENT, 0, 0);
    for (const CheckLine& line : list.lines()) {
        // Without LBS_SORT each string is appended, so native positions match the model's line
        // indices.
        SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
    }
    // An itemIndex of -1 becomes a WPARAM of -1, which clears the selection.
    SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list.itemIndex()), 0);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void insertLine(const CheckListBox& list, HWND hwnd, int index) {
    // Inserts at the model's index so native and model positions stay aligned; the model must
    // already hold the line at that index.
    SendMessageA(hwnd, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(list.line(static_cast<std::size_t>(index)).text.c_str()));
}

class ListBoxAdapter : public ControlAdapter {
  public:
    // Does not start from the base, so the window gets no caption text; applyAll adds the lines.
    CreationParams creationParams(const Component&) const override {
        CreationParams s;
        s.className = "LISTBOX";
        s.exStyle = WS_EX_CLIENTEDGE;
        s.style = LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        return s;
    }

    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        fillLines(static_cast<CheckListBox&>(c), native.hwnd);
    }

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        HWND hwnd = host.handleOf(c);
        // Without a window every change is dropped; applyAll fills the list once the window
        // exists.
        if (hwnd == nullptr) return;
        auto& list = static_cast<CheckListBox&>(c);
        switch (change) {
        case Change::Items:
            fillLines(list, hwnd);
            break;
        case Change::ItemAdded:
            insertLine(list, hwnd, index);
            break;
        case Change::ItemRemoved:
            SendMessageA(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
            break;
        case Change::ItemChanged: {
            const int selected = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
            SendMessageA(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
            insertLine(list, hwnd, index);
            if (selected == index) SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            break;
        }
        case Change::Selection:
            SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list.itemIndex()), 0);
            break;
        default:
            ControlAdapter::apply(c, change, index, host);
            break;
        }
    }

    // Double clicks come as LBN_DBLCLK.
    LRESULT message(Component& c, const ControlMessage& m, NativeHost& host) const override {
        // Bypasses the base so doubleClick is not raised twice; the native list still gets the
        // click and reports it as LBN_DBLCLK.
        if (m.msg == WM_LBUTTONDBLCLK) return m.callOriginal();
        return ControlAdapter::message(c, m, host);
    }

    void command(Component& c, HWND from, UINT code, NativeHost& host) const override {
        auto& list = static_cast<CheckListBox&>(c);
        if (code == LBN_SELCHANGE) {
            // LB_SETCURSEL does not send LBN_SELCHANGE, so this comes from the user's choice; the
            // new selection is read back and handed to the model.
            const int sel = static_cast<int>(SendMessageA(from, LB_GETCURSEL, 0, 0));
            host.guard([&] { list.userSelect(sel); });
        } else if (code == LBN_DBLCLK) {
            host.guard([&] { list.doubleClick(); });
        }
    }

  protected:
    int itemAt(HWND hwnd, LPARAM position) const override {
        const LRESULT hit = SendMessageA(hwnd, LB_ITEMFROMPOINT, 0, position);
        if (HIWORD(hit) != 0) return -1; // outside every item
        return static_cast<int>(LOWORD(hit));
    }
};

class CheckListBoxAdapter : public ListBoxAdapter {
  public:
    CreationParams creationParams(const Component& c) const override {
        CreationParams s = ListBoxAdapter::creationParams(c);
        // Owner-drawn with a fixed height; LBS_HASSTRINGS stays, so the native list still holds
        // each line's text while drawItem paints from the model.
        s.style |= LBS_OWNERDRAWFIXED;
        return s;
    }

    void applyAll(Component& c, NativeControl& native, NativeHost& host) const override {
        // Lines are kCheckLineHeight (16) pixels high; the height is set before filling so every
        // line uses it.
        SendMessageA(native.hwnd, LB_SETITEMHEIGHT, 0, kCheckLineHeight);
        ListBoxAdapter::applyAll(c, native, host);
    }

    LRESULT message(Component& c, const ControlMessage& m, NativeHost& host) const override {
        auto& list = static_cast<CheckListBox&>(c);
        if (m.msg == WM_LBUTTONDOWN) {
            const LRESULT r = m.callOriginal();
            const int item = itemAt(m.hwnd, m.l);
            if (item >= 0 && GET_X_LPARAM(m.l) < kCheckBoxSize + 4) {
                host.guard([&] { list.userToggle(static_cast<std::size_t>(item)); });
                // FALSE skips the erase, since drawItem fills each line's whole rectangle.
                InvalidateRect(m.hwnd, nullptr, FALSE);
            }
            return r;
        }
        NativeControl* native = host.nativeOf(c);
        // Space toggles the current line unless the model swallowed its key down; in that case the
        // base drops the character and clears swallowChar.
        if (m.msg == WM_CHAR && m.w == ' ' && native != nullptr && !native->swallowChar) {
            if (list.itemIndex() >= 0) {
                host.guard([&] { list.userToggle(static_cast<std::size_t>(list.itemIndex())); });
                InvalidateRect(m.hwnd, nullptr, FALSE);
            }
            // The space is consumed even with no current line, so the native list never sees it.
            return 0;
        }
        return ListBoxAdapter::message(c, m, host);
    }

    bool drawItem(Component& c, const DRAWITEMSTRUCT& item, NativeHost& host) const override {
        const auto& list = static_cast<CheckListBox&>(c);
        HDC dc = item.hDC;
        RECT r = item.rcItem;
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        // The background is filled before the checks below, so an item with no line (itemID -1 in
        // an empty list) still gets a clean rectangle.
        FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        if (item.itemID == static_cast<UINT>(-1) || item.itemID >= list.lineCount()) return true;
        const CheckLine& line = list.line(item.itemID);
        // A line looks disabled when it or the whole list is disabled.
        const bool enabled = line.enabled && list.enabled();

        // The 13-pixel box sits 2 pixels in and is centred vertically: in a 16-pixel line its top
        // is r.top + 1 and it spans left + 2 to left + 15.
        RECT box{r.left + 2, r.top + (r.bottom - r.top - kCheckBoxSize) / 2, 0, 0};
        box.right = box.left + kCheckBoxSize;
        box.bottom = box.top + kCheckBoxSize;
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (line.checked) state |= DFCS_CHECKED;
        if (!enabled) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);

        RECT text = r;
        // The text starts 4 pixels right of the box, at left + 19 with the sizes above.
        text.left = box.right + 4;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, host.fontFor(list.font()));
        // DT_NOPREFIX shows '&' literally and DT_END_ELLIPSIS shortens text that is too long; the
        // previous font is selected back afterwards.
        DrawTextA(dc, line.text.c_str(), static_cast<int>(line.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
        return true;
    }
};

} // namespace

const ControlAdapter& listBoxAdapter() {
    // Each factory builds its adapter once on the first call and returns that same instance
    // afterwards.
    static const ListBoxAdapter adapter;
    return adapter;
}

const ControlAdapter& checkListBoxAdapter() {
    static const CheckListBoxAdapter adapter;
    return adapter;
}

} // namespace vq::win32
