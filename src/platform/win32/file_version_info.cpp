// Strings of a file's version resource, read through its first translation.

#include "platform/win32/last_error.h"
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <cstdio>

namespace vq {

Result<std::string> Win32Services::fileVersionValue(const std::string& path,
                                                    const std::string& name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return lastFailure();
    // The resource holds WORD and DWORD fields: keep the block aligned.
    std::vector<DWORD> block((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return lastFailure();

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* found = nullptr;
    UINT length = 0;
    char query[] = "\\VarFileInfo\\Translation";
    if (!VerQueryValueA(block.data(), query, &found, &length) || !found ||
        length < sizeof(Translation))
        return Failure{ERROR_RESOURCE_TYPE_NOT_FOUND};
    const auto* first = static_cast<const Translation*>(found);

    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\",
                  static_cast<unsigned>(first->language), static_cast<unsigned>(first->codePage));
    std::string item = prefix + name;
    found = nullptr;
    length = 0;
    if (!VerQueryValueA(block.data(), item.data(), &found, &length) || !found)
        return Failure{ERROR_RESOURCE_DATA_NOT_FOUND};
    // The length counts characters and may or may not include the NUL.
    const char* text = static_cast<const char*>(found);
    std::size_t n = 0;
    while (n < length && text[n] != '\0')
        ++n;
    return std::string(text, n);
}

} // namespace vq
