// Report-style list views: columns, rows with sub-items, check marks, small
// icons, the selection of one row or several, and clicks on the headers.
#include "ui/list_view.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

// Sets the text of one cell of one row: sub 0 is the row's caption, 1 and above are its sub-items.
// SendMessageA is synchronous, so the string only has to outlive this call.
void setItemText(HWND hwnd, int item, int sub, const std::string& text) {
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(text.c_str());
    SendMessageA(hwnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// Only the bits named in mask change, to their values in state. For example, mask LVIS_SELECTED
// with state 0 clears one row's selection and leaves its focus and check mark as they are.
void setItemState(HWND hwnd, int item, UINT state, UINT mask) {
    LVITEMA it{};
    it.stateMask = mask;
    it.state = state;
    SendMessageA(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}

// Turns the model's style into extended and window styles; label tips are always switched on.
void applyStyle(ListView& list, HWND hwnd) {
    const ListViewStyle& s = list.style();
    DWORD ex = LVS_EX_LABELTIP;
    if (s.checkBoxes) ex |= LVS_EX_CHECKBOXES;
    if (s.gridLines) ex |= LVS_EX_GRIDLINES;
    if (s.rowSelect) ex |= LVS_EX_FULLROWSELECT;
    if (s.hotTrack) ex |= LVS_EX_TRACKSELECT;
    // The extended style is read before it is replaced, so that the block below can tell whether
    // check boxes have only just been turned on.
    const DWORD old = static_cast<DWORD>(SendMessageA(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // A mask of ~0u lets ex replace every extended bit, so a flag the model has dropped is cleared
    // as well.
    SendMessageA(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, ex);
    const LONG_PTR before = GetWindowLongPtrA(hwnd, GWL_STYLE);
    // Both bits are cleared and then set again from the model. For example, readOnly true with
    // multiSelect false ends with LVS_SINGLESEL only.
    LONG_PTR style = before & ~static_cast<LONG_PTR>(LVS_EDITLABELS | LVS_SINGLESEL);
    if (!s.readOnly) style |= LVS_EDITLABELS;
    if (!s.multiSelect) style |= LVS_SINGLESEL;
    // The window style is written only when it differs.
    if (style != before) SetWindowLongPtrA(hwnd, GWL_STYLE, style);
    // Check boxes switched back on start unticked: put the marks back.
    if ((old & LVS_EX_CHECKBOXES) == 0 && s.checkBoxes) {
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            // State image 2 is the ticked box and 1 is the empty one.
            setItemState(hwnd, static_cast<int>(i), INDEXTOSTATEIMAGEMASK(list.checked(i) ? 2 : 1),
                         LVIS_STATEIMAGEMASK);
        }
    }
}

// Matches the columns to the model. Surplus columns are deleted from the right end, and the rest
// are updated in place or inserted. With 5 existing and 3 wanted, columns 4 and 3 go and 0 to 2
// are reset; with 2 existing and 4 wanted, 0 and 1 are reset and 2 and 3 are inserted.
void applyColumns(ListView& list, HWND hwnd) {
    // Without a header the count is taken as zero, so every column is inserted.
    HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd, LVM_GETHEADER, 0, 0));
    int existing =
        header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int wanted = static_cast<int>(list.columns().size());
    // Deleting from the end keeps the indexes of the remaining columns the same.
    while (existing > wanted) {
        SendMessageA(hwnd, LVM_DELETECOLUMN, static_cast<WPARAM>(existing - 1), 0);
        --existing;
    }
    for (int i = 0; i < wanted; ++i) {
        const ListColumn& c = list.columns()[static_cast<std::size_t>(i)];
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        col.pszText = const_cast<char*>(c.caption.c_str());
        col.cx = c.width;
        col.iSubItem = i;
        // Indexes below the old count already exist and are overwritten; the rest are added.
        const UINT msg = i < existing ? LVM_SETCOLUMNA : LVM_INSERTCOLUMNA;
        SendMessageA(hwnd, msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
}

// One row's selection; a selected row also gets the focus and is scrolled
// into view.
void applySelection(const ListView& list, HWND hwnd, int index) {
    // An out-of-range index is ignored. Only this row is touched, so in a multi-selection list the
    // other rows keep their state.
    if (index < 0 || static_cast<std::size_t>(index) >= list.rowCount()) return;
    if (!list.rowSelected(static_cast<std::size_t>(index))) {
        // Deselecting clears only LVIS_SELECTED; the focus stays where it was.
        setItemState(hwnd, index, 0, LVIS_SELECTED);
        return;
    }
    setItemState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageA(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

// Writes model row index into the list view: caption, image, sub-items and check mark. With insert
// the row is added at index; otherwise the existing row at index is overwritten. An index outside
// the model does nothing.
void setRow(ListView& list, HWND hwnd, int index, bool insert) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.rowCount()) return;
    const ListRow& row = list.row(static_cast<std::size_t>(index));
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = index;
    it.pszText = const_cast<char*>(row.caption.c_str());
    it.iImage = row.imageIndex;
    SendMessageA(hwnd, insert ? LVM_INSERTITEMA : LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    // Sub-item s goes to column s + 1, because column 0 holds the caption: subItems {"a", "b"}
    // fill columns 1 and 2.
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
    // Rows that are already shown get their selection through Change::Selection.
    if (insert && row.selected) applySelection(list, hwnd, index);
}

// All rows at once, drawn once at the end; the list makes room for them
// before the first is inserted.
void fillRows(ListView& list, HWND hwnd) {
    // Redraw stays off while every row is deleted and re-inserted, so the rows are not painted one
    // at a time.
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(hwnd, LVM_SETITEMCOUNT, list.rowCount(), 0);
    for (std::size_t i = 0; i < list.rowCount(); ++i)
        setRow(list, hwnd, static_cast<int>(i), true);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The image list is created the first time the model has icons, and is kept from then on. Each
// call replaces all of its images, so a row's imageIndex refers to a position in list.icons().
// With no list yet and no icons, nothing happens.
void applyIcons(ListView& list, NativeControl& native) {
    if (native.images == nullptr) {
        if (list.icons().empty()) return;
        native.images =
            ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                             ILC_COLOR32 | ILC_MASK, 8, 8);
        SendMessageA(native.hwnd, LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(native.images));
    }
    // Emptying the list first keeps the image positions in the same order as list.icons().
    ImageList_RemoveAll(native.images);
    for (IconHandle icon : list.icons()) {
        ImageList_AddIcon(native.images, reinterpret_cast<HICON>(icon));
    }
    InvalidateRect(native.hwnd, nullptr, TRUE);
}

// Maps a ListView onto a report-style list view. Model changes come in through apply and
// notifications from the control go out through notify.
class ListViewAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component&) const override {
        CreationParams s;
        s.className = WC_LISTVIEWA;
        s.exStyle = WS_EX_CLIENTEDGE;
        // LVS_SHOWSELALWAYS keeps the selected rows highlighted while the list does not have the
        // focus.
        s.style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP;
        return s;
    }

    // Style comes first, so check boxes exist before rows set their marks. Icons and columns come
    // before the rows that refer to them.
    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        auto& list = static_cast<ListView&>(c);
        applyStyle(list, native.hwnd);
        applyIcons(list, native);
        applyColumns(list, native.hwnd);
        fillRows(list, native.hwnd);
    }

    // A list view shows no caption, so there is nothing to apply.
    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    // The meaning of index depends on change: it is a row for the item and selection changes and
    // is unused otherwise. Nothing happens while the component has no native control.
    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        NativeControl* native = host.nativeOf(c);
        if (native == nullptr) return;
        auto& list = static_cast<ListView&>(c);
        HWND hwnd = native->hwnd;
        switch (change) {
        case Change::Style:
            applyStyle(list, hwnd);
            break;
        case Change::Items:
            fillRows(list, hwnd);
            break;
        case Change::ItemAdded:
            setRow(list, hwnd, index, true);
            break;
        case Change::ItemRemoved:
            // Removes the native row at index without reading the model.
            SendMessageA(hwnd, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
            break;
        case Change::ItemChanged:
            setRow(list, hwnd, index, false);
            break;
        case Change::Columns:
            applyColumns(list, hwnd);
            break;
        case Change::Selection:
            applySelection(list, hwnd, index);
            break;
        case Change::Icons:
            applyIcons(list, *native);
            break;
        default:
            // Changes not handled here go to the base adapter.
            ControlAdapter::apply(c, change, index, host);
            break;
        }
    }

    // Clicks reach the model through the list's notifications.
    LRESULT message(Component& c, const ControlMessage& m, NativeHost& host) const override {
        // These mouse messages go to m.callOriginal() instead of to ControlAdapter::message.
        if (m.msg == WM_LBUTTONUP || m.msg == WM_RBUTTONUP || m.msg == WM_LBUTTONDBLCLK)
            return m.callOriginal();
        return ControlAdapter::message(c, m, host);
    }

    LRESULT notify(Component& c, const NMHDR& header, NativeHost& host) const override {
        auto& list = static_cast<ListView&>(c);
        switch (header.code) {
        case LVN_ITEMCHANGED:
            // Changes reported while host.syncing() is true are not passed on to the model.
            if (!host.syncing())
                itemChanged(list, reinterpret_cast<const NMLISTVIEW&>(header), host);
            return 0;
        case NM_CLICK:
        case NM_RCLICK:
            // clicked tells the left button from the right by the notification code.
            clicked(list, header, host);
            return 0;
        case NM_DBLCLK:
            host.guard([&] { list.doubleClick(); });
            return 0;
        case NM_CUSTOMDRAW:
            return customDraw(list, reinterpret_cast<const NMLVCUSTOMDRAW&>(header), host);
        case LVN_COLUMNCLICK: {
            // For a column click, iSubItem holds the index of the column.
            const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
            host.guard([&] { list.userClickColumn(column); });
            return 0;
        }
        default:
            return 0;
        }
    }

  private:
    // Colours come from the window's handler, asked per row as it is drawn.
    static LRESULT customDraw(ListView& list, const NMLVCUSTOMDRAW& draw, NativeHost& host) {
        // Without a handler the list draws by default and asks for no per-row notices.
        if (!list.OnCustomDrawItem) return CDRF_DODEFAULT;
        // Answering the prepaint stage with CDRF_NOTIFYITEMDRAW makes the list send
        // CDDS_ITEMPREPAINT for each row.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
        const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
        if (row >= list.rowCount()) return CDRF_DODEFAULT;
        RowColors colors;
        host.guard([&] { colors = list.OnCustomDrawItem(row); });
        // The list reads the colours back from the record it handed over.
        auto& out = const_cast<NMLVCUSTOMDRAW&>(draw);
        if (colors.text) out.clrText = *colors.text;
        if (colors.background) out.clrTextBk = *colors.background;
        // CDRF_NEWFONT makes the list use the changed colours. A colour the handler leaves empty
        // keeps the value the list supplied.
        return CDRF_NEWFONT;
    }

    static void itemChanged(ListView& list, const NMLISTVIEW& nm, NativeHost& host) {
        // Only state changes matter; text and image changes are ignored.
        if ((nm.uChanged & LVIF_STATE) == 0) return;
        if (nm.iItem < 0) {
            // A change of every row at once: the model reads the selection back.
            if ((nm.uNewState ^ nm.uOldState) & LVIS_SELECTED)
                readSelection(list, nm.hdr.hwndFrom, host);
            return;
        }
        // The state image index sits in bits 12 to 15: 0 means no box, 1 an empty box, 2 a ticked
        // box. A state of 0x2000 gives 2.
        const UINT oldImage = (nm.uOldState & LVIS_STATEIMAGEMASK) >> 12;
        const UINT newImage = (nm.uNewState & LVIS_STATEIMAGEMASK) >> 12;
        const auto row = static_cast<std::size_t>(nm.iItem);
        // Requiring both indexes to be nonzero skips a row whose box first appears (0 to 1), which
        // is not a user's tick.
        if (list.checkBoxes() && oldImage != 0 && newImage != 0 && oldImage != newImage) {
            host.guard([&] { list.setChecked(row, newImage == 2); });
            // Its colours may follow the mark.
            if (list.OnCustomDrawItem) SendMessageA(nm.hdr.hwndFrom, LVM_REDRAWITEMS, row, row);
        }
        const bool was = (nm.uOldState & LVIS_SELECTED) != 0;
        const bool now = (nm.uNewState & LVIS_SELECTED) != 0;
        // The selection is reported per row, only when it actually changed.
        if (was != now) host.guard([&] { list.setRowSelected(row, now); });
    }

    // Compares each row's native selection with the model and updates only the rows that differ.
    static void readSelection(ListView& list, HWND hwnd, NativeHost& host) {
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            // LVM_GETITEMSTATE returns only the bits in its mask, so any nonzero result means
            // selected.
            const bool on = SendMessageA(hwnd, LVM_GETITEMSTATE, i, LVIS_SELECTED) != 0;
            if (on != list.rowSelected(i)) host.guard([&] { list.setRowSelected(i, on); });
        }
    }

    static void clicked(ListView& list, const NMHDR& header, NativeHost& host) {
        const auto& ia = reinterpret_cast<const NMITEMACTIVATE&>(header);
        LVHITTESTINFO hit{};
        hit.pt = ia.ptAction;
        // LVM_HITTEST returns -1 when the point is on no row, and that value is passed on in the
        // event.
        const int item = static_cast<int>(
            SendMessageA(header.hwndFrom, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // NM_CLICK is the left button; the only other caller is NM_RCLICK.
        const bool left = header.code == static_cast<UINT>(NM_CLICK);
        const MouseEvent e{left ? MouseButton::Left : MouseButton::Right, ia.ptAction.x,
                           ia.ptAction.y, item};
        // The check box of the row changes after this notification; the
        // handlers run once the list view is done, so they see the new mark.
        HWND from = header.hwndFrom;
        // Pointers and values are captured because the lambda runs after this notification has
        // returned.
        ListView* target = &list;
        NativeHost* h = &host;
        host.post([h, from, target, left, e] {
            // If the window no longer maps to this list when the posted call runs, it is dropped.
            if (h->componentOf(from) != target) return;
            // OnClick runs only for the left button and before mouseUp; mouseUp runs for both
            // buttons.
            if (left && target->OnClick) target->OnClick();
            target->mouseUp(e);
        });
    }
};

} // namespace

// One shared adapter with no state, created on the first call.
const ControlAdapter& listViewAdapter() {
    static const ListViewAdapter adapter;
    return adapter;
}

} // namespace vq::win32
