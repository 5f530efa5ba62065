#pragma once
// The multipart form the log upload posts: its variables, the Base64 text of
// a file with a bare carriage return after every 64 characters, and the body
// built from them byte for byte.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq {

inline constexpr std::string_view MultipartContentType =
    "multipart/form-data; boundary=-----------------------------7cf87224d2020a";
inline constexpr std::string_view MultipartDelimiter =
    "-------------------------------7cf87224d2020a";

// A variable's name is cut to this many characters.
inline constexpr std::size_t MultipartNameLimit = 255;

// Form variables in the order added: (name, value).
using MultipartVariables = std::vector<std::pair<std::string, std::string>>;

// RFC 4648 Base64 with "=" padding, one CR (no LF) after every 64th character,
// the last one included.
std::string Base64WithBreaks(std::string_view bytes);

// A form-encoded query or post string ("a=1&b=2", a leading "&" dropped) as
// variables; an empty error on success, else the message naming the pair
// that is not one name and one value.
std::string AddQueryVariables(std::string_view query, MultipartVariables& variables);

// The body: per variable the delimiter line, its Content-Disposition line, an
// empty line and the value, then the closing line; every line ends in CR LF.
// Empty when there are no variables (the caller reports that).
std::string BuildMultipartBody(const MultipartVariables& variables);

} // namespace vq
