#pragma once
// The version information of a Windows program file, read from the bytes of
// its version resource (for machines that cannot ask the system, like an
// installation that is not running). Nothing in the file is trusted: every
// offset and length is checked against the bytes given.

#include "platform/files.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// Where "PE\0\0" starts, when `bytes` (the start of a file) begins with "MZ"
// and its header offset leads to the signature and the machine field within
// them; nullopt for anything else.
std::optional<std::uint32_t> PeSignatureOffset(std::string_view bytes);

// How many bytes from a file's start the version reader needs, judged from
// its first bytes `head`: the end of the section table when `head` stops
// before it (ask again with that many), else the end of the section that
// holds the resource directory, else `head`'s own size (no program, no
// resources: more bytes would not help).
std::uint64_t PeVersionReadLength(std::string_view head);

// The string `name` (compared without case) of the first language of a
// PE32 or PE32+ image's version information. `image` is the file from its
// start and may end after the resource section. ResourceTypeNotFound for a
// file that is no program or has no version resource, BadFormat for headers
// or a resource tree that point outside the bytes, ResourceDataNotFound when
// the version information holds no such string (or no strings at all).
Result<std::string> PeVersionValue(std::string_view image, std::string_view name);

// How many of a file's first bytes are read to find its headers.
inline constexpr std::size_t PeHeaderReadSize = 4096;
// No more than this is read of one file.
inline constexpr std::uint64_t PeVersionReadLimit = 64ull << 20;

// PeVersionValue of the file at `path`, reading only its headers and its
// start up to the end of the resource section. A file whose resources end
// beyond PeVersionReadLimit is read up to that limit.
Result<std::string> ReadFileVersionValue(Files& files, const std::string& path,
                                         std::string_view name);

} // namespace vq
