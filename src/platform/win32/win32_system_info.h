#pragma once
// Facts about the running Windows from kernel32 and advapi32.

#include "platform/system_info.h"

namespace vq {

class Win32SystemInfo : public SystemInfo {
  public:
    std::optional<VersionRecord> version() override;
    std::uint16_t nativeArchitecture() override;
    std::string userName() override;
    std::string windowsFolder() override;
    std::string systemFolder() override;
    // Sysnative only where it exists (Vista and later; 64-bit XP and Server
    // 2003 only with an update): without it the system folder is given.
    std::string nativeSystemFolder() override;
    std::string tempFolder() override;
    std::string formatTime(const DateTime& when) override;
    std::string formatDate(const DateTime& when) override;
};

} // namespace vq
