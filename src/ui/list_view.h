#pragma once
// A report-style list view: columns, rows with caption, sub-items, check box,
// data, icon index, and one selected row.

#include "ui/component.h"

#include <cstddef>
#include <cstdint>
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
};

struct ListViewStyle {
    bool checkBoxes = false;
    bool gridLines = false;
    bool rowSelect = false;
    bool hotTrack = false;
    bool readOnly = true; // captions cannot be edited in place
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

    // -1: no row selected. Selecting from code runs OnSelectItem too (first
    // for the row that loses the selection, then for the new one).
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // Small icons. Returns the new icon's index, -1 when refused (no icon).
    int addIcon(IconHandle icon);
    const std::vector<IconHandle>& icons() const { return icons_; }
    void clearIcons();

    // The user's gestures (backends and tests): ignored when unreachable.
    void userSelect(int index);
    // Clicking a row's check box: the mark changes, then OnClick and
    // OnMouseUp run with the row under the mouse.
    void userCheck(std::size_t index, bool checked);

    std::function<void(int index, bool selected)> OnSelectItem;

  private:
    ListViewStyle style_;
    std::vector<ListColumn> columns_;
    std::vector<ListRow> rows_;
    std::vector<IconHandle> icons_;
    int selected_ = -1;
};

} // namespace vq
