#include "platform/win32/win32_shell.h"

#include "platform/win32/com_apartment.h"
#include "platform/win32/last_error.h"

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

// A COM failure as a Windows code: the code itself when the HRESULT wraps one.
Failure failureOf(HRESULT hr) {
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32)
        return Failure{static_cast<std::uint32_t>(HRESULT_CODE(hr))};
    return Failure{static_cast<std::uint32_t>(hr)};
}

// ShellExecute's answers up to 32 as Windows codes; most already are one.
Failure failureOfExecute(std::intptr_t answer) {
    switch (answer) {
    case 0:
        return Failure{ERROR_NOT_ENOUGH_MEMORY};
    case SE_ERR_SHARE:
        return Failure{ERROR_SHARING_VIOLATION};
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
        return Failure{ERROR_NO_ASSOCIATION};
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
        return Failure{ERROR_DDE_FAIL};
    case SE_ERR_DLLNOTFOUND:
        return Failure{ERROR_DLL_NOT_FOUND};
    default:
        return Failure{static_cast<std::uint32_t>(answer)};
    }
}

std::string fromBuffer(const char* buffer, std::size_t size) {
    std::size_t n = 0;
    while (n < size && buffer[n] != '\0')
        ++n;
    return std::string(buffer, n);
}

} // namespace

Result<std::string> Win32Shell::specialFolder(int csidl) {
    LPITEMIDLIST list = nullptr;
    const HRESULT hr = SHGetSpecialFolderLocation(nullptr, csidl, &list);
    // A folder this machine does not have answers E_FAIL or a Win32 code.
    if (FAILED(hr) || !list)
        return HRESULT_FACILITY(hr) == FACILITY_WIN32 ? failureOf(hr)
                                                      : Failure{ERROR_FILE_NOT_FOUND};
    char path[MAX_PATH + 1] = {};
    const BOOL ok = SHGetPathFromIDListA(list, path);
    CoTaskMemFree(list);
    // A virtual folder without a file-system path.
    if (!ok) return Failure{ERROR_FILE_NOT_FOUND};
    // Folders come without a trailing backslash, drive roots aside (Wine
    // adds one to some folders).
    std::string folder = fromBuffer(path, sizeof path);
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

Result<ShortcutTarget> Win32Shell::shortcutTarget(const std::string& linkPath) {
    // The shell answers a missing link with a code of its own: ask the file first.
    if (GetFileAttributesA(linkPath.c_str()) == INVALID_FILE_ATTRIBUTES) return lastFailure();
    ComApartment com;
    ComRef<IShellLinkA> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  link.putVoid());
    if (FAILED(hr) || !link) return failureOf(hr);
    ComRef<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.putVoid());
    if (FAILED(hr) || !file) return failureOf(hr);
    const std::wstring widePath = toWide(linkPath);
    hr = file->Load(widePath.c_str(), STGM_READ);
    // The file is there but is no shell link.
    if (FAILED(hr)) return Failure{ERROR_BAD_FORMAT};

    ShortcutTarget target;
    char path[MAX_PATH + 1] = {};
    // A shortcut to a shell item that is no file answers an empty path.
    hr = link->GetPath(path, MAX_PATH, nullptr, 0);
    if (FAILED(hr)) return failureOf(hr);
    target.path = fromBuffer(path, sizeof path);
    char arguments[INFOTIPSIZE + 1] = {};
    if (SUCCEEDED(link->GetArguments(arguments, INFOTIPSIZE)))
        target.arguments = fromBuffer(arguments, sizeof arguments);
    return target;
}

Status Win32Shell::execute(const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory, bool show) {
    // Some verbs are carried out by shell extensions, which need COM.
    ComApartment com;
    HINSTANCE result = ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                     parameters.empty() ? nullptr : parameters.c_str(),
                                     directory.empty() ? nullptr : directory.c_str(),
                                     show ? SW_SHOWNORMAL : SW_HIDE);
    // Values above 32 mean success.
    const auto answer = reinterpret_cast<std::intptr_t>(result);
    if (answer <= 32) return failureOfExecute(answer);
    return succeeded();
}

Result<IconHandle> Win32Shell::extractIcon(const std::string& path, int index) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return lastFailure();
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), static_cast<UINT>(index));
    // 0: no icon at that index; 1: the file is no executable, library or icon file.
    const auto value = reinterpret_cast<std::uintptr_t>(icon);
    if (value <= 1) return Failure{ERROR_RESOURCE_TYPE_NOT_FOUND};
    return IconHandle{value};
}

Result<IconHandle> Win32Shell::systemIcon(SystemIcon icon) {
    const HICON shared =
        LoadIconA(nullptr, icon == SystemIcon::Warning ? IDI_WARNING : IDI_APPLICATION);
    if (shared == nullptr) return lastFailure();
    // A shared icon must not be destroyed: the caller gets its own copy.
    HICON copy = CopyIcon(shared);
    if (copy == nullptr) return lastFailure();
    return IconHandle{reinterpret_cast<std::uintptr_t>(copy)};
}

Status Win32Shell::destroyIcon(IconHandle icon) {
    if (icon <= 1) return Failure{ERROR_INVALID_ICON_HANDLE};
    if (!DestroyIcon(reinterpret_cast<HICON>(icon))) return lastFailure();
    return succeeded();
}

} // namespace vq
