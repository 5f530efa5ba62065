#pragma once
// The lines and numbers of the program's own text files: one value per line,
// CR LF as the program writes them, a bare LF as an editor may leave it.

#include <optional>
#include <string_view>
#include <vector>

namespace vq {

// The lines of `text`, each without its CR LF or LF; a tail without a line
// end is a line too.
std::vector<std::string_view> textLines(std::string_view text);

// A decimal 32-bit number with an optional sign and blanks around it.
std::optional<int> decimalNumber(std::string_view line);

} // namespace vq
