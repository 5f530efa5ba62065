#pragma once
// The alerts of a scan: every file or folder it detected, in the order of
// detection, each path once (compared without case), and the short summary
// of infected files that the log upload sends.

#include "engine/protection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vq {

// What an alert is; the flags of TFileList follow from it.
enum class AlertKind {
    File,       // a detected file (its line in List1)
    Folder,     // an infected folder (its line in List1)
    Subfolder,  // a folder inside an infected folder (no line)
    FolderFile, // a file inside an infected folder (no line)
    Copy,       // a copy of a detected file found by the drive scan (no line)
};

// One alert.
class TFileList {
  public:
    TFileList(std::string path, std::string threatName, AlertKind kind, std::int32_t listIndex,
              std::string md5);

    std::string Path;
    // "Lock:" in front marks an alert that cannot be cleaned or quarantined.
    std::string ThreatName;
    bool IsFolder = false;
    bool IsSubfolder = false;
    bool IsFolderFile = false;
    bool IsCopy = false;
    // Its line in List1 once the scan's header line is gone; -1 without a line.
    std::int32_t ListIndex = -1;
    // 32 lower-case hex digits; "" for folders.
    std::string Md5;
    // A protected system object the scan found named: listed and logged with
    // its mark, never changed.
    Protection Protected = Protection::None;
    // The alert this one follows from (the infected folder of a folder's
    // file or subfolder, the original of a copy): its index in the list,
    // always before this one; -1 for an alert of its own. An unticked line
    // keeps everything that follows from it.
    std::int32_t Origin = -1;
    // Found by the suspicious-autostart heuristics, not named by the
    // database: its line starts unticked and nothing acts on it unticked.
    bool Heuristic = false;

    AlertKind kind() const;
    // A detected file of its own: neither a folder nor found through another alert.
    bool isPlainFile() const { return kind() == AlertKind::File; }
};

// The ThreatName as shown: its first "Lock:" removed.
std::string AlertDisplayName(std::string_view threatName);

class AlertList {
  public:
    // False, adding nothing, when an alert with this path (any letter case) exists.
    bool AddFileAlert(const std::string& path, const std::string& threatName,
                      const std::string& md5, AlertKind kind, std::int32_t listIndex,
                      Protection protection = Protection::None, std::int32_t origin = -1,
                      bool heuristic = false);
    bool HasFileAlert(std::string_view path) const;
    // The database names a heuristic alert's path too: it is one of its own.
    void clearHeuristic(std::size_t index) { alerts_.at(index).Heuristic = false; }
    // The index of the alert with this path (any letter case); -1 when none.
    std::int32_t indexOf(std::string_view path) const;
    void clear();

    std::size_t size() const { return alerts_.size(); }
    bool empty() const { return alerts_.empty(); }
    const TFileList& operator[](std::size_t i) const { return alerts_[i]; }
    std::vector<TFileList>::const_iterator begin() const { return alerts_.begin(); }
    std::vector<TFileList>::const_iterator end() const { return alerts_.end(); }

  private:
    std::vector<TFileList> alerts_;
    // Lower-cased path to index.
    std::unordered_map<std::string, std::int32_t> lowerPaths_;
};

// Sorted lines without duplicates, at most 16: "!Infected " + the lower-cased
// "name=;folder\;threat;md5;size;".
class InfectedSummaryList {
  public:
    static constexpr std::size_t MaxLines = 16;

    static std::string lineFor(std::string_view path, std::string_view threatName,
                               std::string_view md5, std::uint64_t size);
    // The part before "=": "!Infected " + the lower-cased file name.
    static std::string nameOf(std::string_view path);

    // False when the list is full or holds the line already.
    bool add(const std::string& line);
    // Appends `mark` ("Ok;", "Err;" ...) to the line whose name part is the
    // file's; false when there is none.
    bool appendTo(std::string_view path, std::string_view mark);
    void clear() { lines_.clear(); }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

} // namespace vq
