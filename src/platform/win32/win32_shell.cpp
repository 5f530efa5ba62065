#include "platform/win32/win32_shell.h"

#include "platform/win32/com_apartment.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace vq {

namespace {

// Releases a COM interface on every way out.
template <typename Interface> class ComRef {
  public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    Interface** put() { return &p_; }
    void** putVoid() { return reinterpret_cast<void**>(&p_); }
    Interface* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    Interface* p_ = nullptr;
};

std::wstring toWide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    return wide;
}

std::string fromBuffer(const char* buffer, std::size_t size) {
    std::size_t n = 0;
    while (n < size && buffer[n] != '\0')
        ++n;
    return std::string(buffer, n);
}

} // namespace

std::string Win32Shell::specialFolder(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return {};
    char path[MAX_PATH + 1] = {};
    const BOOL ok = SHGetPathFromIDListA(list, path);
    CoTaskMemFree(list);
    if (!ok) return {};
    // Folders come without a trailing backslash, drive roots aside (Wine
    // adds one to some folders).
    std::string folder = fromBuffer(path, sizeof path);
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

std::optional<ShortcutTarget> Win32Shell::shortcutTarget(const std::string& linkPath) {
    ComApartment com;
    ComRef<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.putVoid())) ||
        !link)
        return std::nullopt;
    ComRef<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid())) || !file)
        return std::nullopt;
    const std::wstring widePath = toWide(linkPath);
    if (FAILED(file->Load(widePath.c_str(), STGM_READ))) return std::nullopt;

    ShortcutTarget target;
    char path[MAX_PATH + 1] = {};
    // A shortcut to a shell item that is no file answers an empty path.
    if (FAILED(link->GetPath(path, MAX_PATH, nullptr, 0))) return std::nullopt;
    target.path = fromBuffer(path, sizeof path);
    char arguments[INFOTIPSIZE + 1] = {};
    if (SUCCEEDED(link->GetArguments(arguments, INFOTIPSIZE)))
        target.arguments = fromBuffer(arguments, sizeof arguments);
    return target;
}

bool Win32Shell::execute(const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& directory, bool show) {
    // Some verbs are carried out by shell extensions, which need COM.
    ComApartment com;
    HINSTANCE result = ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                     parameters.empty() ? nullptr : parameters.c_str(),
                                     directory.empty() ? nullptr : directory.c_str(),
                                     show ? SW_SHOWNORMAL : SW_HIDE);
    // Values above 32 mean success.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

IconHandle Win32Shell::extractIcon(const std::string& path, int index) {
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), static_cast<UINT>(index));
    // 1 means the file is no executable, library or icon file.
    const auto value = reinterpret_cast<std::uintptr_t>(icon);
    return value <= 1 ? 0 : value;
}

void Win32Shell::destroyIcon(IconHandle icon) {
    if (icon > 1) DestroyIcon(reinterpret_cast<HICON>(icon));
}

bool Win32Shell::showProperties(const std::string& path, std::uintptr_t ownerWindow) {
    ComApartment com;
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    // The property sheet is a context menu verb, not a registered program.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = reinterpret_cast<HWND>(ownerWindow);
    info.lpVerb = "properties";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExA(&info) != FALSE;
}

} // namespace vq
