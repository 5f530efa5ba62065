/*
 * Stands in for process control over an installation that is not running. The list is empty, and
 * each call naming a process id fails with InvalidParameter. Only the current process's id and the
 * executable path given at construction are answered.
 */
#include "platform/offline/offline_processes.h"

#include <unistd.h>

#include <utility>

namespace vq {

OfflineProcesses::OfflineProcesses(std::string executablePath)
    : executablePath_(std::move(executablePath)) {}

Result<std::vector<ProcessEntry>> OfflineProcesses::list() {
    return std::vector<ProcessEntry>{};
}

Result<std::string> OfflineProcesses::imagePath(std::uint32_t) {
    return Failure{WinError::InvalidParameter};
}

Status OfflineProcesses::terminate(std::uint32_t, std::uint32_t) {
    return Failure{WinError::InvalidParameter};
}

Status OfflineProcesses::requestTermination(std::uint32_t, std::uint32_t) {
    return Failure{WinError::InvalidParameter};
}

Result<bool> OfflineProcesses::isCritical(std::uint32_t) {
    return Failure{WinError::InvalidParameter};
}

std::uint32_t OfflineProcesses::currentProcessId() {
    // The Linux process id, narrowed to 32 bits.
    return static_cast<std::uint32_t>(::getpid());
}

Result<std::string> OfflineProcesses::currentExecutablePath() {
    return executablePath_;
}

} // namespace vq
