#pragma once
// Menus: a form's menu bar, pop-up menus and their items. Items are children
// of a menu or of another item (a submenu). The caption "-" is a separator.

#include "ui/component.h"

namespace vq {

class MenuItem : public Component {
  public:
    MenuItem() : Component(Kind::MenuItem) {}
    bool isSeparator() const { return caption() == "-"; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    // The user chose the item: runs OnClick when it is enabled and visible.
    bool click();
    // From code: runs OnClick whatever the item's state.
    void doClick();

  private:
    bool checked_ = false;
};

// The menu bar. An invisible item is not shown at all; a bar whose items
// are all invisible is not shown.
class MainMenu : public Component {
  public:
    MainMenu() : Component(Kind::MainMenu) {}
};

class PopupMenu : public Component {
  public:
    PopupMenu() : Component(Kind::PopupMenu) {}
    // Shows the menu at the mouse position: OnPopup runs first, then the
    // backend tracks the menu and clicks the chosen item.
    void popup();
    // Set by the last popup(); headless tests read it.
    bool poppedUp() const { return poppedUp_; }
    void resetPoppedUp() { poppedUp_ = false; }
    std::function<void()> OnPopup;

  private:
    bool poppedUp_ = false;
};

} // namespace vq
