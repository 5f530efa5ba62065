#pragma once
// Presence answered from folder listings: each folder a scan asks about is
// listed once (a set of its file names, compared without case); a name found
// there is confirmed by FilePresent, so every hit means exactly what
// FilePresent means, and a miss costs no probe of the file system. Under
// Wine a missing file costs far more to probe than a whole folder to list.

#include "engine/presence_test.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vq {

class Files;

class ListedPresence final : public PresenceTest {
  public:
    // `files` must outlive this object; one object serves one scan.
    explicit ListedPresence(Files& files) : files_(files) {}
    bool present(const std::string& path) override;

    // Listings are read once; a folder holding more entries than this is not
    // kept and its paths are probed one by one.
    static constexpr std::size_t MaxListedEntries = 200000;
    // Folder listings read so far (tests and benchmarks).
    std::size_t listingsRead() const { return listingsRead_; }

  private:
    // Lower-cased file names of a folder; nothing when it could not be listed.
    using Listing = std::optional<std::unordered_set<std::string>>;
    const Listing& listingOf(const std::string& folder);

    Files& files_;
    std::unordered_map<std::string, Listing> folders_;
    std::size_t listingsRead_ = 0;
};

} // namespace vq
