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
    std::string tempFolder() override;
    std::string formatTime(const DateTime& when) override;
    std::string formatDate(const DateTime& when) override;
};

} // namespace vq
