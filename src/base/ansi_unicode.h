#pragma once
// The program's ANSI texts (code page 1252) as Unicode, for the files that
// other programs read in Unicode (JSON reports, ".reg" backups).

#include <string>
#include <string_view>

namespace vq {

// The Unicode code point of a code page 1252 byte; the five bytes 1252
// leaves unassigned map to the control characters of the same number.
char16_t ansiCodePoint(char c);

// `text` as UTF-16 little-endian bytes, two per character, without a BOM.
std::string ansiToUtf16Le(std::string_view text);

} // namespace vq
