#pragma once
// The optional compressed layer inside the cipher of a full database.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// Decompressed text larger than this is refused rather than exhausting memory.
inline constexpr std::size_t MaxDecompressedDatabaseSize = std::size_t{256} * 1024 * 1024;

// Nothing when `data` is not one whole compressed stream (or expands too far).
std::optional<std::string> Bzip2Decompress(std::string_view data);
// Nothing only when the library fails.
std::optional<std::string> Bzip2Compress(std::string_view data);

} // namespace vq
