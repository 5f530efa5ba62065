/*
 * Setters of the simple controls store a value and report it through notify with the Change kind a
 * backend needs; most of them return early when the value is unchanged, so a no-op sends nothing.
 * The user entry points (click, userType) first check acceptsInput, then change the state, then
 * run the user's handler, so the handler sees the new state.
 */
#include "ui/controls.h"

#include "ui/form.h"

#include <algorithm>

namespace vq {

void Label::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    notify(Change::Style);
}

void Image::setIcon(IconHandle icon) {
    if (icon_ == icon) return;
    icon_ = icon;
    notify(Change::Icons);
}

bool Button::click() {
    if (!acceptsInput()) return false;
    doClick();
    return true;
}

void Button::doClick() {
    // The result first, so a handler that finds the input wrong can take it
    // back and keep the form open.
    if (modalResult_ != ModalResult::None) form().setModalResult(modalResult_);
    if (OnClick) OnClick();
}

void CheckBox::setChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    notify(Change::Checked);
}

// Toggles through setChecked, so the Checked notification is sent before OnClick runs.
bool CheckBox::click() {
    if (!acceptsInput()) return false;
    setChecked(!checked_);
    if (OnClick) OnClick();
    return true;
}

void Panel::setBevel(bool on) {
    if (on == bevel_) return;
    bevel_ = on;
    notify(Change::Style);
}

void Memo::addLine(std::string line) {
    lines_.push_back(std::move(line));
    // The index is that of the new last line: after adding to a memo of 2 lines it is 2.
    notify(Change::ItemAdded, static_cast<int>(lines_.size() - 1));
}

void Memo::setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    notify(Change::Items);
}

void Memo::clear() {
    lines_.clear();
    notify(Change::Items);
}

std::string Memo::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The separator goes only between lines: {"a","b"} gives "a\r\nb" with no trailing CR LF,
        // and an empty memo gives an empty string.
        if (i > 0) out += "\r\n";
        out += lines_[i];
    }
    return out;
}

void Memo::setReadOnly(bool on) {
    if (on == readOnly_) return;
    readOnly_ = on;
    notify(Change::Style);
}

void Memo::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    notify(Change::Style);
}

void Edit::setReadOnly(bool on) {
    if (on == readOnly_) return;
    readOnly_ = on;
    notify(Change::Style);
}

void Edit::userType(std::string text) {
    // A read-only edit ignores typing, but setText from code still changes it.
    if (!acceptsInput() || readOnly_) return;
    setText(std::move(text));
    if (OnChange) OnChange();
}

void ProgressBar::setRange(int min, int max) {
    // Reversed bounds are swapped: setRange(100, 0) gives 0..100. The position is pulled into the
    // new range (150 becomes 100), and Value is sent even when nothing changed.
    if (max < min) std::swap(min, max);
    min_ = min;
    max_ = max;
    position_ = std::clamp(position_, min_, max_);
    notify(Change::Value);
}

void ProgressBar::setPosition(int position) {
    // Clamped before the comparison, so setPosition(500) on a bar already at its max of 100 sends
    // nothing.
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    notify(Change::Value);
}

void Timer::setInterval(int ms) {
    // Intervals below 1 ms become 1: setInterval(0) stores 1.
    if (ms < 1) ms = 1;
    if (ms == interval_) return;
    interval_ = ms;
    notify(Change::Interval);
}

void Timer::tick() {
    // Does not check the interval; the backend decides when a tick is due.
    if (enabled() && OnTimer) OnTimer();
}

} // namespace vq
