/*
 * Splits a text into lines without copying it, and reads one decimal number from a line.
 */
#include "base/text_lines.h"

#include "base/ansi_text.h"

#include <charconv>
#include <string>

namespace vq {

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // A text ending in '\n' yields no empty last line, and an empty text yields no lines. "a\n\nb"
    // gives "a", "", "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::optional<int> decimalNumber(std::string_view line) {
    const std::string text = trim(line);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus but not a plus, so a plus is skipped here.
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // "12x", an empty line and a number outside int's range all give nullopt.
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return value;
}

} // namespace vq
