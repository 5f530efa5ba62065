/*
 * Writes each byte as two lower-case hex digits, high nibble first, and parses back only that
 * exact form, so every byte string has one spelling.
 */
#include "base/hex_text.h"

namespace vq {

namespace {

constexpr char Digits[] = "0123456789abcdef";

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string hexText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

std::optional<std::string> hexBytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text[i]);
        const int low = digitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Example: "1f" gives the single byte 0x1F; "1F" fails because digitValue returns -1 for
        // 'F'.
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

} // namespace vq
