/*
 * Walks drives for copies of files already alerted. CopyWalk records each plain file alert's size
 * when it is built, then walks folders depth first; a file whose size matches is hashed once and
 * compared by MD5. A match that is not the original and not yet alerted becomes a Copy alert
 * carrying its original's index. ScanDrivesForCopies wraps the walk with log lines, buttons, the
 * header line and the final count, and ScanAborted stops both the walk and the loop over roots.
 */
#include "engine/drive_copy_scan.h"

#include "base/ansi_text.h"
#include "engine/alert_lines.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/folder_tree_scan.h"
#include "engine/message_ids.h"
#include "engine/protected_objects.h"
#include "platform/files.h"

#include <cstdint>
#include <optional>

namespace vq {

namespace {

// Entries of one folder, at most this many.
constexpr std::size_t MaxDriveFolderEntries = 1000000;

// A detected file the walk looks for: its size read once per run.
struct Original {
    // An index into state.FileAlerts rather than a reference, because the list grows while the
    // walk runs.
    std::size_t alert;
    std::int64_t size;
};

class CopyWalk {
  public:
    CopyWalk(Files& files, ScanState& state, ScanView& view, std::string time,
             ProtectedObjects* guard)
        : files_(files), state_(state), view_(view), time_(std::move(time)), guard_(guard) {
        // Only alerts present before the walk are originals; copies added during it are not
        // searched for in turn.
        for (std::size_t i = 0; i < state.FileAlerts.size(); ++i) {
            const TFileList& alert = state.FileAlerts[i];
            if (alert.isPlainFile()) originals_.push_back({i, FileSizeByFind(files, alert.Path)});
        }
    }

    void walk(const std::string& folderPath, int depth) {
        const std::string folder = includeTrailingBackslash(folderPath);
        // A folder that cannot be read is passed over.
        const auto entries = files_.listFiles(folder + "*.*", MaxDriveFolderEntries);
        if (!entries) return;
        for (const FoundFile& entry : *entries) {
            view_.processMessages();
            // Checked after each pump, so an abort raised there ends this folder, every folder
            // above it and the loop over roots.
            if (state_.ScanAborted) return;
            const std::string path = folder + entry.name;
            // Directories starting with "." (so also "." and ".."), reparse points and folders at
            // MaxWalkDepth are not entered; files are checked at any depth.
            if (!entry.isDirectory()) {
                view_.setStatus(view_.text(Msg::Checking) + path);
                check(path, entry);
            } else if (!entry.name.starts_with(".") &&
                       (entry.attributes & FileAttr::ReparsePoint) == 0 &&
                       depth + 1 < MaxWalkDepth) {
                walk(path, depth + 1);
            }
        }
    }

  private:
    void check(const std::string& path, const FoundFile& entry) {
        // The listing gives the size a search for the path gives.
        const auto size = static_cast<std::int64_t>(entry.size);
        // Empty files are never copies, so an original whose size was read as zero or less can
        // never match.
        if (size <= 0) return;
        std::optional<std::string> md5; // hashed once, and only after a size matched
        for (const Original& original : originals_) {
            view_.processMessages();
            if (state_.ScanAborted) return;
            if (original.size != size) continue;
            const TFileList& alert = state_.FileAlerts[original.alert];
            // The original itself, under any spelling of its path, is not its own copy.
            if (samePath(path, alert.Path)) continue;
            if (!md5) md5 = FileMd5Hex(files_, path);
            // A file that cannot be read has no MD5 and is no copy of anything.
            if (md5->empty()) {
                view_.log(CannotOpenLogLine(view_, time_, path));
                return;
            }
            // On a different MD5 or a path already alerted, the next original of the same size is
            // tried with the same hash.
            if (*md5 != alert.Md5 || state_.FileAlerts.HasFileAlert(path)) continue;
            // Copied out first: adding to the list may move the alert.
            const std::string threatName = alert.ThreatName;
            const std::string alertMd5 = alert.Md5;
            Protection protection = guard_ ? guard_->ofPath(path) : Protection::None;
            // Only a system protection is kept as a mark; any other protection counts as none.
            if (!isSystemProtection(protection)) protection = Protection::None;
            ++state_.AlertCount;
            view_.log(InfectedFileLogLine(view_, time_, threatName, path) +
                      ProtectedLogSuffix(protection));
            state_.FileAlerts.AddFileAlert(path, threatName, alertMd5, AlertKind::Copy, -1,
                                           protection, static_cast<std::int32_t>(original.alert));
            // The first matching original wins; the file is not compared with the rest.
            return;
        }
    }

    Files& files_;
    ScanState& state_;
    ScanView& view_;
    std::string time_;
    ProtectedObjects* guard_;
    std::vector<Original> originals_;
};

} // namespace

void ScanDrivesForCopies(Files& files, ScanState& state, ScanView& view,
                         const std::vector<std::string>& drives, ProtectedObjects* guard) {
    // One time stamp serves every log line of the run.
    const std::string time = view.timeText();
    view.log(time + view.text(Msg::ScanningPleaseWait));
    view.setButtons({.abort = true, .quickScan = false, .fix = false, .back = false});
    AddScanHeaderLine(view);
    view.processMessages();

    // Originals are sized here once, before any root is walked.
    CopyWalk walk(files, state, view, time, guard);
    for (const std::string& root : drives) {
        if (state.ScanAborted) break;
        walk.walk(root, 0);
    }

    const std::string count = intToStr(state.AlertCount);
    if (state.ScanAborted) view.log(time + ": " + view.text(Msg::ScanAbortLog));
    view.log(time + ": " + count + view.text(Msg::DangerousFilesFound));
    view.log(view.text(Msg::ClickFixSelected));
    RemoveScanHeaderLine(view);
    view.setButtons({.abort = false, .quickScan = true, .fix = true, .back = true});
    // The alert dialog appears only when the walk finished; an aborted walk only logs.
    if (!state.ScanAborted) {
        view.tell(view.text(Msg::YouHave) + count + view.text(Msg::DangerousFilesClickFix),
                  view.text(Msg::Alert));
    }
    view.setStatus(view.text(state.ScanAborted ? Msg::ScanAborted : Msg::ScanFinished));
}

} // namespace vq
