#pragma once
// vlqdb's own file access: whole files, binary, on any system it runs on.

#include <cstddef>
#include <string>

namespace vq::vlqdb {

// Inputs larger than this are refused.
inline constexpr std::size_t MaxInputSize = std::size_t{512} * 1024 * 1024;

// False with a message in `error` when the file cannot be read whole.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error);
// Writes a temporary file beside `path` and renames it over `path`, so an
// interrupted run never leaves a half-written output. A secret (a private
// key) is made readable by its owner alone before anything is written.
bool WriteFileReplacing(const std::string& path, const std::string& data, std::string& error,
                        bool secret = false);

} // namespace vq::vlqdb
