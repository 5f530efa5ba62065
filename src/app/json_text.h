#pragma once
// Text in a JSON document: ANSI (code page 1252) strings as quoted UTF-8.

#include <string>
#include <string_view>

namespace vq {

// `text` quoted and escaped as a JSON string, its bytes read as code page
// 1252 and written as UTF-8 (the five bytes 1252 leaves unassigned as the
// control characters of the same number).
std::string JsonString(std::string_view text);

} // namespace vq
