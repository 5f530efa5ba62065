/*
 * Turns the version record into a display name. The platform id picks the family; the major and
 * minor numbers, plus the native architecture and product type for NT, pick the name. The live
 * overload gathers these facts from the system first, and the refusal test works on the finished
 * name.
 */
#include "app/windows_version.h"

#include "base/ansi_text.h"
#include "platform/system_info.h"

namespace vq {

namespace {

std::string windows9xName(const WindowsVersionFacts& facts) {
    // The service-pack text's second character marks the release within 95 and 98, e.g. " B" gives
    // 'B' and so " OSR2". A text shorter than two characters gives no mark.
    const char mark = facts.servicePack.size() > 1 ? facts.servicePack[1] : '\0';
    if (facts.majorVersion != 4) return {};
    if (facts.minorVersion == 0) {
        std::string name = "Microsoft Windows 95";
        if (mark == 'B' || mark == 'C') name += " OSR2";
        return name;
    }
    if (facts.minorVersion == 10) {
        std::string name = "Microsoft Windows 98";
        if (mark == 'A') name += " SE";
        return name;
    }
    if (facts.minorVersion > 90) return "Microsoft Windows Millennium Edition";
    return {};
}

std::string windowsNtName(const WindowsVersionFacts& facts) {
    const auto is = [&](std::uint32_t major, std::uint32_t minor) {
        return facts.majorVersion == major && facts.minorVersion == minor;
    };
    const bool amd64 = facts.processorArchitecture == ArchitectureAmd64;
    const bool workstation = facts.productType == ProductWorkstation;
    // First match wins.
    if (is(5, 2)) return "Microsoft Windows Server 2003";
    // A 64-bit 5.1 or 6.0 system that is not a workstation fits no line here and falls through to
    // "Microsoft Windows NT", as does any version above 6.2.
    if (is(5, 1) && amd64 && workstation) return "Microsoft Windows XP x64 Edition ";
    if (is(5, 1) && !amd64) return "Microsoft Windows XP";
    if (is(6, 0) && !amd64) return "Microsoft Windows Vista";
    if (is(6, 0) && amd64 && workstation) return "Microsoft Windows Vista x64 Edition ";
    if (is(6, 1)) return amd64 ? "Microsoft Windows 7 x64 Edition" : "Microsoft Windows 7";
    if (is(6, 2)) return amd64 ? "Microsoft Windows 8 x64 Edition" : "Microsoft Windows 8";
    if (is(5, 0)) return "Microsoft Windows 2000";
    return "Microsoft Windows NT";
}

} // namespace

std::string WindowsVersionName(const WindowsVersionFacts& facts) {
    switch (facts.platformId) {
    case PlatformWin32s:
        return "Microsoft Win32s";
    case PlatformWindows9x:
        return windows9xName(facts);
    case PlatformWindowsNT:
        return windowsNtName(facts);
    default:
        return {};
    }
}

std::string WindowsVersionName(SystemInfo& system) {
    Result<VersionRecord> record = system.version();
    if (!record) record = system.version();
    if (!record) return {};
    WindowsVersionFacts facts;
    facts.majorVersion = record->majorVersion;
    facts.minorVersion = record->minorVersion;
    facts.platformId = record->platformId;
    facts.servicePack = record->servicePack;
    facts.productType = record->productType;
    // The architecture comes from the native system information, not from the version record.
    facts.processorArchitecture = system.nativeArchitecture();
    return WindowsVersionName(facts);
}

bool isRefusedWindowsVersion(const std::string& versionName) {
    // containsText compares case-insensitively, so "Microsoft Windows 98 SE" matches "98" and
    // "Microsoft Windows Millennium Edition" matches "Millennium" even after lowering.
    const std::string name = ansiLowerCase(versionName);
    for (const char* refused : {"95", "98", "Millennium", "2000"})
        if (containsText(name, refused)) return true;
    return false;
}

} // namespace vq
