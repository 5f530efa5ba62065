// Writes what Windows reads from a program's version resource: the fixed
// numbers and the strings, through the program's own reader.
// Usage: version_info.exe program.exe out.txt
// Lines: "FILEVERSION a.b.c.d", "PRODUCTVERSION a.b.c.d", then "Name=value"
// (or "Name: error N") for each string the release sets.
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

void writeFixed(FILE* out, const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    std::vector<DWORD> block((size + sizeof(DWORD) - 1) / sizeof(DWORD) + 1);
    void* found = nullptr;
    UINT length = 0;
    char root[] = "\\";
    if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data()) ||
        !VerQueryValueA(block.data(), root, &found, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        std::fprintf(out, "FIXED: error %lu\n", GetLastError());
        return;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    const auto quad = [out](const char* label, DWORD ms, DWORD ls) {
        std::fprintf(out, "%s %u.%u.%u.%u\n", label, unsigned{HIWORD(ms)}, unsigned{LOWORD(ms)},
                     unsigned{HIWORD(ls)}, unsigned{LOWORD(ls)});
    };
    quad("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    quad("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc != 3) return 2;
    FILE* out = std::fopen(__argv[2], "w");
    if (!out) return 2;
    writeFixed(out, __argv[1]);
    vq::Win32Services services;
    for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                             "OriginalFilename", "ProductName", "ProductVersion"}) {
        const auto value = services.fileVersionValue(__argv[1], name);
        if (value)
            std::fprintf(out, "%s=%s\n", name, value->c_str());
        else
            std::fprintf(out, "%s: error %lu\n", name, static_cast<unsigned long>(value.error()));
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
