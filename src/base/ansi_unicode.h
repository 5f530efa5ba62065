#pragma once
// The program's ANSI texts (code page 1252) as Unicode and back, for the files
// that other programs read in Unicode (JSON reports, ".reg" backups, hives).

#include <string>
#include <string_view>

namespace vq {

// The Unicode code point of a code page 1252 byte; the five bytes 1252
// leaves unassigned map to the control characters of the same number.
char16_t ansiCodePoint(char c);

// `text` as UTF-16 little-endian bytes, two per character, without a BOM.
std::string ansiToUtf16Le(std::string_view text);

// The code page 1252 byte of a Unicode code point; '?' for a character 1252
// cannot show, as Windows converts.
char ansiFromCodePoint(char32_t code);

// UTF-16 little-endian bytes as ANSI: a surrogate pair or a lone surrogate is
// one '?', an odd last byte is left out.
std::string utf16LeToAnsi(std::string_view bytes);

// UTF-8 as ANSI: a character beyond 1252 and each byte of a broken sequence
// is '?'.
std::string utf8ToAnsi(std::string_view text);
std::string ansiToUtf8(std::string_view text);

} // namespace vq
