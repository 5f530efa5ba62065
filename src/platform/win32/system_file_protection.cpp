// Whether the system's file protection lists a file. The call lives in
// sfc.dll (sfc_os.dll on some systems), loaded for the question: a program
// that never asks never loads it.

#include "platform/win32/proc_address.h"
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <string>

namespace vq {

namespace {

using IsFileProtectedFn = BOOL(WINAPI*)(HANDLE, LPCWSTR);

// The path as the call wants it: wide characters from the ANSI code page.
std::wstring widePath(const std::string& path) {
    const int size =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

} // namespace

bool Win32Services::systemFileProtected(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    for (const char* name : {"sfc.dll", "sfc_os.dll"}) {
        HMODULE module = LoadLibraryA(name);
        if (!module) continue;
        auto isProtected = procAddress<IsFileProtectedFn>(module, "SfcIsFileProtected");
        const bool listed = isProtected && isProtected(nullptr, wide.c_str()) != FALSE;
        FreeLibrary(module);
        if (isProtected) return listed;
    }
    return false;
}

} // namespace vq
