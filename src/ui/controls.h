#pragma once
// The simple controls: labels, buttons, check boxes, containers, text boxes,
// progress bar, image and timer.

#include "ui/component.h"

#include <string>
#include <vector>

namespace vq {

class Label : public Component {
  public:
    Label() : Component(Kind::Label) {}
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

  private:
    bool wordWrap_ = false;
};

class Button : public Component {
  public:
    Button() : Component(Kind::Button) {}
    // The user's click: runs OnClick when the button can be reached;
    // returns whether it ran.
    bool click();
    // A click from code: runs OnClick whatever the button's state. A
    // button with a modal result gives it to its form before OnClick, which
    // may set the form's result back to None.
    void doClick();
    ModalResult modalResult() const { return modalResult_; }
    void setModalResult(ModalResult result) { modalResult_ = result; }

  protected:
    explicit Button(Kind kind) : Component(kind) {}

  private:
    ModalResult modalResult_ = ModalResult::None;
};

// A push button drawn with the themed look.
class XpButton : public Button {
  public:
    XpButton() : Button(Kind::XpButton) {}
};

class CheckBox : public Component {
  public:
    CheckBox() : Component(Kind::CheckBox) {}
    bool checked() const { return checked_; }
    // Changing the state from code does not run OnClick.
    void setChecked(bool checked);
    // The user's click: toggles, then runs OnClick; false when unreachable.
    bool click();

  protected:
    explicit CheckBox(Kind kind) : Component(kind) {}

  private:
    bool checked_ = false;
};

class XpCheckBox : public CheckBox {
  public:
    XpCheckBox() : CheckBox(Kind::XpCheckBox) {}
};

class Panel : public Component {
  public:
    Panel() : Component(Kind::Panel) {}
    bool bevel() const { return bevel_; }
    void setBevel(bool on);

  private:
    bool bevel_ = true;
};

class GroupBox : public Component {
  public:
    GroupBox() : Component(Kind::GroupBox) {}
};

// A picture: a frame, or the icon it was given (drawn at small-icon size).
class Image : public Component {
  public:
    Image() : Component(Kind::Image) {}
    IconHandle icon() const { return icon_; }
    // The owner keeps the icon alive while it is shown (0: none).
    void setIcon(IconHandle icon);

  private:
    IconHandle icon_ = 0;
};

// Multi-line text; lines are kept without line ends.
class Memo : public Component {
  public:
    Memo() : Component(Kind::Memo) {}
    const std::vector<std::string>& lines() const { return lines_; }
    void addLine(std::string line);
    void setLines(std::vector<std::string> lines);
    void clear();
    // The lines joined with CR LF.
    std::string text() const;
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

  private:
    std::vector<std::string> lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
};

// One-line text box. The text is the caption.
class Edit : public Component {
  public:
    Edit() : Component(Kind::Edit) {}
    const std::string& text() const { return caption(); }
    void setText(std::string text) { setCaption(std::move(text)); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // The user typed: sets the text, then runs OnChange.
    void userType(std::string text);
    std::function<void()> OnChange;

  private:
    bool readOnly_ = false;
};

class ProgressBar : public Component {
  public:
    ProgressBar() : Component(Kind::ProgressBar) {}
    int min() const { return min_; }
    int max() const { return max_; }
    void setRange(int min, int max);
    int position() const { return position_; }
    // Clamped into the range.
    void setPosition(int position);

  private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

// Fires OnTimer every `interval` ms while enabled. Off until enabled.
class Timer : public Component {
  public:
    Timer() : Component(Kind::Timer) { setInitialEnabled(false); }
    int interval() const { return interval_; }
    void setInterval(int ms);
    // Backends call this when the interval elapsed; runs OnTimer if enabled.
    void tick();
    std::function<void()> OnTimer;

  private:
    int interval_ = 1000;
};

} // namespace vq
