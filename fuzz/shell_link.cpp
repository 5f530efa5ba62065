// Shortcut files found on a scanned drive: any bytes give a target or
// BadFormat, and a target is made of the link's own bytes.

#include "platform/shell_link.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto target = vq::ParseShellLink(bytes);
    if (!target) {
        FUZZ_CHECK(target.error() == vq::WinError::BadFormat);
        return 0;
    }
    FUZZ_CHECK(size >= 0x4C && bytes[0] == 0x4C);
    // Each text comes from the link, one character per byte or per two.
    FUZZ_CHECK(target->path.size() <= size);
    FUZZ_CHECK(target->arguments.size() <= size);
    const auto again = vq::ParseShellLink(bytes);
    FUZZ_CHECK(again && again->path == target->path && again->arguments == target->arguments);
    return 0;
}
