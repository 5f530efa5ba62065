/*
 * Writes text as a quoted JSON string, reading each byte as a code page 1252 character, escaping
 * quotes, backslashes and control characters, and writing everything else as UTF-8.
 */
#include "app/json_text.h"

#include "base/ansi_unicode.h"

#include <cstdint>

namespace vq {

std::string JsonString(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        const std::uint32_t code = ansiCodePoint(c);
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            out += "\\u00";
            out += Hex[code >> 4];
            out += Hex[code & 0xF];
        } else {
            out += ansiToUtf8(std::string_view(&c, 1));
        }
    }
    out += '"';
    return out;
}

} // namespace vq
