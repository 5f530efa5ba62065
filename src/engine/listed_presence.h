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
#include <vector>

namespace vq {

class Files;

class ListedPresence final : public PresenceTest {
  public:
    // `files` must outlive this object; one object serves one scan.
    explicit ListedPresence(Files& files) : files_(files) {}
    bool present(const std::string& path) override;
    // Whether a list of the files of `fixed`'s folder whose names start
    // with the rest of `fixed` ("C:\dir\abc") could hold `fixed` (ignoring
    // case): false when the listing has no such name. A relative `fixed`
    // without a folder ("abc") is held by any name with that text inside.
    // True as well when a listing cannot answer. A wildcard search whose
    // list must hold its fixed text is passed over when this is false.
    bool mayHoldNameWith(const std::string& fixed);

    // Listings are read once; a folder holding more entries than this is not
    // kept and its paths are probed one by one.
    static constexpr std::size_t MaxListedEntries = 200000;
    // Folder listings read so far (tests and benchmarks).
    std::size_t listingsRead() const { return listingsRead_; }

  private:
    // Lower-cased names of a folder's files and of its folders, each sorted;
    // nothing when it could not be listed.
    struct FolderNames {
        std::vector<std::string> files;
        std::vector<std::string> folders;
    };
    using Listing = std::optional<FolderNames>;
    const Listing& listingOf(const std::string& folder);
    // Whether the listing of `folder`'s parent, when already read, shows
    // that no such folder exists (it lists no folder of that name).
    bool knownMissing(const std::string& folder) const;

    // `path` with the current folder in front when it is relative to it
    // ("name.exe", "sub\name.exe"); other paths as they are.
    std::string withCurrentFolder(const std::string& path);

    Files& files_;
    // Read once, when a relative path is first asked about ("" when unknown).
    std::optional<std::string> currentFolder_;
    std::unordered_map<std::string, Listing> folders_;
    std::size_t listingsRead_ = 0;
};

} // namespace vq
