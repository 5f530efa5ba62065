#pragma once
// The processes of a Windows installation that is not running: there are
// none. Only this program itself runs, on Linux.

#include "platform/processes.h"

#include <string>

namespace vq {

class OfflineProcesses : public Processes {
  public:
    // `executablePath`: the Windows path this program's file answers to.
    explicit OfflineProcesses(std::string executablePath);

    // Always empty.
    Result<std::vector<ProcessEntry>> list() override;
    // No such process: InvalidParameter, as Windows answers an unknown id.
    Result<std::string> imagePath(std::uint32_t pid) override;
    Status terminate(std::uint32_t pid, std::uint32_t exitCode) override;
    Status requestTermination(std::uint32_t pid, std::uint32_t exitCode) override;
    Result<bool> isCritical(std::uint32_t pid) override;
    // This Linux process's id.
    std::uint32_t currentProcessId() override;
    Result<std::string> currentExecutablePath() override;

  private:
    std::string executablePath_;
};

} // namespace vq
