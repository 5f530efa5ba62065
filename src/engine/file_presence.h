#pragma once
// Whether a file a scan or a list names is really there.

#include <string>

namespace vq {

class Files;

// True when the file exists (a file, not a folder), or else when it opens
// read-only and is longer than 10 bytes (files whose time stamps make the
// first test fail); false on any error.
bool FilePresent(Files& files, const std::string& path);

} // namespace vq
