#pragma once
// MD5 of a file's content as the database writes it: 32 lower-case
// hexadecimal digits, high nibble first.

#include <string>
#include <string_view>

namespace vq {

class Files;

// The MD5 of empty data (an empty file's).
inline constexpr std::string_view EmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// What the snapshot and the logs show in place of the MD5 of a file that
// cannot be read.
inline constexpr std::string_view UnreadableMd5Text = "unreadable";

// The MD5 of `data`.
std::string Md5Hex(std::string_view data);

// The MD5 of the whole file, read in one pass with read and write sharing;
// "" when it cannot be opened or read (a locked file, a folder, a missing
// file): such a file has no MD5 and matches no hash.
std::string FileMd5Hex(Files& files, const std::string& path);

// `md5` as the snapshot and the logs show it: UnreadableMd5Text for "".
std::string ShownMd5(const std::string& md5);

} // namespace vq
