#pragma once
// RIPEMD-256: the digest that keys the quarantine's cipher. No library we
// depend on offers it, so it lives here, checked against the published
// test vectors.

#include <array>
#include <cstdint>
#include <string_view>

namespace vq {

using Ripemd256Digest = std::array<std::uint8_t, 32>;

Ripemd256Digest Ripemd256(std::string_view data);

} // namespace vq
