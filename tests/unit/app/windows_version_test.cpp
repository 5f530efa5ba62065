/*
 * Checks the mapping from a Windows version record plus processor architecture to a product name,
 * the list of names that are refused, and the path that reads the record through SystemInfo. The
 * first test feeds whole records through factsOf. The last two use a scripted SystemInfo whose
 * version reads fail a set number of times and are counted. Names are compared exactly, so the
 * trailing blanks in some x64 names are part of what is checked.
 */
#include "app/windows_version.h"
#include "platform/system_info.h"

#include <gtest/gtest.h>

using namespace vq;

namespace {

// X86 and Ia64 are plain numbers here, and only Amd64 comes from the system-info header.
constexpr std::uint16_t X86 = 0;
constexpr std::uint16_t Ia64 = 6;
constexpr std::uint16_t Amd64 = ArchitectureAmd64;
// Product types fill the record's product field, and the 9x and Win32s cases leave it 0.
constexpr std::uint8_t Workstation = 1;
constexpr std::uint8_t Server = 3;

struct Case {
    std::uint32_t platform;
    std::uint32_t major;
    std::uint32_t minor;
    const char* servicePack;
    std::uint8_t product;
    std::uint16_t arch;
    const char* name;
};

// Copies every field but the expected name into the facts record that WindowsVersionName takes.
WindowsVersionFacts factsOf(const Case& c) {
    WindowsVersionFacts f;
    f.platformId = c.platform;
    f.majorVersion = c.major;
    f.minorVersion = c.minor;
    f.servicePack = c.servicePack;
    f.productType = c.product;
    f.processorArchitecture = c.arch;
    return f;
}

} // namespace

// In the 9x family only the second character of the service pack counts, so "B" alone gives plain
// 95, and 4.90, 4.5 and 5.0 give no name. For NT, 5.2 is Server 2003 whatever the product or
// architecture, and AMD64 workstations get x64 names while IA64 does not. A server on 5.1, or on
// 6.0 with AMD64, falls to "Microsoft Windows NT", as do 4.0, 6.3 and 10.0. An unknown platform
// gives an empty name.
TEST(WindowsVersionName, EveryNameFromItsVersionRecord) {
    const Case cases[] = {
        {PlatformWin32s, 3, 10, "", 0, X86, "Microsoft Win32s"},
        // The 9x family reads the second character of the service-pack text.
        {PlatformWindows9x, 4, 0, "", 0, X86, "Microsoft Windows 95"},
        {PlatformWindows9x, 4, 0, " A", 0, X86, "Microsoft Windows 95"},
        {PlatformWindows9x, 4, 0, " B", 0, X86, "Microsoft Windows 95 OSR2"},
        {PlatformWindows9x, 4, 0, " C", 0, X86, "Microsoft Windows 95 OSR2"},
        {PlatformWindows9x, 4, 0, "B", 0, X86, "Microsoft Windows 95"},
        {PlatformWindows9x, 4, 10, "", 0, X86, "Microsoft Windows 98"},
        {PlatformWindows9x, 4, 10, " A ", 0, X86, "Microsoft Windows 98 SE"},
        {PlatformWindows9x, 4, 10, " B", 0, X86, "Microsoft Windows 98"},
        {PlatformWindows9x, 4, 90, "", 0, X86, ""},
        {PlatformWindows9x, 4, 91, "", 0, X86, "Microsoft Windows Millennium Edition"},
        {PlatformWindows9x, 4, 5, "", 0, X86, ""},
        {PlatformWindows9x, 5, 0, "", 0, X86, ""},
        // NT family, first match wins.
        {PlatformWindowsNT, 5, 2, "", Server, Amd64, "Microsoft Windows Server 2003"},
        {PlatformWindowsNT, 5, 2, "", Workstation, X86, "Microsoft Windows Server 2003"},
        {PlatformWindowsNT, 5, 1, "", Workstation, Amd64, "Microsoft Windows XP x64 Edition "},
        {PlatformWindowsNT, 5, 1, "Service Pack 3", Workstation, X86, "Microsoft Windows XP"},
        {PlatformWindowsNT, 5, 1, "", Workstation, Ia64, "Microsoft Windows XP"},
        {PlatformWindowsNT, 5, 1, "", Server, Amd64, "Microsoft Windows NT"},
        {PlatformWindowsNT, 6, 0, "", Workstation, X86, "Microsoft Windows Vista"},
        {PlatformWindowsNT, 6, 0, "", Server, X86, "Microsoft Windows Vista"},
        {PlatformWindowsNT, 6, 0, "", Workstation, Amd64, "Microsoft Windows Vista x64 Edition "},
        {PlatformWindowsNT, 6, 0, "", Server, Amd64, "Microsoft Windows NT"},
        {PlatformWindowsNT, 6, 1, "", Workstation, X86, "Microsoft Windows 7"},
        {PlatformWindowsNT, 6, 1, "", Workstation, Amd64, "Microsoft Windows 7 x64 Edition"},
        {PlatformWindowsNT, 6, 1, "", Server, Amd64, "Microsoft Windows 7 x64 Edition"},
        {PlatformWindowsNT, 6, 2, "", Workstation, X86, "Microsoft Windows 8"},
        {PlatformWindowsNT, 6, 2, "", Workstation, Amd64, "Microsoft Windows 8 x64 Edition"},
        {PlatformWindowsNT, 5, 0, "", Workstation, X86, "Microsoft Windows 2000"},
        {PlatformWindowsNT, 5, 0, "", Server, Amd64, "Microsoft Windows 2000"},
        {PlatformWindowsNT, 4, 0, "", Workstation, X86, "Microsoft Windows NT"},
        {PlatformWindowsNT, 6, 3, "", Workstation, Amd64, "Microsoft Windows NT"},
        {PlatformWindowsNT, 10, 0, "", Workstation, Amd64, "Microsoft Windows NT"},
        {3, 6, 1, "", Workstation, X86, ""},
    };
    for (const Case& c : cases) {
        // int() makes the one-byte product print as a number rather than a character.
        EXPECT_EQ(WindowsVersionName(factsOf(c)), c.name)
            << "platform " << c.platform << ", " << c.major << "." << c.minor << ", sp '"
            << c.servicePack << "', product " << int(c.product) << ", arch " << c.arch;
    }
}

// Only the 9x-family names and 2000 are refused. Server 2003, NT, XP and later, Win32s and an
// empty name all pass.
TEST(WindowsVersionName, RefusedVersions) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"Microsoft Windows 95", true},
        {"Microsoft Windows 95 OSR2", true},
        {"Microsoft Windows 98", true},
        {"Microsoft Windows 98 SE", true},
        {"Microsoft Windows Millennium Edition", true},
        {"Microsoft Windows 2000", true},
        {"Microsoft Windows Server 2003", false},
        {"Microsoft Windows NT", false},
        {"Microsoft Windows XP", false},
        {"Microsoft Windows XP x64 Edition ", false},
        {"Microsoft Windows Vista x64 Edition ", false},
        {"Microsoft Windows 7 x64 Edition", false},
        {"Microsoft Windows 8", false},
        {"Microsoft Win32s", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRefusedWindowsVersion(c.name), c.refused) << c.name;
}

namespace {

// Version reads fail `failures` times, then give the record.
class ScriptedSystemInfo : public SystemInfo {
  public:
    // Each call counts as a read, and while failures is above zero one is spent and the read
    // fails.
    Result<VersionRecord> version() override {
        ++reads;
        if (failures > 0) {
            --failures;
            return Failure{WinError::InvalidParameter};
        }
        return record;
    }
    // The architecture comes from here rather than from the record.
    std::uint16_t nativeArchitecture() override { return arch; }
    Result<std::string> userName() override { return std::string("user"); }
    Result<std::string> windowsFolder() override { return std::string("C:\\Windows"); }
    Result<std::string> systemFolder() override { return std::string("C:\\Windows\\system32"); }
    Result<std::string> nativeSystemFolder() override {
        return std::string("C:\\Windows\\system32");
    }
    Result<std::string> tempFolder() override { return std::string("C:\\Temp\\"); }
    Result<std::string> formatTime(const DateTime&) override { return std::string(); }
    Result<std::string> formatDate(const DateTime&) override { return std::string(); }
    Result<std::string> environmentVariable(const std::string&) override {
        return Failure{WinError::EnvVarNotFound};
    }
    std::string errorText(std::uint32_t) override { return {}; }
    Result<bool> elevated() override { return true; }

    // Returned as it stands once the failures are spent.
    VersionRecord record;
    std::uint16_t arch = ProcessorArch::Intel;
    int failures = 0;
    int reads = 0;
};

} // namespace

TEST(WindowsVersionName, ReadsTheRecordAndTheNativeArchitecture) {
    ScriptedSystemInfo system;
    system.record.platformId = 2;
    system.record.majorVersion = 6;
    system.record.minorVersion = 0;
    system.record.productType = 1;
    system.arch = ProcessorArch::Amd64;
    // A 6.0 workstation with an AMD64 native architecture gets the x64 Vista name, and one read
    // suffices when none fails.
    EXPECT_EQ(WindowsVersionName(system), "Microsoft Windows Vista x64 Edition ");
    EXPECT_EQ(system.reads, 1);

    // The same object is reused, so the architecture stays AMD64, yet the 95 name ignores it while
    // " C" gives OSR2.
    system.record.platformId = 1;
    system.record.majorVersion = 4;
    system.record.minorVersion = 0;
    system.record.servicePack = " C";
    EXPECT_EQ(WindowsVersionName(system), "Microsoft Windows 95 OSR2");
}

TEST(WindowsVersionName, OneFailedReadIsRetriedTwoGiveAnEmptyName) {
    ScriptedSystemInfo system;
    system.record.platformId = 2;
    system.record.majorVersion = 5;
    system.record.minorVersion = 0;
    // One failed read is followed by a second that succeeds.
    system.failures = 1;
    EXPECT_EQ(WindowsVersionName(system), "Microsoft Windows 2000");
    EXPECT_EQ(system.reads, 2);

    // With two failures the name is empty after exactly two reads, so no third read is made.
    system.failures = 2;
    // Reads are reset so the count covers this call only.
    system.reads = 0;
    EXPECT_EQ(WindowsVersionName(system), "");
    EXPECT_EQ(system.reads, 2);
}
