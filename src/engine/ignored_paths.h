#pragma once
// The paths of the file ignore list as the scan asks them: a path is
// ignored when an entry names it or a folder above it. A folder entry is
// stored as "C:\Tools;" (a path list of one item); a plain entry names its
// path as it is.

#include "engine/ignore_lists.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Processes;

class IgnoredPaths {
  public:
    IgnoredPaths() = default;
    explicit IgnoredPaths(const FileIgnoreEntryList& entries);

    bool empty() const { return paths_.empty(); }
    // The path is an entry's path or lies below one (no case).
    bool covers(const std::string& path) const;
    // Some entry's path lies inside the folder (cleaning the folder would
    // take it along).
    bool inside(const std::string& folder) const;

  private:
    // Lower-cased, without a trailing backslash.
    std::vector<std::string> paths_;
};

// For the process kills: true for a program whose file the list covers;
// empty when the list is.
std::function<bool(std::uint32_t pid)> SpareIgnoredPrograms(Processes& processes,
                                                            const IgnoredPaths& ignored);

} // namespace vq
