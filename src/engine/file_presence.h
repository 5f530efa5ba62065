#pragma once
// Whether a file a scan or a list names is really there, and how big it is.

#include <cstdint>
#include <string>

namespace vq {

class Files;

// True when the file exists (a file, not a folder), or else when it opens
// read-only and is longer than 10 bytes (files whose time stamps make the
// first test fail); false on any error.
bool FilePresent(Files& files, const std::string& path);

// Size in bytes of the file opened read-only; 0 on any error.
std::uint64_t FileSizeOf(Files& files, const std::string& path);

// Size as a folder listing gives it for `path` (a file or folder, any
// attributes); -1 when the listing finds nothing.
std::int64_t FileSizeByFind(Files& files, const std::string& path);

} // namespace vq
