#pragma once
// Facts about the running Windows: version record, processor, user, folders,
// and the user's time and date formats.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/result.h"

namespace vq {

// The extended version record (the 156-byte form, so the product type is known).
struct VersionRecord {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0; // 0 Win32s, 1 the Windows 9x family, 2 NT
    std::string servicePack;      // e.g. "Service Pack 1"; " A" style letters on 9x
    std::uint16_t servicePackMajor = 0;
    std::uint16_t servicePackMinor = 0;
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0; // 1 workstation, 2 domain controller, 3 server
};

// Processor architecture codes, as Windows numbers them.
namespace ProcessorArch {
inline constexpr std::uint16_t Intel = 0;
inline constexpr std::uint16_t Ia64 = 6;
inline constexpr std::uint16_t Amd64 = 9;
inline constexpr std::uint16_t Unknown = 0xFFFF;
} // namespace ProcessorArch

class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    virtual Result<VersionRecord> version() = 0;
    // Cannot fail: an unknown processor is ProcessorArch::Unknown.
    virtual std::uint16_t nativeArchitecture() = 0;
    virtual Result<std::string> userName() = 0;
    // As Windows gives them: no trailing backslash for the Windows and system
    // folders, a trailing backslash for the temporary folder.
    virtual Result<std::string> windowsFolder() = 0;
    virtual Result<std::string> systemFolder() = 0;
    // The real system folder as this program reaches it: the system folder,
    // or "<Windows folder>\Sysnative" for a 32-bit program on 64-bit Windows,
    // whose "system32" leads to SysWOW64.
    virtual Result<std::string> nativeSystemFolder() = 0;
    virtual Result<std::string> tempFolder() = 0;
    // `when` in the user's long time format / short date format.
    virtual Result<std::string> formatTime(const DateTime& when) = 0;
    virtual Result<std::string> formatDate(const DateTime& when) = 0;
    // A variable of the process's environment; EnvVarNotFound when unset.
    virtual Result<std::string> environmentVariable(const std::string& name) = 0;
    // The system's text for an error code, without its line break ("" when
    // it has none).
    virtual std::string errorText(std::uint32_t code) = 0;
    // Whether the process runs with administrator rights: an elevated token,
    // or before Vista a member of the Administrators group.
    virtual Result<bool> elevated() = 0;
};

} // namespace vq
