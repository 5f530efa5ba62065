#pragma once
// Value data as a hive keeps it and as the program reads it: texts are
// UTF-16 in a hive and ANSI (code page 1252) in the program, with their final
// NUL in a hive and without it in a RegValue; other types are bytes either way.

#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vq {

// The stored bytes of a value of `type` in the program's form.
RegValue valueFromHive(std::uint32_t type, std::string_view bytes);

// The bytes a hive stores for `value`: texts in UTF-16 ending in NUL, a
// multi-string with its last item ended and the list's closing NUL.
std::string hiveBytesOf(const RegValue& value);

} // namespace vq
