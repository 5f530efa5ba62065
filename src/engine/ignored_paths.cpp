/*
 * Builds a set of normalised paths from the file ignore list, each trimmed, lower-cased and
 * without a trailing backslash. covers asks whether a path lies at or below an entry; inside asks
 * whether an entry lies at or below a folder. SpareIgnoredPrograms wraps covers for the process
 * kills.
 */
#include "engine/ignored_paths.h"

#include "base/ansi_text.h"
#include "platform/processes.h"

namespace vq {

namespace {

std::string normalised(std::string_view path) {
    return ansiLowerCase(excludeTrailingBackslash(trim(path)));
}

// `path` equals `base` or lies below it; both normalised.
bool atOrBelow(const std::string& path, const std::string& base) {
    // Example with base "c:\tools": "c:\tools" and "c:\tools\a.exe" match, but "c:\toolsx.exe"
    // does not, because the next character must be a backslash.
    if (path.size() < base.size() || path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || path[base.size()] == '\\';
}

} // namespace

IgnoredPaths::IgnoredPaths(const FileIgnoreEntryList& entries) {
    for (const TFileIgnoreList& entry : entries) {
        // A path without ";" is one entry; one with ";" is split into its items; empty results are
        // dropped either way.
        if (entry.Path.find(';') == std::string::npos) {
            if (std::string path = normalised(entry.Path); !path.empty())
                paths_.push_back(std::move(path));
            continue;
        }
        const std::size_t count = delimiterCount(entry.Path, ';');
        for (std::size_t i = 0; i < count; ++i) {
            if (std::string path = normalised(delimitedItem(entry.Path, i, ';')); !path.empty())
                paths_.push_back(std::move(path));
        }
    }
}

bool IgnoredPaths::covers(const std::string& path) const {
    if (paths_.empty()) return false;
    const std::string wanted = normalised(path);
    for (const std::string& base : paths_)
        if (atOrBelow(wanted, base)) return true;
    return false;
}

bool IgnoredPaths::inside(const std::string& folder) const {
    if (paths_.empty()) return false;
    const std::string wanted = normalised(folder);
    // An empty folder is never treated as holding an entry.
    if (wanted.empty()) return false;
    for (const std::string& path : paths_)
        if (atOrBelow(path, wanted)) return true;
    return false;
}

std::function<bool(std::uint32_t pid)> SpareIgnoredPrograms(Processes& processes,
                                                            const IgnoredPaths& ignored) {
    if (ignored.empty()) return {};
    // Captures both by reference, so they must outlive the returned function; a process whose
    // image path cannot be read is not spared.
    return [&processes, &ignored](std::uint32_t pid) {
        const Result<std::string> path = processes.imagePath(pid);
        return path.ok() && ignored.covers(*path);
    };
}

} // namespace vq
