/*
 * Names component kinds for display and strips accelerator marks from captions.
 */
#include "ui/ui_types.h"

namespace vq {

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Form:
        return "Form";
    case Kind::Label:
        return "Label";
    case Kind::Button:
        return "Button";
    case Kind::XpButton:
        return "XpButton";
    case Kind::CheckBox:
        return "CheckBox";
    case Kind::XpCheckBox:
        return "XpCheckBox";
    case Kind::Panel:
        return "Panel";
    case Kind::GroupBox:
        return "GroupBox";
    case Kind::MainMenu:
        return "MainMenu";
    case Kind::PopupMenu:
        return "PopupMenu";
    case Kind::MenuItem:
        return "MenuItem";
    case Kind::ListView:
        return "ListView";
    case Kind::CheckListBox:
        return "CheckListBox";
    case Kind::ListBox:
        return "ListBox";
    case Kind::Memo:
        return "Memo";
    case Kind::Edit:
        return "Edit";
    case Kind::StatusBar:
        return "StatusBar";
    case Kind::Notebook:
        return "Notebook";
    case Kind::PageControl:
        return "PageControl";
    case Kind::Page:
        return "Page";
    case Kind::ProgressBar:
        return "ProgressBar";
    case Kind::Image:
        return "Image";
    case Kind::Timer:
        return "Timer";
    }
    // A value outside the listed kinds, such as one cast from an integer, falls out of the switch
    // and gives "?".
    return "?";
}

// Worked cases: "&File" gives "File", "Save && Exit" gives "Save & Exit", "&&&x" gives "&x" (the
// pair becomes "&", the lone one is dropped) and a trailing lone "&" is dropped.
std::string displayText(std::string_view caption) {
    std::string out;
    // The output is never longer than the input, so one reservation is enough.
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // "&&" is a literal "&"; a single "&" only marks the next letter.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

} // namespace vq
