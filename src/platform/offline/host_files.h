#pragma once
// The Linux side of the offline files: system error numbers as Windows error
// codes, what lstat says as Windows file facts, and whole writes.

#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vq {

// The Windows code nearest to errno value `error`.
Failure hostFailure(int error);

// Seconds and nanoseconds since 1970 as a FILETIME; 0 before 1601.
FileTime hostFileTime(std::int64_t seconds, std::uint32_t nanoseconds);

// The facts of the entry at `path` itself (a link is not followed): see
// OfflineFiles for how they map.
Result<FileInfo> hostInfo(const std::string& path);

// True when `info` is a file no one may write to.
bool hostReadOnly(const FileInfo& info);

// Pushes the file or folder at `path` to the disk (a folder: the names made
// or renamed in it).
Status hostSync(const std::string& path);

// Writes all of `data` to the open descriptor.
Status hostWriteAll(int fd, std::string_view data);

} // namespace vq
