#pragma once
// Adding the selected alerts' files to the quarantine before a fix: each
// present file has its processes ended and a coded copy kept; "Lock:"
// alerts, the program's own files and protected system files are passed over. The quarantine itself
// lives above the engine and comes in as a function.

#include "engine/file_alerts.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Machine;

// Keeps a coded copy of the file (path, threat name, MD5); false when the
// quarantine could not (or holds the path already).
using QuarantineAdd = std::function<bool(const std::string& path, const std::string& threatName,
                                         const std::string& md5)>;

enum class QuarantineOutcome {
    NotSelected, // a folder, or an unticked line and what follows from it
    NotPresent,  // the file is not there (nothing to keep)
    Locked,      // a "Lock:" alert: its processes ended, no copy
    OwnFile,     // the program's own file: left alone
    Protected,   // a protected system file: left alone, its processes too
    Added,
    NotAdded,   // the quarantine refused or failed
    NotReached, // the run was aborted before it
};

struct QuarantineRunSetup {
    Machine& machine;
    ScanState& state;
    ScanView& view;
    // Ends with a backslash; its files are the program's own.
    std::string programFolder;
    QuarantineAdd add;
};

struct QuarantineRunReport {
    int added = 0;
    bool aborted = false;
    // One per alert of FileAlerts, in its order.
    std::vector<QuarantineOutcome> outcomes;
};

// Runs the loop to its end or until state.ScanAborted is set; the question
// about the fix that follows is the caller's.
QuarantineRunReport AddAlertsToQuarantine(QuarantineRunSetup& setup);

} // namespace vq
