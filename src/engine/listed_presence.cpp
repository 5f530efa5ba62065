#include "engine/listed_presence.h"

#include "base/ansi_text.h"
#include "engine/file_presence.h"
#include "platform/files.h"

#include <algorithm>

namespace vq {

namespace {

// Paths whose file a listing may name differently from the path: relative
// paths, short 8.3 names, "." and ".." steps, doubled separators,
// wildcards and stream names. These are probed directly. `path` has
// backslashes only; `name` is its file name without the trailing dots and
// blanks that Windows strips.
bool answerableByListing(const std::string& path, const std::string& name) {
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\') return false;
    if (name.empty() || name == "." || name == "..") return false;
    if (path.find_first_of("~*?\"<>|", 0) != std::string::npos) return false;
    if (path.find(':', 2) != std::string::npos) return false;
    if (path.find("\\\\", 2) != std::string::npos) return false;
    if (path.find("\\.\\") != std::string::npos || path.find("\\..\\") != std::string::npos)
        return false;
    return true;
}

// A ":" after the drive with a separator behind it: Windows refuses such a
// path (a stream name belongs to the last name only), so no file is there.
// Command texts tried in the system folder ("...\system32\startup c:\...")
// are mostly such paths.
bool refusedByWindows(const std::string& path) {
    if (path.starts_with("\\\\") || path.starts_with("//")) return false; // "\\?\C:\..."
    const std::size_t colon = path.find(':', 2);
    return colon != std::string::npos && path.find_first_of("\\/", colon) != std::string::npos;
}

// The file name as Windows looks it up: without trailing dots and blanks.
std::string lookedUpName(const std::string& path) {
    std::string name = extractFileName(path);
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    return name;
}

} // namespace

bool ListedPresence::knownMissing(const std::string& folder) const {
    const std::string inner = excludeTrailingBackslash(folder);
    const std::string name = lookedUpName(inner);
    if (!answerableByListing(inner, name)) return false;
    const auto parent = folders_.find(ansiLowerCase(extractFilePath(inner)));
    if (parent == folders_.end() || !parent->second) return false;
    const std::vector<std::string>& names = parent->second->folders;
    return !std::binary_search(names.begin(), names.end(), ansiLowerCase(name));
}

const ListedPresence::Listing& ListedPresence::listingOf(const std::string& folder) {
    const std::string key = ansiLowerCase(folder);
    if (const auto it = folders_.find(key); it != folders_.end()) return it->second;

    Listing listing;
    // Such as "x.exe \" of an argument "x.exe /min": under Wine, asking for
    // a folder that is not there searches the whole parent folder again.
    if (knownMissing(folder)) return folders_.emplace(key, FolderNames{}).first->second;
    ++listingsRead_;
    const auto entries = files_.listFiles(folder + "*", MaxListedEntries);
    // No such folder (or a file where the folder should be): nothing in it
    // is present, so it lists no names.
    if (!entries &&
        (entries.error() == WinError::PathNotFound ||
         entries.error() == WinError::DirectoryInvalid || entries.error() == WinError::InvalidName))
        listing.emplace();
    if (entries && entries->size() < MaxListedEntries) {
        listing.emplace();
        listing->files.reserve(entries->size());
        for (const FoundFile& entry : *entries)
            (entry.isDirectory() ? listing->folders : listing->files)
                .push_back(ansiLowerCase(entry.name));
        std::sort(listing->files.begin(), listing->files.end());
        std::sort(listing->folders.begin(), listing->folders.end());
    }
    return folders_.emplace(key, std::move(listing)).first->second;
}

std::string ListedPresence::withCurrentFolder(const std::string& path) {
    std::string full = path;
    if (!(path.empty() || path[0] == '\\' || path[0] == '/' ||
          path.find(':') != std::string::npos)) {
        if (!currentFolder_) currentFolder_ = files_.currentDirectory().valueOr("");
        if (!currentFolder_->empty()) full = includeTrailingBackslash(*currentFolder_) + path;
    }
    // Windows takes "/" for "\\" ("x.exe /min" is "min" in a folder "x.exe ").
    std::replace(full.begin(), full.end(), '/', '\\');
    return full;
}

bool ListedPresence::present(const std::string& path) {
    if (refusedByWindows(path)) return false;
    const std::string full = withCurrentFolder(path);
    const std::string name = lookedUpName(full);
    // A path that ends in a separator names a folder, never a file ("x.exe /"
    // of an argument dropped one character at a time).
    if (name.empty() && full.size() > 3 && full.back() == '\\' && full[1] == ':' && full[2] == '\\')
        return false;
    if (!answerableByListing(full, name)) return FilePresent(files_, path);
    const Listing& listing = listingOf(extractFilePath(full));
    if (!listing) return FilePresent(files_, path);
    return std::binary_search(listing->files.begin(), listing->files.end(), ansiLowerCase(name)) &&
           FilePresent(files_, path);
}

bool ListedPresence::mayHoldNameWith(const std::string& fixed) {
    // A ";" could join the end of one name to the start of the next; a "/"
    // is no separator to the list's own folder text.
    if (fixed.find_first_of(";/") != std::string::npos) return true;
    const std::string full = withCurrentFolder(fixed);
    const std::string start = extractFileName(full);
    // A start that a listing may spell otherwise (a short name) is not
    // answered here.
    if (start.empty() || !answerableByListing(full, start)) return true;
    const Listing& listing = listingOf(extractFilePath(full));
    if (!listing) return true;
    const std::string lower = ansiLowerCase(start);
    if (fixed.find('\\') == std::string::npos)
        return std::any_of(
            listing->files.begin(), listing->files.end(),
            [&](const std::string& name) { return name.find(lower) != std::string::npos; });
    const auto it = std::lower_bound(listing->files.begin(), listing->files.end(), lower);
    return it != listing->files.end() && it->starts_with(lower);
}

} // namespace vq
