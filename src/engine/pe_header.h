#pragma once
// The machine a Windows program file is built for, read from its headers:
// a new build must be a program for the architecture of the one running.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vq {

namespace PeMachine {
inline constexpr std::uint16_t I386 = 0x014c;
inline constexpr std::uint16_t Amd64 = 0x8664;
} // namespace PeMachine

// The machine this program is built for.
inline constexpr std::uint16_t ThisProgramMachine =
    sizeof(void*) == 8 ? PeMachine::Amd64 : PeMachine::I386;

// How many bytes of a file the headers are looked for in.
inline constexpr std::size_t PeHeaderWindow = 4096;

// The file header's machine field, when `bytes` (the start of a file)
// begins with "MZ" and its header offset leads to "PE\0\0" within them;
// nullopt for anything else.
std::optional<std::uint16_t> ReadPeMachine(std::string_view bytes);

} // namespace vq
