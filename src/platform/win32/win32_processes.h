#pragma once
// Running processes through Tool Help; image paths through psapi, which is
// loaded once by this object (older systems may lack it); the critical mark
// through ntdll's NtQueryInformationProcess, looked up at run time.

#include "platform/processes.h"

#include <windows.h>

namespace vq {

class Win32Processes : public Processes {
  public:
    Win32Processes();
    ~Win32Processes() override;
    Win32Processes(const Win32Processes&) = delete;
    Win32Processes& operator=(const Win32Processes&) = delete;

    Result<std::vector<ProcessEntry>> list() override;
    Result<std::string> imagePath(std::uint32_t pid) override;
    Status terminate(std::uint32_t pid, std::uint32_t exitCode) override;
    Status requestTermination(std::uint32_t pid, std::uint32_t exitCode) override;
    Result<bool> isCritical(std::uint32_t pid) override;
    std::uint32_t currentProcessId() override;
    Result<std::string> currentExecutablePath() override;

  private:
    using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);
    HMODULE psapi_ = nullptr;
    ModuleFileNameFn moduleFileName_ = nullptr;
    using QueryProcessFn = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    using StatusToErrorFn = ULONG(WINAPI*)(LONG);
    QueryProcessFn queryProcess_ = nullptr;
    StatusToErrorFn statusToError_ = nullptr;
};

} // namespace vq
