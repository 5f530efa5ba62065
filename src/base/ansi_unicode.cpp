/*
 * Converts between code page 1252 and Unicode through one table for bytes 0x80..0x9F, with every
 * other byte equal to its code point. The encoders build UTF-16 LE or UTF-8 from each byte. The
 * decoders reassemble code points and put '?' for anything 1252 cannot hold or any malformed
 * input.
 */
#include "base/ansi_unicode.h"

#include <array>
#include <cstdint>

namespace vq {

namespace {

// Code page 1252 bytes 0x80..0x9F; the unassigned ones map to themselves.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::uint32_t kSurrogateFirst = 0xD800;
constexpr std::uint32_t kSurrogateLast = 0xDFFF;
constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;

// At most three bytes are written, since ansiToUtf8 passes only 1252 code points, all below
// 0x10000; e.g. 0xE9 gives C3 A9.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The length of the UTF-8 sequence that starts with `lead`; 0 when no
// sequence starts with it.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 would only start overlong two-byte forms, and leads above 0xF4 would
    // exceed 0x10FFFF, so they start nothing; continuation bytes 0x80..0xBF give 0 as well.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

char16_t ansiCodePoint(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) return Cp1252High[byte - 0x80];
    return byte;
}

std::string ansiToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const char16_t code = ansiCodePoint(c);
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

char ansiFromCodePoint(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    // A reverse lookup in the table. Its five self-mapped entries let those control codes
    // round-trip, while any other code point in 0x80..0x9F gives '?'.
    for (std::size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == code) return static_cast<char>(0x80 + i);
    return '?';
}

std::string utf16LeToAnsi(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit =
            static_cast<unsigned char>(bytes[i]) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (unit < kSurrogateFirst || unit > kSurrogateLast) {
            out += ansiFromCodePoint(unit);
            continue;
        }
        out += '?';
        // A high surrogate takes its low half with it.
        if (unit <= kHighSurrogateLast && i + 3 < bytes.size()) {
            const std::uint32_t next =
                static_cast<unsigned char>(bytes[i + 2]) |
                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 8;
            if (next > kHighSurrogateLast && next <= kSurrogateLast) i += 2;
        }
    }
    return out;
}

std::string utf8ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(lead);
        bool whole = length != 0 && i + length <= text.size();
        // The lead keeps 7 - length payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four; e.g. C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms and encoded surrogates are broken sequences too.
        if (whole && ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
                      (code >= kSurrogateFirst && code <= kSurrogateLast) || code > 0x10FFFF))
            whole = false;
        if (!whole) {
            out += '?';
            // Only the lead is skipped, so each following byte of the broken sequence is judged
            // again and, as a continuation byte, becomes its own '?'.
            ++i;
            continue;
        }
        // Valid code points above 0xFFFF have no 1252 byte either.
        out += code > 0xFFFF ? '?' : ansiFromCodePoint(code);
        i += length;
    }
    return out;
}

std::string ansiToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, ansiCodePoint(c));
    return out;
}

} // namespace vq
