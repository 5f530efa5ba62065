/*
 * Keeps a list view's columns, rows, icons and selection in memory and reports each edit to the
 * backend through notify, with a change kind and, for single-row edits, the row index. Selection
 * changes made one row at a time go through changeSelection, which flips the flag, notifies and
 * runs OnSelectItem, so selection from code and from the user raise the same events; setRows,
 * removeRow and clear set or drop flags directly and raise none. The user* methods check
 * acceptsInput first, reuse the code paths and run OnClick last. anchor_ holds the row a
 * shift+click range starts from and is shifted or reset as rows go away.
 */
#include "ui/list_view.h"

#include <algorithm>

namespace vq {

namespace {
// Out-of-range reads get this shared default row (empty caption, no sub-items, unchecked, image
// -1, unselected), so row() can always return a reference.
const ListRow& emptyRow() {
    static const ListRow row;
    return row;
}
} // namespace

void ListView::setStyle(ListViewStyle style) {
    if (style == style_) return;
    // Only a switch from multiple to single selection needs pruning, and it must be worked out
    // before style_ is overwritten. E.g. rows 2 and 5 selected, multiSelect turned off:
    // selectedIndex() gives 2, so row 5 is deselected and its OnSelectItem runs.
    const bool single = !style.multiSelect && style_.multiSelect;
    style_ = style;
    notify(Change::Style);
    if (single) deselectOthers(selectedIndex());
}

void ListView::setMultiSelect(bool on) {
    ListViewStyle s = style_;
    s.multiSelect = on;
    setStyle(s);
}

void ListView::setCheckBoxes(bool on) {
    ListViewStyle s = style_;
    s.checkBoxes = on;
    setStyle(s);
}

int ListView::addColumn(std::string caption, int width) {
    columns_.push_back({std::move(caption), width});
    notify(Change::Columns);
    return static_cast<int>(columns_.size() - 1);
}

void ListView::setColumnCaption(std::size_t index, std::string caption) {
    if (index >= columns_.size()) return;
    columns_[index].caption = std::move(caption);
    notify(Change::Columns);
}

void ListView::setColumnWidth(std::size_t index, int width) {
    if (index >= columns_.size()) return;
    columns_[index].width = width;
    notify(Change::Columns);
}

// The row is appended unselected, so its index is the old row count: with 3 rows it returns 3.
int ListView::addRow(std::string caption, std::vector<std::string> subItems, bool checked) {
    ListRow row;
    row.caption = std::move(caption);
    row.subItems = std::move(subItems);
    row.checked = checked;
    rows_.push_back(std::move(row));
    const int index = static_cast<int>(rows_.size() - 1);
    notify(Change::ItemAdded, index);
    return index;
}

// In a single-selection list only the first flagged row keeps its flag: rows 1 and 4 flagged
// leaves row 1. Flags are set directly, so no OnSelectItem runs; the anchor is dropped because old
// indexes no longer name the same rows.
void ListView::setRows(std::vector<ListRow> rows) {
    rows_ = std::move(rows);
    bool seen = false;
    for (ListRow& r : rows_) {
        if (!style_.multiSelect && seen) r.selected = false;
        seen |= r.selected;
    }
    anchor_ = -1;
    notify(Change::Items);
}

const ListRow& ListView::row(std::size_t index) const {
    return index < rows_.size() ? rows_[index] : emptyRow();
}

void ListView::setRowCaption(std::size_t index, std::string caption) {
    if (index >= rows_.size()) return;
    rows_[index].caption = std::move(caption);
    notify(Change::ItemChanged, static_cast<int>(index));
}

// Writing sub-item 3 of a row that has one grows the list to four, with sub-items 1 and 2 empty.
void ListView::setSubItem(std::size_t index, std::size_t sub, std::string text) {
    if (index >= rows_.size()) return;
    auto& subs = rows_[index].subItems;
    if (sub >= subs.size()) subs.resize(sub + 1);
    subs[sub] = std::move(text);
    notify(Change::ItemChanged, static_cast<int>(index));
}

std::string ListView::subItem(std::size_t index, std::size_t sub) const {
    const auto& subs = row(index).subItems;
    return sub < subs.size() ? subs[sub] : std::string();
}

bool ListView::checked(std::size_t index) const {
    return row(index).checked;
}

void ListView::setChecked(std::size_t index, bool checked) {
    // An unchanged mark returns before notify, so setting the same value twice sends one notice.
    if (index >= rows_.size() || rows_[index].checked == checked) return;
    rows_[index].checked = checked;
    notify(Change::ItemChanged, static_cast<int>(index));
}

// Unlike the other row setters, storing data sends no notice.
void ListView::setData(std::size_t index, std::intptr_t data) {
    if (index < rows_.size()) rows_[index].data = data;
}

void ListView::setImageIndex(std::size_t index, int imageIndex) {
    if (index >= rows_.size() || rows_[index].imageIndex == imageIndex) return;
    rows_[index].imageIndex = imageIndex;
    notify(Change::ItemChanged, static_cast<int>(index));
}

// The anchor follows its row: removing row 2 with the anchor on 5 moves it to 4; removing the
// anchor row itself clears it, so the next shift+click acts as a plain click.
void ListView::removeRow(std::size_t index) {
    if (index >= rows_.size()) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    const int i = static_cast<int>(index);
    if (anchor_ == i) {
        anchor_ = -1;
    } else if (anchor_ > i) {
        --anchor_;
    }
    notify(Change::ItemRemoved, i);
}

void ListView::clear() {
    rows_.clear();
    anchor_ = -1;
    notify(Change::Items);
}

// Scans from the top, so with several rows selected the lowest index wins; an empty list gives -1.
int ListView::selectedIndex() const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::size_t> ListView::selectedRows() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) out.push_back(i);
    }
    return out;
}

// The early return on an unchanged flag is what lets deselectOthers and range selection raise
// OnSelectItem only for rows whose state really changes. The backend is notified before the
// handler runs.
void ListView::changeSelection(std::size_t index, bool selected) {
    if (index >= rows_.size() || rows_[index].selected == selected) return;
    rows_[index].selected = selected;
    notify(Change::Selection, static_cast<int>(index));
    if (OnSelectItem) OnSelectItem(static_cast<int>(index), selected);
}

void ListView::deselectOthers(int keep) {
    // A handler may change the rows: the bound is checked on every step.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (static_cast<int>(i) != keep) changeSelection(i, false);
    }
}

// Any index below -1 or past the last row becomes -1 and clears the selection. Others are
// deselected before the new row is selected, giving the documented handler order.
void ListView::setSelectedIndex(int index) {
    if (index < -1 || index >= static_cast<int>(rows_.size())) index = -1;
    deselectOthers(index);
    if (index >= 0) changeSelection(static_cast<std::size_t>(index), true);
}

void ListView::setRowSelected(std::size_t index, bool selected) {
    if (index >= rows_.size()) return;
    // In a multiple-selection list the other rows are left as they are.
    if (selected && !style_.multiSelect) deselectOthers(static_cast<int>(index));
    changeSelection(index, selected);
}

// A zero handle is refused: nothing is stored or notified.
int ListView::addIcon(IconHandle icon) {
    if (icon == 0) return -1;
    icons_.push_back(icon);
    notify(Change::Icons);
    return static_cast<int>(icons_.size() - 1);
}

void ListView::clearIcons() {
    icons_.clear();
    notify(Change::Icons);
}

void ListView::userSelect(int index) {
    if (!acceptsInput()) return;
    setSelectedIndex(index);
    // The anchor becomes whatever row ended up selected, so a click below the rows leaves it at
    // -1.
    anchor_ = selectedIndex();
    if (OnClick) OnClick();
}

void ListView::userToggleSelect(std::size_t index) {
    if (!acceptsInput() || index >= rows_.size()) return;
    if (!style_.multiSelect) {
        userSelect(static_cast<int>(index));
        return;
    }
    setRowSelected(index, !rows_[index].selected);
    // The anchor moves to the toggled row even when the toggle deselected it.
    anchor_ = static_cast<int>(index);
    if (OnClick) OnClick();
}

void ListView::userSelectRange(std::size_t index) {
    if (!acceptsInput() || index >= rows_.size()) return;
    // With no anchor (no click yet, or after removeRow of the anchor row, clear or setRows) a
    // shift+click is a plain click.
    if (!style_.multiSelect || anchor_ < 0) {
        userSelect(static_cast<int>(index));
        return;
    }
    // E.g. anchor 5, shift+click on 2: from is 2, to is 5; rows outside 2..5 are deselected first,
    // then 2..5 selected. The anchor stays at 5, so the next shift+click still extends from it.
    const auto from = static_cast<std::size_t>(std::min<int>(anchor_, static_cast<int>(index)));
    const auto to = static_cast<std::size_t>(std::max<int>(anchor_, static_cast<int>(index)));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < from || i > to) changeSelection(i, false);
    }
    // The row count is checked again on each step because an OnSelectItem handler may remove rows.
    for (std::size_t i = from; i <= to && i < rows_.size(); ++i)
        changeSelection(i, true);
    if (OnClick) OnClick();
}

void ListView::userClickColumn(int column) {
    if (!acceptsInput() || column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return;
    if (OnColumnClick) OnColumnClick(column);
}

void ListView::userCheck(std::size_t index, bool checked) {
    // Ignored unless the list shows check boxes; once past this, OnClick and OnMouseUp run even
    // when setChecked found the mark already set.
    if (!acceptsInput() || !style_.checkBoxes || index >= rows_.size()) return;
    setChecked(index, checked);
    if (OnClick) OnClick();
    MouseEvent event;
    // The event carries the row index in item for the handler.
    event.item = static_cast<int>(index);
    if (OnMouseUp) OnMouseUp(event);
}

} // namespace vq
