#pragma once
// Running processes: the Tool Help list, their full image paths, termination.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq {

struct ProcessEntry {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::string exeName; // the executable's file name as the process list gives it
};

class Processes {
  public:
    virtual ~Processes() = default;
    // Snapshot of the running processes; empty when it cannot be taken.
    virtual std::vector<ProcessEntry> list() = 0;
    // Full path of the process's main module (GetModuleFileNameExA); nullopt
    // when the process cannot be opened for querying and reading, an empty
    // text when it was opened but the path cannot be read.
    virtual std::optional<std::string> imagePath(std::uint32_t pid) = 0;
    // False when the process cannot be opened for termination or does not end.
    virtual bool terminate(std::uint32_t pid, std::uint32_t exitCode) = 0;
    virtual std::uint32_t currentProcessId() = 0;
    // Full path of this program's executable ("" when unknown).
    virtual std::string currentExecutablePath() { return {}; }
};

} // namespace vq
