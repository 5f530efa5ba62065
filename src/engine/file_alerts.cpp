/*
 * Keeps a scan's alerts in a vector in detection order, beside a map from lower-cased path to
 * vector index that refuses a second alert for a path and answers lookups by path. Each alert
 * stores its kind as separate flags, and kind() rebuilds the kind from them. The infected summary
 * is a separate sorted, capped list of text lines, and result marks can later be appended to them.
 */
#include "engine/file_alerts.h"

#include "base/ansi_text.h"

#include <algorithm>
#include <utility>

namespace vq {

TFileList::TFileList(std::string path, std::string threatName, AlertKind kind,
                     std::int32_t listIndex, std::string md5)
    : Path(std::move(path)), ThreatName(std::move(threatName)), IsFolder(kind == AlertKind::Folder),
      IsSubfolder(kind == AlertKind::Subfolder), IsFolderFile(kind == AlertKind::FolderFile),
      IsCopy(kind == AlertKind::Copy), ListIndex(listIndex), Md5(std::move(md5)) {}

// The first flag set, in this order, decides; with no flag set the alert is a plain File.
AlertKind TFileList::kind() const {
    if (IsFolder) return AlertKind::Folder;
    if (IsSubfolder) return AlertKind::Subfolder;
    if (IsFolderFile) return AlertKind::FolderFile;
    if (IsCopy) return AlertKind::Copy;
    return AlertKind::File;
}

// Removes the first "Lock:" wherever it stands, not only at the front: "Lock:Trojan.X" gives
// "Trojan.X".
std::string AlertDisplayName(std::string_view threatName) {
    std::string name(threatName);
    const std::size_t lock = name.find("Lock:");
    if (lock != std::string::npos) name.erase(lock, 5);
    return name;
}

bool AlertList::AddFileAlert(const std::string& path, const std::string& threatName,
                             const std::string& md5, AlertKind kind, std::int32_t listIndex,
                             Protection protection, std::int32_t origin, bool heuristic) {
    const auto index = static_cast<std::int32_t>(alerts_.size());
    // The map insert is the duplicate test: it fails for a path already present in any letter
    // case, and then the vector is left untouched, so the map and the vector stay in step.
    if (!lowerPaths_.emplace(ansiLowerCase(path), index).second) return false;
    TFileList& alert = alerts_.emplace_back(path, threatName, kind, listIndex, md5);
    alert.Protected = protection;
    alert.Heuristic = heuristic;
    // An origin that is not an earlier alert would make a loop of origins.
    alert.Origin = origin >= 0 && origin < index ? origin : -1;
    return true;
}

bool AlertList::HasFileAlert(std::string_view path) const {
    return lowerPaths_.count(ansiLowerCase(path)) != 0;
}

std::int32_t AlertList::indexOf(std::string_view path) const {
    const auto found = lowerPaths_.find(ansiLowerCase(path));
    return found == lowerPaths_.end() ? -1 : found->second;
}

void AlertList::clear() {
    alerts_.clear();
    lowerPaths_.clear();
}

std::string InfectedSummaryList::lineFor(std::string_view path, std::string_view threatName,
                                         std::string_view md5, std::uint64_t size) {
    std::string fields =
        extractFileName(path) + "=;" + includeTrailingBackslash(extractFilePath(path)) + ";" +
        std::string(threatName) + ";" + std::string(md5) + ";" + std::to_string(size) + ";";
    // The fields are lower-cased but the "!Infected " prefix is not, so the part before "="
    // matches what nameOf builds for the same path.
    return "!Infected " + ansiLowerCase(fields);
}

std::string InfectedSummaryList::nameOf(std::string_view path) {
    return "!Infected " + ansiLowerCase(extractFileName(path));
}

bool InfectedSummaryList::add(const std::string& line) {
    if (lines_.size() >= MaxLines) return false;
    // A binary search under compareText finds the insertion point and keeps lines_ sorted; an
    // equal line at that point is a duplicate.
    const auto at = std::lower_bound(
        lines_.begin(), lines_.end(), line,
        [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
    if (at != lines_.end() && compareText(*at, line) == 0) return false;
    lines_.insert(at, line);
    return true;
}

bool InfectedSummaryList::appendTo(std::string_view path, std::string_view mark) {
    const std::string name = nameOf(path);
    // Only the first line whose text before its first "=" matches gets the mark.
    for (std::string& line : lines_) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos &&
            sameText(std::string_view(line).substr(0, equals), name)) {
            line.append(mark);
            return true;
        }
    }
    return false;
}

} // namespace vq
