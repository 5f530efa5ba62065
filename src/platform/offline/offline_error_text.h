#pragma once
// The English texts Windows gives for the error codes the program meets,
// for a machine that has no system message table to ask.

#include <cstdint>
#include <string>

namespace vq {

// The text without its line break; "" for a code not in the table.
std::string windowsErrorText(std::uint32_t code);

} // namespace vq
