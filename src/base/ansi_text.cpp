/*
 * Maps case byte by byte through ansiLower and ansiUpper. Every case-insensitive comparison,
 * search and delimiter match here goes through ansiLower, so they all pair letters the same way.
 * The path helpers split only on backslash and colon and do no other normalization.
 */
#include "base/ansi_text.h"

#include <algorithm>

namespace vq {

namespace {

// Bytes above 0x7F are negative as plain char; range tests go through this so they see 0..255.
unsigned char u(char c) { return static_cast<unsigned char>(c); }

} // namespace

char ansiLower(char c) {
    unsigned char b = u(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // Accented capitals 0xC0..0xDE sit 32 below their small forms, with 0xD7 left out, e.g. 0xC9
    // becomes 0xE9.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A); // S caron
    case 0x8C: return static_cast<char>(0x9C); // OE
    case 0x8E: return static_cast<char>(0x9E); // Z caron
    case 0x9F: return static_cast<char>(0xFF); // Y diaeresis
    default: return c;
    }
}

char ansiUpper(char c) {
    unsigned char b = u(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    // The mirror of ansiLower's ranges; 0xDF is in neither and stays as it is.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

std::string ansiLowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = ansiLower(c);
    return r;
}

std::string ansiUpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = ansiUpper(c);
    return r;
}

std::string asciiLowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string asciiUpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansiLower(a[i]) != ansiLower(b[i])) return false;
    return true;
}

int compareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are compared after lowering as unsigned values, so accented letters sort after
        // ASCII. A string that is a prefix of the other sorts first, e.g. ("abc", "AB") gives 1.
        unsigned char x = u(ansiLower(a[i])), y = u(ansiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::size_t findText(std::string_view hay, std::string_view needle, std::size_t from) {
    // The size test comes first so the subtraction cannot wrap. An empty needle is found at `from`
    // itself while `from` is within the text, e.g. findText("ab", "", 2) is 2 and findText("ab",
    // "", 3) is npos.
    if (needle.size() > hay.size() || from > hay.size() - needle.size())
        return needle.empty() && from <= hay.size() ? from : std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (sameText(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

bool containsText(std::string_view hay, std::string_view needle) {
    return findText(hay, needle) != std::string_view::npos;
}

bool startsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && sameText(s.substr(0, prefix.size()), prefix);
}

bool endsWithText(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && sameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string trimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && u(s[i]) <= ' ') ++i;
    return std::string(s.substr(i));
}

std::string trimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && u(s[n - 1]) <= ' ') --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) { return trimLeft(trimRight(s)); }

std::size_t delimiterCount(std::string_view text, char delimiter) {
    std::size_t n = 0;
    // The delimiter is lowered too, so a letter delimiter such as 'x' also counts 'X'.
    char d = ansiLower(delimiter);
    for (char c : text)
        if (ansiLower(c) == d) ++n;
    return n;
}

std::string delimitedItem(std::string_view text, std::size_t index, char delimiter) {
    char d = ansiLower(delimiter);
    std::size_t item = 0, start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ansiLower(text[i]) != d) continue;
        // Only items closed by a delimiter are returned. In "a;b;c", index 1 gives "b" but index 2
        // gives "", the same as an index past the end.
        if (item == index) return std::string(text.substr(start, i - start));
        ++item;
        start = i + 1;
    }
    return {};
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty `from` would match everywhere without advancing, so the text comes back unchanged.
    if (from.empty()) return std::string(s);
    std::string r;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        r.append(s.substr(pos, hit - pos)).append(to);
        // Scanning resumes after the match, so matches never overlap: replaceAll("aaa", "aa", "b")
        // gives "ba".
        pos = hit + from.size();
    }
    r.append(s.substr(pos));
    return r;
}

std::string replaceAllText(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string r;
    std::size_t pos = 0;
    for (;;) {
        // Matching goes through findText, so case is ignored while the untouched parts keep their
        // own case.
        std::size_t hit = findText(s, from, pos);
        if (hit == std::string_view::npos) break;
        r.append(s.substr(pos, hit - pos)).append(to);
        pos = hit + from.size();
    }
    r.append(s.substr(pos));
    return r;
}

std::string intToStr(long long v) { return std::to_string(v); }

namespace {

std::size_t lastSeparator(std::string_view path) {
    std::size_t p = path.find_last_of("\\:");
    return p;
}

} // namespace

std::string extractFileName(std::string_view path) {
    std::size_t p = lastSeparator(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string extractFilePath(std::string_view path) {
    std::size_t p = lastSeparator(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string extractFileExt(std::string_view path) {
    // Searching for the separators too keeps a dot in a folder name from counting: "C:\a.b\c" has
    // no extension.
    std::size_t p = path.find_last_of(".\\:");
    if (p == std::string_view::npos || path[p] != '.') return {};
    return std::string(path.substr(p));
}

std::string changeFileExt(std::string_view path, std::string_view ext) {
    std::size_t p = path.find_last_of(".\\:");
    // With no extension the whole path is the stem, so "C:\a.b\c" with ".txt" becomes
    // "C:\a.b\c.txt".
    std::string_view stem = (p != std::string_view::npos && path[p] == '.') ? path.substr(0, p) : path;
    return std::string(stem) + std::string(ext);
}

std::string includeTrailingBackslash(std::string_view path) {
    std::string r(path);
    // An empty path becomes a lone backslash.
    if (r.empty() || r.back() != '\\') r += '\\';
    return r;
}

std::string excludeTrailingBackslash(std::string_view path) {
    std::string r(path);
    if (!r.empty() && r.back() == '\\') r.pop_back();
    return r;
}

// Plain case-insensitive text equality; separators, dots and relative parts are not resolved.
bool samePath(std::string_view a, std::string_view b) { return sameText(a, b); }

} // namespace vq
