#pragma once
// Options and answers of the standard dialogs.

#include <string>

namespace vq {

class Form;

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Question, Error, Warning };
// Values as the system's message box returns them.
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageBoxOptions {
    std::string text;
    std::string caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1: first button, 2: second
    bool topMost = true;
    bool foreground = true;
    Form* owner = nullptr; // nullptr: no owner window
};

// Filter in pairs "Description|pattern|Description|pattern", e.g.
// "Text files (*.txt)|*.txt|All files|*.*"; empty: no filter.
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
    Form* owner = nullptr;
};

struct FolderDialogOptions {
    std::string title;
    std::string initialFolder; // selected when the dialog opens; empty: the system's choice
    Form* owner = nullptr;
};

} // namespace vq
