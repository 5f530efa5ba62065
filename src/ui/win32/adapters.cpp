// Which adapter realises which kind.
#include "ui/win32/adapters.h"

namespace vq::win32 {

// Maps each kind to its shared adapter; forms get nullptr because the backend makes their windows
// itself. Themed and plain buttons share one adapter, as do themed and plain check boxes, and the
// menu bar, pop-up menu and menu item kinds all share the menu adapter.
const ControlAdapter* adapterFor(Kind kind) {
    switch (kind) {
    case Kind::Form:
        return nullptr;
    case Kind::Label:
        return &labelAdapter();
    case Kind::Button:
    case Kind::XpButton:
        return &buttonAdapter();
    case Kind::CheckBox:
    case Kind::XpCheckBox:
        return &checkBoxAdapter();
    case Kind::Panel:
        return &panelAdapter();
    case Kind::GroupBox:
        return &groupBoxAdapter();
    case Kind::Image:
        return &imageAdapter();
    case Kind::Notebook:
        return &notebookAdapter();
    case Kind::PageControl:
        return &pageControlAdapter();
    case Kind::Page:
        return &pageAdapter();
    case Kind::Memo:
        return &memoAdapter();
    case Kind::Edit:
        return &editAdapter();
    case Kind::ListView:
        return &listViewAdapter();
    case Kind::ListBox:
        return &listBoxAdapter();
    case Kind::CheckListBox:
        return &checkListBoxAdapter();
    case Kind::StatusBar:
        return &statusBarAdapter();
    case Kind::ProgressBar:
        return &progressBarAdapter();
    case Kind::Timer:
        return &timerAdapter();
    case Kind::MainMenu:
    case Kind::PopupMenu:
    case Kind::MenuItem:
        return &menuAdapter();
    }
    // Reached only for a value outside the named enumerators, such as one cast from an int.
    return nullptr;
}

} // namespace vq::win32
