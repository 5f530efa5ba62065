#pragma once
// Alerts the user decides about: each gets a checked line "Infected with "
// + its name, and line i belongs to the alert whose ListIndex is i once the
// scan's header line ("Scanning...") is removed.

#include "engine/file_alerts.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <string>

namespace vq {

// Adds a file (AlertKind::File) or folder (AlertKind::Folder) alert with its
// line, counts it and logs it with `time` in front; false, doing nothing,
// when the path has an alert already. `headerShown`: the scan's header line
// is line 0 (every run but the full report log's). A protected system object
// (`protection`) has its mark after the line and the log line. A `heuristic`
// alert's line is added unticked: the user decides about it.
bool AddAlertWithLine(ScanState& state, ScanView& view, const std::string& time,
                      const std::string& path, const std::string& threatName,
                      const std::string& md5, AlertKind kind, bool headerShown = true,
                      Protection protection = Protection::None, bool heuristic = false);

// " (" + mark + ")" for a protected object, "" else: after an alert's line.
std::string ProtectedLineSuffix(Protection protection);
// " - " + mark for a protected object, "" else: after an alert's log line.
std::string ProtectedLogSuffix(Protection protection);

// The header line a run shows on top while it works, and its removal at the
// end, after which line i is the alert with ListIndex i.
void AddScanHeaderLine(ScanView& view);
void RemoveScanHeaderLine(ScanView& view);

// The log line of a file alert: time + ": Infected file (" + name + ") " + path.
std::string InfectedFileLogLine(ScanView& view, const std::string& time,
                                const std::string& displayName, const std::string& path);
// time + ": Cannot open file (" + path + ") " + path.
std::string CannotOpenLogLine(ScanView& view, const std::string& time, const std::string& path);

} // namespace vq
