#pragma once
// SHA-256 of a byte string, as the update signatures name the files they
// sign and the keys that signed them.

#include <cstddef>
#include <string>
#include <string_view>

namespace vq {

inline constexpr std::size_t Sha256Size = 32;

// The 32 raw bytes of the digest.
std::string Sha256(std::string_view data);

} // namespace vq
