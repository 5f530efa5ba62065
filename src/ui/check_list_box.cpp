/*
 * Keeps the lines of a check list and its selected index, and tells the backend of each change
 * through notify. Setters ignore out-of-range indices and unchanged values, so these send no
 * notification. Insertions and removals shift itemIndex_ so it keeps pointing at the same line.
 * The user entry points check acceptsInput before changing anything.
 */
#include "ui/check_list_box.h"

namespace vq {

namespace {
// One shared default line is returned for out-of-range reads, so line() can hand out a reference
// for any index.
const CheckLine& emptyLine() {
    static const CheckLine line;
    return line;
}
} // namespace

int CheckListBox::addLine(std::string text, bool checked) {
    lines_.push_back({std::move(text), checked, true, 0});
    const int index = static_cast<int>(lines_.size() - 1);
    notify(Change::ItemAdded, index);
    return index;
}

void CheckListBox::insertLine(std::size_t index, std::string text, bool checked) {
    // An index past the end appends: index 9 on a 3-line list inserts at 3.
    if (index > lines_.size()) index = lines_.size();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                  {std::move(text), checked, true, 0});
    // A selection at or after the insert point moves down one: selected 2, insert at 2, selected
    // becomes 3.
    if (itemIndex_ >= static_cast<int>(index)) ++itemIndex_;
    notify(Change::ItemAdded, static_cast<int>(index));
}

const CheckLine& CheckListBox::line(std::size_t index) const {
    return index < lines_.size() ? lines_[index] : emptyLine();
}

void CheckListBox::setLineText(std::size_t index, std::string text) {
    if (index >= lines_.size()) return;
    lines_[index].text = std::move(text);
    notify(Change::ItemChanged, static_cast<int>(index));
}

bool CheckListBox::checked(std::size_t index) const {
    return line(index).checked;
}

void CheckListBox::setChecked(std::size_t index, bool checked) {
    if (index >= lines_.size() || lines_[index].checked == checked) return;
    lines_[index].checked = checked;
    notify(Change::ItemChanged, static_cast<int>(index));
}

bool CheckListBox::lineEnabled(std::size_t index) const {
    return index < lines_.size() && lines_[index].enabled;
}

void CheckListBox::setLineEnabled(std::size_t index, bool enabled) {
    if (index >= lines_.size() || lines_[index].enabled == enabled) return;
    lines_[index].enabled = enabled;
    notify(Change::ItemChanged, static_cast<int>(index));
}

void CheckListBox::setData(std::size_t index, std::intptr_t data) {
    if (index < lines_.size()) lines_[index].data = data;
}

void CheckListBox::removeLine(std::size_t index) {
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    const int i = static_cast<int>(index);
    // Removing the selected line clears the selection; removing one above it shifts the selection
    // up by one.
    if (itemIndex_ == i) {
        itemIndex_ = -1;
    } else if (itemIndex_ > i) {
        --itemIndex_;
    }
    notify(Change::ItemRemoved, i);
}

void CheckListBox::clear() {
    lines_.clear();
    itemIndex_ = -1;
    notify(Change::Items);
}

void CheckListBox::setItemIndex(int index) {
    // Anything below -1 or past the last line becomes -1, no selection.
    if (index < -1 || index >= static_cast<int>(lines_.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    notify(Change::Selection, index);
}

bool CheckListBox::userToggle(std::size_t index) {
    if (kind() == Kind::ListBox || !acceptsInput() || index >= lines_.size() ||
        !lines_[index].enabled) {
        return false;
    }
    setChecked(index, !lines_[index].checked);
    if (OnClickCheck) OnClickCheck();
    return true;
}

void CheckListBox::userSelect(int index) {
    if (!acceptsInput()) return;
    setItemIndex(index);
    if (OnClick) OnClick();
}

} // namespace vq
