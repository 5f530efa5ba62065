#pragma once
// What the scan, the drive scan, the cleaner and the quarantine loop share
// while the program runs: the stop request, the counters and the alerts of
// the last scan. The application context holds one.

#include "engine/file_alerts.h"

#include <string>
#include <vector>

namespace vq {

struct ScanState {
    // The one stop request of the scan, cleaning and quarantine loops: true
    // while idle and after "Abort"; each run sets it false at its start.
    bool ScanAborted = true;
    int AlertCount = 0;
    // Seconds the cleaner has spent on its current file, measured on the
    // machine's clock; its delete attempts stop past CleanLimitSeconds.
    long double CleanSeconds = 0;
    bool FoundAnything = false;
    // The alerts of the last scan; the drive scan appends to them.
    AlertList FileAlerts;
    InfectedSummaryList InfectedSummary;
    // What ran and started by itself when the last quick scan began: sorted
    // lines of kind, path, MD5 and size.
    std::vector<std::string> SystemSnapshot;
};

} // namespace vq
