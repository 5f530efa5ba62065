#include "platform/files.h"

#include "base/ansi_text.h"

namespace vq {

std::vector<FoundFile> Files::listFiles(const std::string& pattern, std::size_t limit) {
    std::vector<FoundFile> found;
    if (limit == 0) return found;
    findFiles(pattern, [&](const FoundFile& f) {
        if (f.name != "." && f.name != "..") found.push_back(f);
        return found.size() < limit;
    });
    return found;
}

bool Files::createDirectories(const std::string& path) {
    std::string p = excludeTrailingBackslash(path);
    if (p.empty()) return false;
    if (directoryExists(p)) return true;
    std::string parent = excludeTrailingBackslash(extractFilePath(p));
    // Stop at a drive ("C:") or a root that cannot be made.
    if (!parent.empty() && parent != p && !(parent.size() == 2 && parent[1] == ':') &&
        !directoryExists(parent))
        createDirectories(parent);
    if (createDirectory(p)) return true;
    return directoryExists(p);
}

std::optional<std::string> Files::readAll(const std::string& path) {
    std::string data;
    if (!readFile(path, data)) return std::nullopt;
    return data;
}

} // namespace vq
