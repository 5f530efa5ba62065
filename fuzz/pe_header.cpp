// The headers of a downloaded program: any bytes give a machine or nothing,
// and a machine only when "MZ" and "PE\0\0" are where the headers say.

#include "engine/pe_header.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data),
                                 size < vq::PeHeaderWindow ? size : vq::PeHeaderWindow);
    const auto machine = vq::ReadPeMachine(bytes);
    if (machine) {
        FUZZ_CHECK(bytes.substr(0, 2) == "MZ");
        const std::size_t pe =
            static_cast<unsigned char>(bytes[0x3C]) |
            static_cast<std::size_t>(static_cast<unsigned char>(bytes[0x3D])) << 8 |
            static_cast<std::size_t>(static_cast<unsigned char>(bytes[0x3E])) << 16 |
            static_cast<std::size_t>(static_cast<unsigned char>(bytes[0x3F])) << 24;
        FUZZ_CHECK(pe + 6 <= bytes.size());
        FUZZ_CHECK(bytes.substr(pe, 4) == std::string_view("PE\0\0", 4));
    }
    return 0;
}
