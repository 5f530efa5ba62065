#pragma once
// The quick scan: every line of the threat database turned into candidate
// paths (folder macros, running processes, wildcards, ranges, name
// patterns, hashes among the running and autostarting files), each present
// candidate turned into an alert with its line and log line, its processes
// ended at once. It talks to the screen only through its ScanView.

#include "engine/ignored_paths.h"
#include "engine/scan_lookups.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"
#include "engine/system_snapshot.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vq {

class Machine;
class ThreatDatabase;
class FolderLookups;
class FolderOverrides;

// What one quick scan works with; everything referenced outlives the scan.
struct QuickScanSetup {
    Machine& machine;
    ThreatDatabase& database;
    ScanState& state;
    ScanView& view;
    FolderLookups& lookups;
    const FolderOverrides& overrides;
    // Refreshes the startup-program lists and gives what the snapshot reads
    // from the lists of the windows; false when that failed (the scan goes on
    // with what it got). Not called in report mode.
    std::function<bool(SnapshotSources&)> gatherSnapshotSources{};
    // Report mode (the full report log runs the scan): hits also go to
    // `reportLine`; the scan leaves the buttons, the snapshot and the
    // closing messages alone.
    bool reportMode = false;
    std::function<void(const std::string& line)> reportLine{};
    // A clean scan then offers to send the log through `sendLog`.
    bool logUploadWanted = false;
    std::function<void()> sendLog{};
    // Off asks the machine afresh for everything (the benchmark's peer).
    ScanCaches caches = ScanCaches::On;
    // The file ignore list: what it covers raises no alert and is never
    // ended; an infected folder holding an entry is alerted without it.
    IgnoredPaths ignored{};
};

// The log line of a folder entry naming a protected folder (after the time,
// before the folder).
inline constexpr const char* ProtectedFolderEntryLogText =
    ": Not an infected folder (a protected folder, nothing in it is changed): ";
// After a heuristic alert in the console scanner's output.
inline constexpr const char* HeuristicAlertMark =
    "suspicious autostart, left unless ticked (--fix-suspicious)";

// Runs one scan to its end or until state.ScanAborted is set ("Abort").
// Results: state.FileAlerts, InfectedSummary, AlertCount, FoundAnything,
// SystemSnapshot, and what the view shows.
void RunQuickScan(QuickScanSetup& setup);

} // namespace vq
