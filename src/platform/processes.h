#pragma once
// Running processes: the Tool Help list, their full image paths, termination.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vq {

struct ProcessEntry {
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    std::string exeName; // the executable's file name as the process list gives it
};

class Processes {
  public:
    virtual ~Processes() = default;
    // Snapshot of the running processes.
    virtual Result<std::vector<ProcessEntry>> list() = 0;
    // Full path of the process's main module (GetModuleFileNameExA). Fails
    // when the process cannot be opened for querying and reading
    // (InvalidParameter: no such process; AccessDenied); an empty text when
    // it was opened but the path cannot be read.
    virtual Result<std::string> imagePath(std::uint32_t pid) = 0;
    // Fails when the process cannot be opened for termination, refuses, or
    // does not end in time (WaitTimeout).
    virtual Status terminate(std::uint32_t pid, std::uint32_t exitCode) = 0;
    // Asks the process to end and returns at once: it may still run, and
    // hold its image file, a moment longer. Fails when the process cannot
    // be opened for termination or refuses.
    virtual Status requestTermination(std::uint32_t pid, std::uint32_t exitCode) = 0;
    // Whether Windows marks the process critical (ending it stops the
    // system). Fails as imagePath() does when the process cannot be opened;
    // a system that cannot tell answers false.
    virtual Result<bool> isCritical(std::uint32_t pid) = 0;
    virtual std::uint32_t currentProcessId() = 0;
    // Full path of this program's executable.
    virtual Result<std::string> currentExecutablePath() = 0;
};

} // namespace vq
