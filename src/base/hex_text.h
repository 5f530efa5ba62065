#pragma once
// Bytes written as lower-case hexadecimal digits (high nibble first), as the
// digests and keys in the program's text files are, and read back.

#include <optional>
#include <string>
#include <string_view>

namespace vq {

std::string hexText(std::string_view bytes);

// The bytes `text` spells, two lower-case digits each; nothing for an odd
// length or any other character (upper case included: each value has one
// spelling).
std::optional<std::string> hexBytes(std::string_view text);

} // namespace vq
