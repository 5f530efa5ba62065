/*
 * Builds the pieces of a multipart/form-data upload: query-style strings are split into name and
 * value pairs, file bytes are Base64-encoded with line breaks, and the pairs are written between
 * delimiter lines. AddQueryVariables appends to the caller's list and stops at the first bad pair,
 * leaving the pairs before it in the list.
 */
#include "app/multipart_body.h"

#include <cstdint>

namespace vq {

std::string Base64WithBreaks(std::string_view bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    // Four characters per 3-byte group, times 65/64 for the CRs, plus one; for 48 bytes: 64
    // characters, 65 with the CR, reserve 66.
    encoded.reserve((bytes.size() + 2) / 3 * 4 * 65 / 64 + 1);
    std::size_t column = 0;
    auto put = [&](char c) {
        encoded.push_back(c);
        // The CR follows every 64th character even when it is the last one, so 48 bytes give 64
        // characters and a trailing CR.
        if (++column == 64) {
            encoded.push_back('\r');
            column = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // n is the bytes left in this group, 1 to 3; missing bytes count as zero. One byte 'M'
        // (0x4D) gives group 0x4D0000, written as "TQ==".
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        put(Alphabet[group >> 18 & 63]);
        put(Alphabet[group >> 12 & 63]);
        put(n > 1 ? Alphabet[group >> 6 & 63] : '=');
        put(n > 2 ? Alphabet[group & 63] : '=');
    }
    return encoded;
}

std::string AddQueryVariables(std::string_view query, MultipartVariables& variables) {
    // Only one leading '&' is dropped; "&" alone then counts as empty, giving no variables and no
    // error.
    if (!query.empty() && query.front() == '&') query.remove_prefix(1);
    if (query.empty()) return {};
    std::size_t start = 0;
    // A trailing '&' leaves an empty last pair: "a=1&" reaches start 4 == size, takes the empty
    // pair, finds no '=' and returns the error.
    while (start <= query.size()) {
        const std::size_t end = query.find('&', start);
        const std::size_t stop = end == std::string_view::npos ? query.size() : end;
        const std::string_view pair = query.substr(start, stop - start);
        const std::size_t eq = pair.find('=');
        // "a=" gives an empty value and "=1" an empty name; "a" or "a=b=c" is rejected.
        if (eq == std::string_view::npos || pair.find('=', eq + 1) != std::string_view::npos)
            return "could not convert " + std::string(pair) + " to multipart";
        variables.emplace_back(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
        start = stop + 1;
    }
    return {};
}

std::string BuildMultipartBody(const MultipartVariables& variables) {
    if (variables.empty()) return {};
    std::string body;
    for (const auto& [name, value] : variables) {
        body.append(MultipartDelimiter).append("\r\n");
        body.append("Content-Disposition: form-data; name=\"")
            .append(name.substr(0, MultipartNameLimit))
            .append("\"\r\n");
        body.append("\r\n");
        body.append(value).append("\r\n");
    }
    body.append(MultipartDelimiter).append("--\r\n");
    return body;
}

} // namespace vq
