#pragma once
// MD5 of a file's content as the database writes it: 32 lower-case
// hexadecimal digits, high nibble first.

#include <string>
#include <string_view>

namespace vq {

class Files;

// The MD5 of empty data: what a file that cannot be read hashes to.
inline constexpr std::string_view EmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// The MD5 of `data`.
std::string Md5Hex(std::string_view data);

// The MD5 of the whole file, read in one pass with read and write sharing;
// EmptyMd5 when it cannot be opened or read (a locked file, a folder, a
// missing file).
std::string FileMd5Hex(Files& files, const std::string& path);

} // namespace vq
