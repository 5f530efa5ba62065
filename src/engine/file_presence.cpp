#include "engine/file_presence.h"

#include "platform/files.h"

#include <memory>

namespace vq {

bool FilePresent(Files& files, const std::string& path) {
    if (files.fileExists(path)) return true;
    const std::unique_ptr<FileReader> reader = files.openRead(path);
    return reader != nullptr && reader->size() > 10;
}

} // namespace vq
