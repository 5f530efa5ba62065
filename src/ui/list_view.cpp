#include "ui/list_view.h"

namespace vq {

namespace {
const ListRow& emptyRow() {
    static const ListRow row;
    return row;
}
} // namespace

void ListView::setStyle(ListViewStyle style) {
    if (style == style_) return;
    style_ = style;
    notify(Change::Style);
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

const ListRow& ListView::row(std::size_t index) const {
    return index < rows_.size() ? rows_[index] : emptyRow();
}

void ListView::setRowCaption(std::size_t index, std::string caption) {
    if (index >= rows_.size()) return;
    rows_[index].caption = std::move(caption);
    notify(Change::ItemChanged, static_cast<int>(index));
}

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
    if (index >= rows_.size() || rows_[index].checked == checked) return;
    rows_[index].checked = checked;
    notify(Change::ItemChanged, static_cast<int>(index));
}

void ListView::setData(std::size_t index, std::intptr_t data) {
    if (index < rows_.size()) rows_[index].data = data;
}

void ListView::setImageIndex(std::size_t index, int imageIndex) {
    if (index >= rows_.size() || rows_[index].imageIndex == imageIndex) return;
    rows_[index].imageIndex = imageIndex;
    notify(Change::ItemChanged, static_cast<int>(index));
}

void ListView::removeRow(std::size_t index) {
    if (index >= rows_.size()) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    const int i = static_cast<int>(index);
    if (selected_ == i) {
        selected_ = -1;
    } else if (selected_ > i) {
        --selected_;
    }
    notify(Change::ItemRemoved, i);
}

void ListView::clear() {
    rows_.clear();
    selected_ = -1;
    notify(Change::Items);
}

void ListView::setSelectedIndex(int index) {
    if (index < -1 || index >= static_cast<int>(rows_.size())) index = -1;
    if (index == selected_) return;
    const int old = selected_;
    selected_ = index;
    notify(Change::Selection, index);
    if (OnSelectItem) {
        if (old >= 0) OnSelectItem(old, false);
        if (index >= 0) OnSelectItem(index, true);
    }
}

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
    if (OnClick) OnClick();
}

void ListView::userCheck(std::size_t index, bool checked) {
    if (!acceptsInput() || !style_.checkBoxes || index >= rows_.size()) return;
    setChecked(index, checked);
    if (OnClick) OnClick();
    MouseEvent event;
    event.item = static_cast<int>(index);
    if (OnMouseUp) OnMouseUp(event);
}

} // namespace vq
