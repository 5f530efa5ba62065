#pragma once
// "%NAME%" references in a text, replaced as the system expands an
// expandable registry value or an environment block.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// The longest value an environment variable holds on Windows; an expansion
// that would grow past it (a value naming itself) stops putting values in.
inline constexpr std::size_t MaxEnvironmentValue = 32767;

// `text` with each "%NAME%" that `lookup` knows replaced by its value; an
// unknown name, "%%" and a lone "%" stay as they are. A value that would make
// the result longer than `maxLength` is left unexpanded.
std::string
expandPercentVariables(std::string_view text,
                       const std::function<std::optional<std::string>(const std::string&)>& lookup,
                       std::size_t maxLength = std::string::npos);

} // namespace vq
