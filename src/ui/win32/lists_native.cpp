// List views, check lists, status bars and page books.
#include "ui/check_list_box.h"
#include "ui/list_view.h"
#include "ui/pages.h"
#include "ui/status_bar.h"
#include "ui/win32/class_names.h"
#include "ui/win32/win32_ui.h"

#include <vector>

namespace vq {

namespace {

// Writes one cell; sub 0 is the caption and higher numbers are sub-item columns.
void setItemText(HWND hwnd, int item, int sub, const std::string& text) {
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(text.c_str());
    SendMessageA(hwnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// Changes only the masked bits. An item of -1 applies them to every row, as applyListSelection
// does to clear the selection.
void setItemState(HWND hwnd, int item, UINT state, UINT mask) {
    LVITEMA it{};
    it.stateMask = mask;
    it.state = state;
    SendMessageA(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

} // namespace

// Applies the model's style. The extended flags are replaced as a whole, and label editing is on
// unless readOnly is set. Nothing happens without a window.
void Win32Ui::applyListStyle(ListView& list) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr) return;
    const ListViewStyle& s = list.style();
    DWORD ex = LVS_EX_LABELTIP;
    if (s.checkBoxes) ex |= LVS_EX_CHECKBOXES;
    if (s.gridLines) ex |= LVS_EX_GRIDLINES;
    if (s.rowSelect) ex |= LVS_EX_FULLROWSELECT;
    if (s.hotTrack) ex |= LVS_EX_TRACKSELECT;
    const DWORD old = static_cast<DWORD>(SendMessageA(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // The ~0u mask clears any extended flag the model no longer asks for.
    SendMessageA(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, ex);
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    // Only LVS_EDITLABELS is changed; the other window style bits are kept.
    style =
        s.readOnly ? (style & ~static_cast<LONG_PTR>(LVS_EDITLABELS)) : (style | LVS_EDITLABELS);
    SetWindowLongPtrA(hwnd, GWL_STYLE, style);
    // Check boxes switched back on start unticked: put the marks back.
    if ((old & LVS_EX_CHECKBOXES) == 0 && s.checkBoxes) {
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            // 2 selects the ticked box image and 1 the empty one.
            setItemState(hwnd, static_cast<int>(i), INDEXTOSTATEIMAGEMASK(list.checked(i) ? 2 : 1),
                         LVIS_STATEIMAGEMASK);
        }
    }
}

// Matches the columns to the model. With 4 existing and 2 wanted, columns 3 and 2 are deleted and
// 0 and 1 are reset; with 1 existing and 3 wanted, 0 is reset and 1 and 2 are inserted.
void Win32Ui::applyColumns(ListView& list) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr) return;
    HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd, LVM_GETHEADER, 0, 0));
    int existing =
        header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int wanted = static_cast<int>(list.columns().size());
    // Deleting from the right end keeps the lower column indexes the same.
    for (int i = existing; i > wanted; --i)
        SendMessageA(hwnd, LVM_DELETECOLUMN, static_cast<WPARAM>(i - 1), 0);
    for (int i = 0; i < wanted; ++i) {
        const ListColumn& c = list.columns()[static_cast<std::size_t>(i)];
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        col.pszText = const_cast<char*>(c.caption.c_str());
        col.cx = c.width;
        col.iSubItem = i;
        const UINT msg = i < existing ? LVM_SETCOLUMNA : LVM_INSERTCOLUMNA;
        SendMessageA(hwnd, msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
}

// Writes model row index: caption, image, sub-items and check mark. insert adds a new row at index
// and otherwise overwrites the row there. A missing window or an out-of-range index does nothing.
void Win32Ui::setListRow(ListView& list, int index, bool insert) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr || index < 0 || static_cast<std::size_t>(index) >= list.rowCount()) return;
    const ListRow& row = list.row(static_cast<std::size_t>(index));
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = index;
    it.pszText = const_cast<char*>(row.caption.c_str());
    it.iImage = row.imageIndex;
    SendMessageA(hwnd, insert ? LVM_INSERTITEMA : LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    // Column 0 is the caption, so sub-item s goes into column s + 1.
    for (std::size_t s = 0; s < row.subItems.size(); ++s) {
        setItemText(hwnd, index, static_cast<int>(s + 1), row.subItems[s]);
    }
    if (!insert) {
        // Sub-items dropped from the model are blanked, up to the columns shown.
        for (std::size_t s = row.subItems.size() + 1; s < list.columns().size(); ++s) {
            setItemText(hwnd, index, static_cast<int>(s), "");
        }
    }
    if (list.checkBoxes()) {
        setItemState(hwnd, index, INDEXTOSTATEIMAGEMASK(row.checked ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    // Only the model's single selectedIndex row triggers a selection update on insert.
    if (insert && list.selectedIndex() == index) applyListSelection(list);
}

// Rebuilds every row with redraw off. The selection is applied once more after the last row,
// whatever row it points to.
void Win32Ui::fillListView(ListView& list) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr) return;
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < list.rowCount(); ++i)
        setListRow(list, static_cast<int>(i), true);
    applyListSelection(list);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A negative selectedIndex clears the selection of every row through item -1. Otherwise the row is
// selected, focused and scrolled into view; other rows are not deselected here.
void Win32Ui::applyListSelection(ListView& list) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr) return;
    const int selected = list.selectedIndex();
    if (selected < 0) {
        setItemState(hwnd, -1, 0, LVIS_SELECTED);
        return;
    }
    setItemState(hwnd, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageA(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
}

// Creates the image list the first time icons exist and keeps it. Each call replaces every image,
// so a row's imageIndex is a position in list.icons().
void Win32Ui::applyIcons(ListView& list) {
    Native* native = nativeOf(list);
    if (native == nullptr) return;
    if (native->images == nullptr) {
        if (list.icons().empty()) return;
        native->images =
            ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                             ILC_COLOR32 | ILC_MASK, 8, 8);
        SendMessageA(native->hwnd, LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(native->images));
    }
    ImageList_RemoveAll(native->images);
    for (IconHandle icon : list.icons()) {
        ImageList_AddIcon(native->images, reinterpret_cast<HICON>(icon));
    }
    InvalidateRect(native->hwnd, nullptr, TRUE);
}

// Lines are added in model order, so a list box index equals a line index. Redraw is off while the
// list is rebuilt.
void Win32Ui::fillCheckList(CheckListBox& list) {
    HWND hwnd = handleOf(list);
    if (hwnd == nullptr) return;
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, LB_RESETCONTENT, 0, 0);
    for (const CheckLine& line : list.lines()) {
        SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
    }
    // The current line is set from itemIndex; a value of -1 leaves no line selected.
    SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list.itemIndex()), 0);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Owner-draws one line: background, a check box and then the text. Lines whose component is not a
// CheckListBox are left alone.
void Win32Ui::drawCheckLine(const DRAWITEMSTRUCT& item) {
    auto* list = dynamic_cast<CheckListBox*>(componentOf(item.hwndItem));
    if (list == nullptr) return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The background is painted first, so an empty slot (itemID -1) or an index past the model
    // still gets cleared before returning.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= list->lineCount()) return;
    const CheckLine& line = list->line(item.itemID);
    // A line is greyed if either the line or the whole list is disabled.
    const bool enabled = line.enabled && list->enabled();

    // The box sits 2 px from the left and is centred vertically. For a 20 px row and a size of 13,
    // the top is r.top + 3.
    RECT box{r.left + 2, r.top + (r.bottom - r.top - win32::kCheckBoxSize) / 2, 0, 0};
    box.right = box.left + win32::kCheckBoxSize;
    box.bottom = box.top + win32::kCheckBoxSize;
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (line.checked) state |= DFCS_CHECKED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);

    RECT text = r;
    // The text starts 4 px to the right of the box.
    text.left = box.right + 4;
    SetBkMode(dc, TRANSPARENT);
    // Disabled grey takes precedence over the highlight colour.
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    // The list's font is selected for the text, and the previous font is put back afterwards.
    HGDIOBJ old = SelectObject(dc, fontFor(list->font()));
    DrawTextA(dc, line.text.c_str(), static_cast<int>(line.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    // The focus rectangle covers the whole line, box included.
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
}

// With no panels the bar switches to simple mode and shows simpleText; otherwise it sets one part
// per panel with the panels' texts.
void Win32Ui::applyPanels(StatusBar& bar) {
    HWND hwnd = handleOf(bar);
    if (hwnd == nullptr) return;
    const auto& panels = bar.panels();
    if (panels.empty()) {
        SendMessageA(hwnd, SB_SIMPLE, TRUE, 0);
        // Part index 255 addresses the single part of simple mode.
        SendMessageA(hwnd, SB_SETTEXTA, 255 | SBT_NOBORDERS,
                     reinterpret_cast<LPARAM>(bar.simpleText().c_str()));
        return;
    }
    SendMessageA(hwnd, SB_SIMPLE, FALSE, 0);
    // SB_SETPARTS takes the right edge of each part, as running sums: widths 100, 50 and 80 give
    // 100, 150 and 230, then the last becomes -1.
    std::vector<int> edges;
    int right = 0;
    for (const StatusPanel& p : panels) {
        right += p.width;
        edges.push_back(right);
    }
    edges.back() = -1; // the last panel reaches the end of the bar
    SendMessageA(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SendMessageA(hwnd, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels[i].text.c_str()));
    }
}

// Rebuilds the tab strip: tab i takes the caption of page i, then the active page's tab is
// selected. Nothing happens without a tab control.
void Win32Ui::fillTabs(PageBook& book) {
    HWND tabs = decorationOf(book);
    if (tabs == nullptr) return;
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < book.pageCount(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(book.page(i)->caption().c_str());
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(book.activePage()), 0);
}

// Every page fills the same rectangle. It starts as the book's whole size and is reduced by
// TCM_ADJUSTRECT (FALSE) to the area below the tabs when a tab control exists.
void Win32Ui::layoutPages(PageBook& book) {
    Native* native = nativeOf(book);
    if (native == nullptr) return;
    RECT area{0, 0, book.bounds().width, book.bounds().height};
    if (native->decoration != nullptr) {
        SendMessageA(native->decoration, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    }
    for (std::size_t i = 0; i < book.pageCount(); ++i) {
        Page* page = book.page(i);
        HWND hwnd = handleOf(*page);
        // Pages without a window are skipped.
        if (hwnd == nullptr) continue;
        SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOACTIVATE);
        // SW_SHOWNA shows a visible page without activating it; the rest are hidden.
        ShowWindow(hwnd, nativeVisible(*page) ? SW_SHOWNA : SW_HIDE);
    }
}

} // namespace vq
