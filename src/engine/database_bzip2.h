#pragma once
// The optional compressed layer inside the cipher of a full database.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// Decompressed text larger than this is refused rather than exhausting memory;
// the publisher's tool refuses to pack more.
inline constexpr std::size_t MaxDecompressedDatabaseSize = std::size_t{256} * 1024 * 1024;

// The data begins with a stream header ("BZh" and a block size digit). Data
// that does not is not compressed at all.
bool StartsAsBzip2Stream(std::string_view data);

// The concatenated output of every stream in `data` (parallel compressors
// write several). Nothing, with the reason in `problem` when given, when
// `data` does not start as a stream, a stream is damaged or cut short, bytes
// other than a stream follow the last one, or the output passes the cap.
std::optional<std::string> Bzip2Decompress(std::string_view data, std::string* problem = nullptr,
                                           std::size_t maxSize = MaxDecompressedDatabaseSize);
// Nothing only when the library fails.
std::optional<std::string> Bzip2Compress(std::string_view data);

} // namespace vq
