#pragma once
// Text helpers for 8-bit ANSI strings (code page 1252) and Windows paths.
// Every module uses these instead of writing its own case mapping, trimming,
// delimited items or path splitting.

#include <cstddef>
#include <string>
#include <string_view>

namespace vq {

// Case mapping as Windows does it for code page 1252 (letters with accents included).
char ansiLower(char c);
char ansiUpper(char c);
std::string ansiLowerCase(std::string_view s);
std::string ansiUpperCase(std::string_view s);
// Only A-Z / a-z change.
std::string asciiLowerCase(std::string_view s);
std::string asciiUpperCase(std::string_view s);

// Case-insensitive (ANSI) comparison.
bool sameText(std::string_view a, std::string_view b);
int compareText(std::string_view a, std::string_view b);
// Position of `needle` in `hay` at or after `from`, ignoring case; npos when absent.
std::size_t findText(std::string_view hay, std::string_view needle, std::size_t from = 0);
bool containsText(std::string_view hay, std::string_view needle);
bool startsWithText(std::string_view s, std::string_view prefix);
bool endsWithText(std::string_view s, std::string_view suffix);

// Blanks are the control characters and the space (bytes 0..32).
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Delimited texts: every item, the last included, is followed by the delimiter.
// An unterminated tail is not an item. The delimiter matches case-insensitively.
std::size_t delimiterCount(std::string_view text, char delimiter);
std::string delimitedItem(std::string_view text, std::size_t index, char delimiter);

// Calls `onLine(number, line, last)` for each CR LF line of `text` (1-based
// numbers; a tail without CR LF is a line too) until it returns something
// that tests true, and returns that; else a default value.
template <class OnLine> auto forEachCrLfLine(std::string_view text, OnLine onLine) {
    decltype(onLine(std::size_t{}, std::string_view{}, false)) result{};
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        const std::size_t end = text.find("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if ((result = onLine(number, text.substr(start, stop - start), stop + 2 >= text.size())))
            break;
        start = stop + 2;
    }
    return result;
}

// Replace every occurrence (case-sensitive / ignoring case).
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string replaceAllText(std::string_view s, std::string_view from, std::string_view to);

std::string intToStr(long long v);

// Windows paths ("\" separated, a drive "C:" counts as a separator too).
std::string extractFileName(std::string_view path); // after the last "\" or ":"
std::string extractFilePath(std::string_view path); // up to and including the last "\" or ":"
std::string extractFileExt(std::string_view path);  // from the last "." of the name, "" if none
std::string changeFileExt(std::string_view path, std::string_view ext);
std::string includeTrailingBackslash(std::string_view path);
std::string excludeTrailingBackslash(std::string_view path);
bool samePath(std::string_view a, std::string_view b);

} // namespace vq
