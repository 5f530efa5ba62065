/*
 * Decides whether a path is one of the program's own files. Every path is first reduced to one key
 * form: trimmed, "/" as "\", lower case. The key is then compared with the executable's key, and
 * tested for a prefix against the folder's key. The constructor fixes both keys once, and contains
 * only reads them.
 */
#include "engine/own_files.h"

#include "base/ansi_text.h"

namespace vq {

namespace {

std::string ownFileKey(std::string_view path) {
    return ansiLowerCase(replaceAll(trim(path), "/", "\\"));
}

} // namespace

OwnFiles::OwnFiles(std::string_view programFolder, std::string_view executable)
    : executable_(ownFileKey(executable)) {
    const std::string folder = ownFileKey(programFolder);
    // A root or an empty text would make every path the program's own.
    if (folder.size() > 3) folder_ = includeTrailingBackslash(folder);
}

bool OwnFiles::contains(std::string_view path) const {
    const std::string candidate = ownFileKey(path);
    if (candidate.empty()) return false;
    if (!executable_.empty() && candidate == executable_) return true;
    if (folder_.empty()) return false;
    // A prefix test alone would miss the folder itself given without its backslash: "c:\app"
    // becomes "c:\app\" and equals folder_.
    return candidate.starts_with(folder_) || includeTrailingBackslash(candidate) == folder_;
}

} // namespace vq
