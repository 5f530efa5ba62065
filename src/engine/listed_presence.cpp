#include "engine/listed_presence.h"

#include "base/ansi_text.h"
#include "engine/file_presence.h"
#include "platform/files.h"

namespace vq {

namespace {

// Paths whose file a listing may name differently from the path: relative
// paths, short 8.3 names, "." and ".." steps, doubled separators, forward
// slashes, trailing dots and blanks (which Windows strips), wildcards and
// stream names. These are probed directly.
bool answerableByListing(const std::string& path, const std::string& name) {
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\') return false;
    if (name.empty() || name == "." || name == "..") return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    if (path.find_first_of("/~*?\"<>|", 0) != std::string::npos) return false;
    if (path.find(':', 2) != std::string::npos) return false;
    if (path.find("\\\\", 2) != std::string::npos) return false;
    if (path.find("\\.\\") != std::string::npos || path.find("\\..\\") != std::string::npos)
        return false;
    return true;
}

} // namespace

const ListedPresence::Listing& ListedPresence::listingOf(const std::string& folder) {
    const std::string key = ansiLowerCase(folder);
    if (const auto it = folders_.find(key); it != folders_.end()) return it->second;

    ++listingsRead_;
    Listing listing;
    const auto entries = files_.listFiles(folder + "*", MaxListedEntries);
    if (entries && entries->size() < MaxListedEntries) {
        listing.emplace();
        listing->reserve(entries->size());
        for (const FoundFile& entry : *entries)
            if (!entry.isDirectory()) listing->insert(ansiLowerCase(entry.name));
    }
    return folders_.emplace(key, std::move(listing)).first->second;
}

bool ListedPresence::present(const std::string& path) {
    const std::string name = extractFileName(path);
    if (!answerableByListing(path, name)) return FilePresent(files_, path);
    const Listing& listing = listingOf(extractFilePath(path));
    if (!listing) return FilePresent(files_, path);
    return listing->contains(ansiLowerCase(name)) && FilePresent(files_, path);
}

} // namespace vq
