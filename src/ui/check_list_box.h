#pragma once
// A list of text lines, each with a check mark and an enabled state (a
// disabled line shows greyed and cannot be ticked by the user). ListBox is
// the same list without check marks.

#include "ui/component.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

struct CheckLine {
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::intptr_t data = 0;
};

class CheckListBox : public Component {
  public:
    CheckListBox() : Component(Kind::CheckListBox) {}

    int addLine(std::string text, bool checked = false);
    void insertLine(std::size_t index, std::string text, bool checked = false);
    std::size_t lineCount() const { return lines_.size(); }
    const std::vector<CheckLine>& lines() const { return lines_; }
    // Index arguments out of range are ignored (getters return empty).
    const CheckLine& line(std::size_t index) const;
    void setLineText(std::size_t index, std::string text);
    bool checked(std::size_t index) const;
    void setChecked(std::size_t index, bool checked);
    bool lineEnabled(std::size_t index) const;
    void setLineEnabled(std::size_t index, bool enabled);
    void setData(std::size_t index, std::intptr_t data);
    void removeLine(std::size_t index);
    void clear();

    // -1: no line selected.
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);

    // The user ticked or unticked a line: ignored for a disabled line or an
    // unreachable list; otherwise toggles and runs OnClickCheck.
    bool userToggle(std::size_t index);
    // The user clicked a line: selects it and runs OnClick.
    void userSelect(int index);

    std::function<void()> OnClickCheck;

  protected:
    explicit CheckListBox(Kind kind) : Component(kind) {}

  private:
    std::vector<CheckLine> lines_;
    int itemIndex_ = -1;
};

class ListBox : public CheckListBox {
  public:
    ListBox() : CheckListBox(Kind::ListBox) {}
};

} // namespace vq
