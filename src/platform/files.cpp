/*
 * Builds the Files conveniences on the virtual primitives, keeping no state of their own. The
 * existence checks, size, attributes and write time each come from one info() call. listFiles
 * gathers a findFiles walk into a vector. createDirectories climbs to the first existing parent
 * and then calls createDirectory on each level on the way back down. readAll wraps readFile.
 */
#include "platform/files.h"

#include "base/ansi_text.h"

namespace vq {

bool Files::fileExists(const std::string& path) {
    auto i = info(path);
    return i && !i->isDirectory();
}

bool Files::directoryExists(const std::string& path) {
    auto i = info(path);
    return i && i->isDirectory();
}

Result<std::uint64_t> Files::fileSize(const std::string& path) {
    auto i = info(path);
    if (!i) return i.failure();
    return i->size;
}

Result<std::uint32_t> Files::attributes(const std::string& path) {
    auto i = info(path);
    if (!i) return i.failure();
    return i->attributes;
}

Result<FileTime> Files::lastWriteTime(const std::string& path) {
    auto i = info(path);
    if (!i) return i.failure();
    return i->lastWrite;
}

Result<std::vector<FoundFile>> Files::listFiles(const std::string& pattern, std::size_t limit) {
    std::vector<FoundFile> found;
    // A limit of 0 gives an empty list without asking findFiles at all.
    if (limit == 0) return found;
    const Status walked = findFiles(pattern, [&](const FoundFile& f) {
        if (f.name != "." && f.name != "..") found.push_back(f);
        // Returning false stops the walk once the list is full. For example, with limit 2 the walk
        // ends right after the second entry other than "." and "..".
        return found.size() < limit;
    });
    // FindFirstFile answers FileNotFound when the folder is there but nothing matches.
    if (!walked && !(walked.error() == WinError::FileNotFound && found.empty()))
        return walked.failure();
    return found;
}

Status Files::createDirectories(const std::string& path) {
    std::string p = excludeTrailingBackslash(path);
    if (p.empty()) return Failure{WinError::PathNotFound};
    if (directoryExists(p)) return succeeded();
    // Recursion walks upward one level at a time. For example, "C:\a\b" asks for "C:\a", which
    // asks for "C:"; a drive is never created.
    std::string parent = excludeTrailingBackslash(extractFilePath(p));
    // Stop at a drive ("C:") or a root that cannot be made.
    if (!parent.empty() && parent != p && !(parent.size() == 2 && parent[1] == ':') &&
        !directoryExists(parent)) {
        const Status made = createDirectories(parent);
        if (!made) return made;
    }
    const Status created = createDirectory(p);
    // A failed createDirectory still succeeds when the folder is there afterwards.
    if (created || directoryExists(p)) return succeeded();
    return created;
}

Result<std::string> Files::readAll(const std::string& path) {
    std::string data;
    const Status read = readFile(path, data);
    if (!read) return read.failure();
    return data;
}

} // namespace vq
