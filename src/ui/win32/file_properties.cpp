// The shell's property sheet of a file, owned by the main window.

#include "ui/win32/win32_ui.h"

#include <windows.h>

#include <shellapi.h>

namespace vq {

bool Win32Ui::showFileProperties(const std::string& path) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    // The property sheet is a context menu verb, not a registered program.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = mainForm_ != nullptr ? handleOf(*mainForm_) : nullptr;
    info.lpVerb = "properties";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExA(&info) != FALSE;
}

} // namespace vq
