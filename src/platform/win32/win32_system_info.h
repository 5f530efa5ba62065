#pragma once
// Facts about the running Windows from kernel32 and advapi32.

#include "platform/system_info.h"

namespace vq {

class Win32SystemInfo : public SystemInfo {
  public:
    Result<VersionRecord> version() override;
    std::uint16_t nativeArchitecture() override;
    Result<std::string> userName() override;
    Result<std::string> windowsFolder() override;
    Result<std::string> systemFolder() override;
    // Sysnative only where it exists (Vista and later; 64-bit XP and Server
    // 2003 only with an update): without it the system folder is given.
    Result<std::string> nativeSystemFolder() override;
    Result<std::string> tempFolder() override;
    Result<std::string> formatTime(const DateTime& when) override;
    Result<std::string> formatDate(const DateTime& when) override;
    Result<std::string> environmentVariable(const std::string& name) override;
    std::string errorText(std::uint32_t code) override;
    Result<bool> elevated() override;
};

} // namespace vq
