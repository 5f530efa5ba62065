#pragma once
// The running processes as the scan, the snapshot and the task manager read
// them: one line per process, in the order the system enumerates them.

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

class Processes;

struct ProcessLine {
    std::uint32_t pid = 0;
    std::string text;
};

// Process 0 reads "System Idle Process". With full paths, a line is the
// process's image path; the executable name as enumerated when the process
// cannot be opened, and empty when it opens but its path cannot be read.
// Without full paths, the executable name.
std::vector<ProcessLine> ListProcesses(Processes& processes, bool fullPaths);

} // namespace vq
