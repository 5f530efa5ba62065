#pragma once
// The console scanner's run: one quick scan on the machine with the same
// engine and scan code as the main window, its alerts printed one per line
// (or as one JSON document), every question answered No.
//
//   vlqscan [--db FILE] [--log] [--snapshot] [--json]
//
// stdout: "ALERT<TAB>display name<TAB>path<TAB>kind" per alert in the order
// of FileAlerts (kind: file, folder, folder-file, subfolder, copy), then
// "N alerts". --log adds the log lines and --snapshot the snapshot lines
// before them. Exit code 0 clean, 1 alerts found, 2 error (message on stderr).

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
