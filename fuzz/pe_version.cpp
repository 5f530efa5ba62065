// The version information of a program on a scanned drive: any bytes give a
// text or one of the three failures, and a text is made of the file's bytes.

#include "platform/pe_version.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The reader never asks for fewer bytes than it has.
    FUZZ_CHECK(vq::PeVersionReadLength(bytes) >= size);
    for (const char* name : {"CompanyName", "FileVersion"}) {
        const auto value = vq::PeVersionValue(bytes, name);
        if (!value) {
            FUZZ_CHECK(value.error() == vq::WinError::ResourceTypeNotFound ||
                       value.error() == vq::WinError::BadFormat ||
                       value.error() == vq::WinError::ResourceDataNotFound);
            continue;
        }
        FUZZ_CHECK(vq::PeSignatureOffset(bytes).has_value());
        // Two bytes of UTF-16 for each character.
        FUZZ_CHECK(value->size() <= size / 2);
        FUZZ_CHECK(vq::PeVersionValue(bytes, name) == *value);
    }
    return 0;
}
