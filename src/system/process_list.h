#pragma once
// The task manager's list: the running processes whose program file is on
// disk, by the full path of that file.

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

class Machine;

// One running process as the task manager lists it.
struct RunningProcess {
    std::uint32_t pid = 0;
    std::string path; // full path of the executable, a file that is present
};

class ProcessList {
  public:
    explicit ProcessList(Machine& machine) : machine_(machine) {}

    // Takes one process snapshot and keeps, in the order the system lists
    // them, the processes whose file is present. That drops the idle
    // process, processes whose path cannot be read and, as a rule, those
    // that could not be opened (their bare executable name is no file).
    const std::vector<RunningProcess>& refresh();
    // What the last refresh found.
    const std::vector<RunningProcess>& processes() const { return processes_; }

  private:
    Machine& machine_;
    std::vector<RunningProcess> processes_;
};

} // namespace vq
