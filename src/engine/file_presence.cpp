/*
 * Answers whether a path is present and how big it is through the Files interface, by an existence
 * test, a read-only open or a folder listing.
 */
#include "engine/file_presence.h"

#include "platform/files.h"

#include <memory>

namespace vq {

bool FilePresent(Files& files, const std::string& path) {
    if (files.fileExists(path)) return true;
    const auto reader = files.openRead(path);
    if (!reader) return false;
    const auto size = (*reader)->size();
    // A size that cannot be read counts as absent, and so does a file of 10 bytes or fewer.
    return size && *size > 10;
}

std::uint64_t FileSizeOf(Files& files, const std::string& path) {
    const auto reader = files.openRead(path);
    return reader ? (*reader)->size().valueOr(0) : 0;
}

std::int64_t FileSizeByFind(Files& files, const std::string& path) {
    std::int64_t size = -1;
    // Nothing found leaves -1.
    (void)files.findFiles(path, [&](const FoundFile& found) {
        // Keeps the first entry's size and returns false; the listing's own result is ignored.
        size = static_cast<std::int64_t>(found.size);
        return false;
    });
    return size;
}

} // namespace vq
