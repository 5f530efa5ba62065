#pragma once
// The name of the running Windows version, as the start-up check and the full
// report log show it. Some names end with a blank; they are kept as they are.

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

class SystemInfo;

// The parts of the extended version record and of the native system
// information that decide the name.
struct WindowsVersionFacts {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t platformId = 0;            // 0 Win32s, 1 the Windows 9x family, 2 NT
    std::string servicePack;                 // the record's service-pack text
    std::uint8_t productType = 0;            // 1 workstation, 2 domain controller, 3 server
    std::uint16_t processorArchitecture = 0; // 9: AMD64
};

inline constexpr std::uint32_t PlatformWin32s = 0;
inline constexpr std::uint32_t PlatformWindows9x = 1;
inline constexpr std::uint32_t PlatformWindowsNT = 2;
inline constexpr std::uint8_t ProductWorkstation = 1;
inline constexpr std::uint16_t ArchitectureAmd64 = 9;

std::string WindowsVersionName(const WindowsVersionFacts& facts);
// Reads the version record (one retry) and the native architecture; "" when
// the version cannot be read.
std::string WindowsVersionName(SystemInfo& system);

// True for the versions the program refuses to run on (95, 98, Millennium, 2000).
bool isRefusedWindowsVersion(const std::string& versionName);

} // namespace vq
