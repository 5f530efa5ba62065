#pragma once
// A report-style list view: columns, rows with caption, sub-items, check box,
// data, icon index and selection; one selected row, or several where the
// window asks for multiple selection.

#include "ui/component.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

struct ListColumn {
    std::string caption;
    int width = 50;
};

struct ListRow {
    std::string caption;
    std::vector<std::string> subItems;
    bool checked = false;
    int imageIndex = -1;
    std::intptr_t data = 0;
    bool selected = false;
};

// A colour as Windows numbers it: 0x00BBGGRR.
using Color = std::uint32_t;
constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Color>(red) | (static_cast<Color>(green) << 8) |
           (static_cast<Color>(blue) << 16);
}

// How one row is drawn; an empty colour keeps the list's own.
struct RowColors {
    std::optional<Color> text;
    std::optional<Color> background;
    friend bool operator==(const RowColors&, const RowColors&) = default;
};

struct ListViewStyle {
    bool checkBoxes = false;
    bool gridLines = false;
    bool rowSelect = false;
    bool hotTrack = false;
    bool readOnly = true; // captions cannot be edited in place
    bool multiSelect = false;
    friend bool operator==(const ListViewStyle&, const ListViewStyle&) = default;
};

class ListView : public Component {
  public:
    ListView() : Component(Kind::ListView) {}

    const ListViewStyle& style() const { return style_; }
    void setStyle(ListViewStyle style);
    bool checkBoxes() const { return style_.checkBoxes; }
    void setCheckBoxes(bool on);

    int addColumn(std::string caption, int width);
    const std::vector<ListColumn>& columns() const { return columns_; }
    void setColumnCaption(std::size_t index, std::string caption);
    void setColumnWidth(std::size_t index, int width);

    // Rows. Index arguments out of range are ignored (getters return empty).
    int addRow(std::string caption, std::vector<std::string> subItems = {}, bool checked = false);
    // Replaces every row in one change (a refreshed list of thousands of
    // rows). The rows' selection flags are kept (only the first one in a
    // single-selection list); no OnSelectItem runs.
    void setRows(std::vector<ListRow> rows);
    std::size_t rowCount() const { return rows_.size(); }
    const std::vector<ListRow>& rows() const { return rows_; }
    const ListRow& row(std::size_t index) const;
    void setRowCaption(std::size_t index, std::string caption);
    // Sub-item numbering starts at 0 (the second column); missing ones are
    // added empty.
    void setSubItem(std::size_t index, std::size_t sub, std::string text);
    std::string subItem(std::size_t index, std::size_t sub) const;
    bool checked(std::size_t index) const;
    void setChecked(std::size_t index, bool checked);
    void setData(std::size_t index, std::intptr_t data);
    void setImageIndex(std::size_t index, int imageIndex);
    void removeRow(std::size_t index);
    void clear();

    // -1: no row selected; the first selected row when there are several.
    int selectedIndex() const;
    // Selects only this row (-1: none). Selecting from code runs
    // OnSelectItem too, for each row whose state changes: first the rows
    // that lose the selection, then the new one.
    void setSelectedIndex(int index);
    bool multiSelect() const { return style_.multiSelect; }
    // Turning it off keeps only the first selected row.
    void setMultiSelect(bool on);
    bool rowSelected(std::size_t index) const { return row(index).selected; }
    // Selects or deselects one row, running OnSelectItem when it changes; in
    // a single-selection list selecting a row deselects the other first.
    void setRowSelected(std::size_t index, bool selected);
    // The selected rows in ascending order.
    std::vector<std::size_t> selectedRows() const;

    // Small icons. Returns the new icon's index, -1 when refused (no icon).
    int addIcon(IconHandle icon);
    const std::vector<IconHandle>& icons() const { return icons_; }
    void clearIcons();

    // The user's gestures (backends and tests): ignored when unreachable.
    // A click on a row (-1: below the rows): selects only it, then OnClick.
    void userSelect(int index);
    // Ctrl+click: toggles the row in a multiple-selection list (else as a
    // click), then OnClick.
    void userToggleSelect(std::size_t index);
    // Shift+click: selects the rows from the last clicked one to this one
    // (else as a click), then OnClick.
    void userSelectRange(std::size_t index);
    // A click on a column's header: runs OnColumnClick with its index.
    void userClickColumn(int column);
    // Clicking a row's check box: the mark changes, then OnClick and
    // OnMouseUp run with the row under the mouse.
    void userCheck(std::size_t index, bool checked);

    std::function<void(int index, bool selected)> OnSelectItem;
    std::function<void(int column)> OnColumnClick;
    // Asked for each row as it is drawn (and after its check mark changed).
    std::function<RowColors(std::size_t row)> OnCustomDrawItem;

  private:
    ListViewStyle style_;
    std::vector<ListColumn> columns_;
    std::vector<ListRow> rows_;
    std::vector<IconHandle> icons_;
    // Where a shift+click range starts.
    int anchor_ = -1;
    // Sets the row's flag, tells the backend and runs OnSelectItem.
    void changeSelection(std::size_t index, bool selected);
    // Deselects every row but `keep` (-1: all).
    void deselectOthers(int keep);
};

} // namespace vq
