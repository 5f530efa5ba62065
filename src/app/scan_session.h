#pragma once
// The one builder of a scan's, a fix's and a quarantine run's set-up. The
// main window, vlqscan and the benches describe what they run with once (the
// machine, the database, the program folder, the ignore entries, the folder
// overrides, the system lists, the view and the report sink) and
// take every set-up from here, so no caller assembles one by hand.
// A scan the user starts reads the system lists afresh for its snapshot
// (SystemLists::reloadForSnapshot), so the windows showing them see the same.

#include "engine/alert_quarantine.h"
#include "engine/cleaning.h"
#include "engine/ignore_lists.h"
#include "engine/quick_scan.h"
#include "engine/special_folders.h"

#include <functional>
#include <string>

namespace vq {

class Machine;
class QuarantineStore;
class SystemLists;
class ThreatDatabase;

// Where the full report log takes a scan's lines while it is open.
struct ReportSink {
    const bool* mode = nullptr;
    const std::function<void(const std::string&)>* line = nullptr;
};

struct ScanSessionParts {
    Machine& machine;
    ThreatDatabase& database;
    // Ends with a backslash.
    std::string programFolder;
    const FileIgnoreEntryList& ignoreEntries;
    const FolderOverrides& overrides;
    SystemLists& lists;
    ScanState& state;
    ScanView& view;
    ReportSink report{};
    // The update list asked for the scan log: a clean scan and a fix then
    // offer to send it through `sendLog`.
    const bool* logUploadWanted = nullptr;
    std::function<void()> sendLog{};
    // Off only for the benchmark's peer, which asks the machine every time.
    ScanCaches caches = ScanCaches::On;
    // Where the fix keeps a copy of each file before deleting it; without
    // one the fix deletes nothing.
    QuarantineStore* quarantine = nullptr;
};

class ScanSession {
  public:
    explicit ScanSession(ScanSessionParts parts);
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // The set-ups refer to this session, which outlives the runs.
    // The quick scan the user starts: snapshot, buttons, closing messages.
    QuickScanSetup quickScan();
    // The full report log's scan: report mode, no snapshot.
    QuickScanSetup reportScan();
    // `holdBack`: selected alerts the caller keeps from the fix.
    CleanSetup clean(std::function<bool(const TFileList&)> holdBack = {});
    QuarantineRunSetup quarantine(QuarantineAdd add);

    const ScanSessionParts& parts() const { return parts_; }

  private:
    bool logUploadWanted() const;
    QuarantineAdd keepCopy() const;

    ScanSessionParts parts_;
    MachineFolderLookups lookups_;
};

// The window's file ignore list in the program's folder, as vlqscan reads
// it; no file (or one that cannot be read) is no list.
FileIgnoreEntryList ProgramFileIgnoreList(Machine& machine, const std::string& programFolder);

} // namespace vq
