#pragma once
// The fix: every selected file alert has its processes ended, its
// attributes cleared and is deleted, the start-up values that refer to it
// removed, and the deletion repeated until the file stays gone or
// CleanLimitSeconds have passed; then the infected folders the user left
// ticked are removed, deepest first. An unticked line keeps what follows
// from it (a folder's contents, an original's copies). "Lock:" alerts, the
// program's own files and protected system objects (ProtectedObjects) are
// reported as not cleaned; no critical process is ended. It talks to the
// screen only through its ScanView.

#include "engine/alert_quarantine.h"
#include "engine/file_alerts.h"
#include "engine/ignored_paths.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Machine;

// The delete attempts on one file stop once it took longer than this.
inline constexpr long double CleanLimitSeconds = 4.0L;
// The pause between two delete attempts on a file that is still there.
inline constexpr unsigned CleanRetryPauseMs = 10;

// What one cleaning run works with; everything referenced outlives the run.
struct CleanSetup {
    Machine& machine;
    ScanState& state;
    ScanView& view;
    // Ends with a backslash: "RegBase.rgk" lies there, and nothing in it or
    // below it is ever deleted.
    std::string programFolder;
    // Marks the summary lines and then offers to send the log through `sendLog`.
    bool logUploadWanted = false;
    std::function<void()> sendLog{};
    // Selected alerts the caller keeps back (the console scanner: those the
    // quarantine could not keep a copy of).
    std::function<bool(const TFileList&)> holdBack{};
    // The file ignore list: a program of an alert's name whose own file it
    // covers is not ended.
    IgnoredPaths ignored{};
    // Keeps a coded copy of a file (path, threat name, MD5 of the file as it
    // is now) before it is deleted; true when the quarantine holds one, made
    // now or before. Without it, or when it fails, the file stays.
    QuarantineAdd keepCopy{};
};

enum class CleanFailure {
    Locked,      // a "Lock:" alert
    OwnFile,     // the program's own file or folder
    Protected,   // a protected system file or folder: left as it is
    StillThere,  // the file stayed (or came back) through every attempt
    FolderStays, // the folder could not be removed (not empty, in use)
    NotKept,     // no copy could be kept in the quarantine: not deleted
};

struct CleanProblem {
    std::string path;
    CleanFailure failure;
};

struct CleanReport {
    int removed = 0;
    bool aborted = false;
    // In the order met.
    std::vector<CleanProblem> problems;
};

// Runs one fix to its end or until state.ScanAborted is set ("Abort").
CleanReport CleanAlerts(CleanSetup& setup);

// Msg::CleanedInSeconds with the seconds put in for its "%f", two decimals.
std::string CleanedLineText(const std::string& message, long double seconds);

} // namespace vq
