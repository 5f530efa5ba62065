#include "engine/pe_header.h"

namespace vq {

namespace {

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}

} // namespace

std::optional<std::uint16_t> ReadPeMachine(std::string_view bytes) {
    // The DOS header names where the PE header starts.
    constexpr std::size_t HeaderOffsetAt = 0x3C;
    if (bytes.size() < HeaderOffsetAt + 4 || bytes.substr(0, 2) != "MZ") return std::nullopt;
    const std::uint32_t pe = littleEndian(bytes, HeaderOffsetAt, 4);
    // The signature and the machine field must lie within the bytes given.
    if (pe > bytes.size() || bytes.size() - pe < 6) return std::nullopt;
    if (bytes.substr(pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    return static_cast<std::uint16_t>(littleEndian(bytes, pe + 4, 2));
}

} // namespace vq
