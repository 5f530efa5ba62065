#pragma once
// Small value types shared by the component model and its backends.

#include <cstdint>
#include <string>
#include <string_view>

namespace vq {

// Position and size in pixels, relative to the parent's client area.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

enum class Kind {
    Form,
    Label,
    Button,
    XpButton,
    CheckBox,
    XpCheckBox,
    Panel,
    GroupBox,
    MainMenu,
    PopupMenu,
    MenuItem,
    ListView,
    CheckListBox,
    ListBox,
    Memo,
    Edit,
    StatusBar,
    Notebook,
    PageControl,
    Page,
    ProgressBar,
    Image,
    Timer,
};

const char* kindName(Kind kind);

enum class MouseButton { Left, Right, Middle };

// A mouse event in the control's client coordinates. `item` is the row or
// line under the mouse for lists (-1: none); the backend fills it in.
struct MouseEvent {
    MouseButton button = MouseButton::Left;
    int x = 0;
    int y = 0;
    int item = -1;
};

struct FontStyle {
    bool bold = false;
    int pointSize = 0; // 0: the default GUI font's size
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

// Opaque native icon handle (an HICON on Windows), handed in by the platform.
using IconHandle = std::uintptr_t;

// What changed on a component; `index` in the notification names the row,
// line, panel or page where that matters, else -1.
enum class Change {
    Added, // the component joined its form
    Caption,
    Hint,
    Enabled,
    Visible,
    Bounds,
    Font,
    Style,       // kind-specific look (check boxes, grid lines, read-only, bevel...)
    Checked,     // check box or menu item state
    Items,       // the whole item list (rows, lines, memo lines) was replaced or cleared
    ItemAdded,   // index: the new item
    ItemRemoved, // index: the removed item
    ItemChanged, // index: caption, sub-items, check mark, icon or enabled state
    Columns,
    Selection,
    Panels, // status bar panel layout or texts (index: one panel text, -1: all)
    Value,  // progress position/range, edit text
    ActivePage,
    Icons,
    Interval,
    Focus, // the model moved the input focus to this component
    Popup, // a pop-up menu asked to be shown at the mouse position
    ClientSize,
    Closed, // a form was closed
    Repaint,
};

// How a form shown modally ended. The named values are the message box's;
// a window may give any other value, such as the id of the button pressed
// (ModalResult{100}).
enum class ModalResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Yes = 6,
    No = 7
};

// Captions use "&" to mark accelerator letters and "&&" for a literal "&".
// Returns the text as a window displays it.
std::string displayText(std::string_view caption);

} // namespace vq
