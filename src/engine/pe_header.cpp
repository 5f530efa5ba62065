/*
 * Reads the two-byte little-endian machine field just after the "PE\0\0" signature that
 * PeSignatureOffset locates; bytes 0x64 0x86 give 0x8664, Amd64.
 */
#include "engine/pe_header.h"

#include "platform/pe_version.h"

namespace vq {

std::optional<std::uint16_t> ReadPeMachine(std::string_view bytes) {
    const auto pe = PeSignatureOffset(bytes);
    if (!pe) return std::nullopt;
    // The machine field follows the signature.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[*pe + 4]) |
                                      static_cast<unsigned char>(bytes[*pe + 5]) << 8);
}

} // namespace vq
