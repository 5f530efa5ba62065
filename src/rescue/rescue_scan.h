#pragma once
// The rescue scan: vlqscan run on Linux against a Windows installation that
// is not running, its system drive mounted at ROOT.
//
//   vlqscan --offline ROOT [--state DIR] [--user NAME] [scan options]
//
// The scan options and the output are those of the Windows vlqscan
// (console_scan.h); --update is not offered. --db and --report take Linux
// paths. The state folder (default "offline-state" beside the program)
// holds the quarantine, the ignore lists and the backups of the registry
// values and of the hives a fix changes, never the scanned disk; the
// program's database and registry locations file are copied into it.
//
// Without --user every profile under Users\ is scanned, one scan each; with
// several, each profile's output is preceded by "PROFILE<TAB>name<TAB>
// folder", and --json prints {"profiles": [{"name", "folder", "scan"}]}
// with each scan's document. The exit code is the worst of the scans.

#include <iosfwd>
#include <string>
#include <vector>

namespace vq {

// `args` without the program name; `programFolder` is the Linux folder of
// the running program. `progress` as for RunConsoleScan.
int RunRescueScan(const std::vector<std::string>& args, const std::string& programFolder,
                  std::ostream& out, std::ostream& err, bool progress);

} // namespace vq
