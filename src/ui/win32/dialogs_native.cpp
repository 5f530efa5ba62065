// Message boxes and the common file and folder dialogs.
#include "ui/win32/win32_ui.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace vq {

namespace {

// Maps the model's icon to its MB_ICON flag; None, and any value outside the listed ones, gives 0,
// so the box shows no icon.
UINT iconFlag(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return MB_ICONINFORMATION;
    case MsgIcon::Question:
        return MB_ICONQUESTION;
    case MsgIcon::Error:
        return MB_ICONERROR;
    case MsgIcon::Warning:
        return MB_ICONWARNING;
    case MsgIcon::None:
        break;
    }
    return 0;
}

// Selects the folder named by the dialog's data once the dialog is up.
int CALLBACK selectInitialFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
    // BFFM_INITIALIZED arrives once the dialog exists; TRUE tells BFFM_SETSELECTIONA that data
    // points to a path string rather than an item list.
    if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

// "A|*.a|B|*.b" becomes "A\0*.a\0B\0*.b\0\0".
std::vector<char> nativeFilter(const std::string& filter) {
    // Each '|' becomes a NUL and two more NULs end the list, giving the double-terminated filter
    // string the file dialogs read.
    std::vector<char> out(filter.begin(), filter.end());
    for (char& c : out) {
        if (c == '|') c = '\0';
    }
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

} // namespace

UINT messageBoxFlags(const MessageBoxOptions& options) {
    // Only YesNo gets two buttons; every other choice falls back to MB_OK. A default button of 2
    // makes the second one the default, e.g. No in a Yes/No box.
    UINT flags = options.buttons == MsgButtons::YesNo ? MB_YESNO : MB_OK;
    flags |= iconFlag(options.icon);
    if (options.defaultButton == 2) flags |= MB_DEFBUTTON2;
    if (options.topMost) flags |= MB_TOPMOST;
    if (options.foreground) flags |= MB_SETFOREGROUND;
    return flags;
}

MsgResult Win32Ui::messageBox(const MessageBoxOptions& options) {
    const UINT flags = messageBoxFlags(options);
    HWND owner = options.owner != nullptr ? handleOf(*options.owner) : nullptr;
    const int result = MessageBoxA(owner, options.text.c_str(), options.caption.c_str(), flags);
    // Yes, No and Cancel map directly; IDOK and any other answer, including 0 when the box failed,
    // become Ok.
    switch (result) {
    case IDYES:
        return MsgResult::Yes;
    case IDNO:
        return MsgResult::No;
    case IDCANCEL:
        return MsgResult::Cancel;
    default:
        return MsgResult::Ok;
    }
}

std::optional<std::string> Win32Ui::fileDialog(const FileDialogOptions& options, bool save) {
    // The buffer holds 32768 characters; copy writes at most 32767, so the last one stays the
    // terminator and a longer fileName is cut.
    std::vector<char> path(32768, '\0');
    options.fileName.copy(path.data(), path.size() - 1);
    const std::vector<char> filter = nativeFilter(options.filter);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = options.owner != nullptr ? handleOf(*options.owner) : nullptr;
    // An empty filter, initial folder, title or default extension is passed as nullptr so the
    // dialog falls back to its own default.
    ofn.lpstrFilter = options.filter.empty() ? nullptr : filter.data();
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrInitialDir = options.initialDir.empty() ? nullptr : options.initialDir.c_str();
    ofn.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
    ofn.lpstrDefExt = options.defaultExt.empty() ? nullptr : options.defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // Cancel and failure both give nullopt; otherwise the dialog wrote the chosen path into the
    // buffer.
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return std::nullopt;
    return std::string(path.data());
}

std::optional<std::string> Win32Ui::openFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, false);
}

std::optional<std::string> Win32Ui::saveFileDialog(const FileDialogOptions& options) {
    return fileDialog(options, true);
}

std::optional<std::string> Win32Ui::browseForFolder(const FolderDialogOptions& options) {
    char display[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = options.owner != nullptr ? handleOf(*options.owner) : nullptr;
    bi.pszDisplayName = display;
    bi.lpszTitle = options.title.empty() ? nullptr : options.title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (!options.initialFolder.empty()) {
        bi.lpfn = selectInitialFolder;
        // The pointer stays valid because options outlives the modal SHBrowseForFolderA call that
        // reads it.
        bi.lParam = reinterpret_cast<LPARAM>(options.initialFolder.c_str());
    }
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
    if (pidl == nullptr) return std::nullopt;
    char path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListA(pidl, path);
    // The item list the shell allocated is freed whether or not it maps to a file system path.
    CoTaskMemFree(pidl);
    if (!ok) return std::nullopt;
    return std::string(path);
}

} // namespace vq
