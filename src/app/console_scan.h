#pragma once
// The console scanner's run: one quick scan on the machine with the same
// engine and scan code as the main window, its alerts printed one per line
// (or as one JSON document), every question answered No; then, when asked,
// every alert added to the quarantine and cleaned with the window's code.
//
//   vlqscan [--db FILE] [--log] [--snapshot] [--json] [--quarantine]
//           [--fix | --fix-suspicious]
//   vlqscan [--restore N] [--quarantine-list]
//   vlqscan --update
//   vlqscan [--db FILE] --report FILE
//   vlqscan --help | --version
//
// stdout: "ALERT<TAB>display name<TAB>path<TAB>kind" per alert in the order
// of FileAlerts (kind: file, folder, folder-file, subfolder, copy), then
// "N alerts". --log adds the log lines and --snapshot the snapshot lines
// before them. --quarantine adds "N added to the quarantine", --fix (after
// --quarantine when both are given) "N cleaned"; an alert the quarantine
// could not keep is not cleaned. A heuristic hit (a suspicious autostart)
// has the heuristic mark after its kind (JSON: "heuristic": true) and is
// left by --quarantine and --fix; --fix-suspicious is --fix on it too.
// Exit code 0 clean, 1 alerts found (and
// every asked operation done), 2 error: a refused or failed operation, each
// named on stderr.
//
// Without a scan: --restore N brings quarantine entry N (1-based, in index
// order) back where it came from; --quarantine-list then prints
// "N<TAB>original path<TAB>date<TAB>size" per entry (size of the stored
// copy, "-" when it is missing). Exit code 0, or 2 on an error.
//
// --update brings the database up to date from the update server
// (console_update.h).
//
// --report FILE writes the full report log with every section (a quick scan
// in report mode, the task list, the startup entries, the snapshot, the
// keyboard drivers and the services) as the Log Optimizer does, then prints
// "report written to FILE". Exit code 0, or 2 when the file could not be
// created or written (it keeps the lines written before the error).
//
// --help prints every option (console_help.h) and --version the version
// line, with exit code 0; any other options beside them are not run.

#include <iosfwd>
#include <string>
#include <vector>

namespace vq {

class Machine;

inline constexpr int ConsoleScanClean = 0;
inline constexpr int ConsoleScanAlerts = 1;
inline constexpr int ConsoleScanError = 2;

// `args` without the program name. `progress`: the error stream is a
// terminal, so the status is shown on it while the scan runs.
int RunConsoleScan(Machine& machine, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err, bool progress);

} // namespace vq
