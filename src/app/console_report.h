#pragma once
// vlqscan --report FILE: the full report log with all four sections, built
// by the window's code without windows: the question is taken as answered
// Yes, the lists are read afresh, nothing is opened afterwards.

#include <iosfwd>
#include <string>

namespace vq {

class Machine;
class ThreatDatabase;

// Exit code 0 when the file was written whole, 2 when it could not be
// created or written (the file then keeps the lines written before the
// error; stderr says so).
int RunConsoleReport(Machine& machine, ThreatDatabase& database, const std::string& programFolder,
                     const std::string& reportPath, std::ostream& out, std::ostream& err,
                     bool progress);

} // namespace vq
