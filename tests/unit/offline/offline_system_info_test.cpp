// Facts and the user's environment of an offline installation, read from a
// registry set up as a Windows 7 installation keeps them.

#include "platform/fake/fake_registry.h"
#include "platform/offline/offline_environment.h"
#include "platform/offline/offline_system_info.h"
#include "result_printer.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// Version facts and SystemRoot are read from this machine key.
const char* const CurrentVersion = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
// The machine's environment; the user's Environment key is laid over it.
const char* const SystemEnvironment =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// ProductType here decides version()'s productType.
const char* const ProductOptions = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
// Read under CurrentUser. SetUp leaves it empty, so time and date use default formats until a test
// writes it.
const char* const International = "Control Panel\\International";

// Works on a registry alone. With no drive involved, folders come from registry values and the
// profile path.
class OfflineSystemInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        text(RootKey::LocalMachine, CurrentVersion, "CurrentVersion", "6.1");
        text(RootKey::LocalMachine, CurrentVersion, "CurrentBuildNumber", "7601");
        text(RootKey::LocalMachine, CurrentVersion, "CurrentBuild", "7601");
        text(RootKey::LocalMachine, CurrentVersion, "CSDVersion", "Service Pack 1");
        text(RootKey::LocalMachine, CurrentVersion, "SystemRoot", "C:\\Windows");
        // A DWORD with the same name as the CSDVersion text, but under another key.
        // VersionOfWindows7 expects servicePackMajor 1 and servicePackMinor 0 from 0x100, while
        // servicePack takes the text.
        ASSERT_TRUE(registry_.writeDWord(RootKey::LocalMachine,
                                         "SYSTEM\\CurrentControlSet\\Control\\Windows",
                                         "CSDVersion", 0x100));
        // Maps to productType 1; ProductTypes covers the other names.
        text(RootKey::LocalMachine, ProductOptions, "ProductType", "WinNT");

        // SystemRoot is not set in this key but comes from CurrentVersion's SystemRoot. So Path
        // expands to C:\Windows\system32;C:\Windows, and the user's PATH is joined after a
        // semicolon.
        expandable(RootKey::LocalMachine, SystemEnvironment, "Path",
                   "%SystemRoot%\\system32;%SystemRoot%");
        expandable(RootKey::LocalMachine, SystemEnvironment, "ComSpec",
                   "%SystemRoot%\\system32\\cmd.exe");
        // Hidden by the user's TEMP; FoldersOfAnotherSystemRoot deletes the user's values to reach
        // it.
        expandable(RootKey::LocalMachine, SystemEnvironment, "TEMP", "%SystemRoot%\\TEMP");
        expandable(RootKey::LocalMachine, SystemEnvironment, "windir", "%SystemRoot%");
        // The user's OS value Mine replaces this one, whereas Path values are joined rather than
        // replaced.
        text(RootKey::LocalMachine, SystemEnvironment, "OS", "Windows_NT");
        text(RootKey::LocalMachine, SystemEnvironment, "PROCESSOR_ARCHITECTURE", "AMD64");
        // A plain text is not expanded.
        text(RootKey::LocalMachine, SystemEnvironment, "Literal", "%SystemRoot%\\x");

        expandable(RootKey::CurrentUser, "Environment", "TEMP",
                   "%USERPROFILE%\\AppData\\Local\\Temp");
        expandable(RootKey::CurrentUser, "Environment", "TMP",
                   "%USERPROFILE%\\AppData\\Local\\Temp");
        // Named PATH, not Path, yet the two still join, so names match without regard to case.
        text(RootKey::CurrentUser, "Environment", "PATH", "C:\\Tools");
        text(RootKey::CurrentUser, "Environment", "OS", "Mine");
        // References of references, one naming itself, two naming each other.
        expandable(RootKey::CurrentUser, "Environment", "Outer", "[%Inner%]");
        expandable(RootKey::CurrentUser, "Environment", "Inner", "%ComSpec% /c");
        expandable(RootKey::CurrentUser, "Environment", "Loop", "%Loop%;x");
        expandable(RootKey::CurrentUser, "Environment", "PingA", "a%PingB%");
        expandable(RootKey::CurrentUser, "Environment", "PingB", "b%PingA%");

        // ProgramData and PUBLIC come from here, expanded with SystemDrive C:.
        const std::string profiles = std::string(CurrentVersion) + "\\ProfileList";
        expandable(RootKey::LocalMachine, profiles, "ProgramData", "%SystemDrive%\\ProgramData");
        expandable(RootKey::LocalMachine, profiles, "Public", "%SystemDrive%\\Users\\Public");
        const char* const windows = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        // ProgramFiles, ProgramFiles(x86) and CommonProgramFiles are read from these values.
        // Nothing feeds ProgramW6432, which stays unset.
        text(RootKey::LocalMachine, windows, "ProgramFilesDir", "C:\\Program Files");
        text(RootKey::LocalMachine, windows, "ProgramFilesDir (x86)", "C:\\Program Files (x86)");
        text(RootKey::LocalMachine, windows, "CommonFilesDir", "C:\\Program Files\\Common Files");
        // Becomes COMPUTERNAME.
        text(RootKey::LocalMachine,
             "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
             "RESCUE-PC");
    }
    // Writes a plain string, whose percent references are kept as written, as the Literal case
    // shows.
    void text(RootKey root, const std::string& key, const char* name, const std::string& value) {
        ASSERT_TRUE(registry_.writeString(root, key, name, value));
    }
    void expandable(RootKey root, const std::string& key, const char* name,
                    const std::string& value) {
        ASSERT_TRUE(registry_.writeString(root, key, name, value, ValueType::ExpandString));
    }

    FakeRegistry registry_;
    // Constructed before SetUp writes any value, yet it sees them all, so the registry is read at
    // first use, not at construction.
    OfflineSystemInfo info_{registry_, OfflineProfile{"bob", "C:\\Users\\bob"}};
};

TEST_F(OfflineSystemInfoTest, VersionOfWindows7) {
    auto v = info_.version();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->majorVersion, 6u);
    EXPECT_EQ(v->minorVersion, 1u);
    EXPECT_EQ(v->buildNumber, 7601u);
    EXPECT_EQ(v->platformId, 2u);
    EXPECT_EQ(v->servicePack, "Service Pack 1");
    EXPECT_EQ(v->servicePackMajor, 1u);
    EXPECT_EQ(v->servicePackMinor, 0u);
    EXPECT_EQ(v->productType, 1u);
}

// The DWORD numbers win over the 6.3 text. Once CurrentBuildNumber is deleted, the build falls
// back to CurrentBuild. Without CSDVersion the service pack text is empty.
TEST_F(OfflineSystemInfoTest, VersionOfWindows10FromItsNumbers) {
    // Windows 10 keeps "6.3" for old programs and its numbers as DWORDs.
    text(RootKey::LocalMachine, CurrentVersion, "CurrentVersion", "6.3");
    ASSERT_TRUE(registry_.writeDWord(RootKey::LocalMachine, CurrentVersion,
                                     "CurrentMajorVersionNumber", 10));
    ASSERT_TRUE(registry_.writeDWord(RootKey::LocalMachine, CurrentVersion,
                                     "CurrentMinorVersionNumber", 0));
    ASSERT_TRUE(registry_.deleteValue(RootKey::LocalMachine, CurrentVersion, "CurrentBuildNumber"));
    text(RootKey::LocalMachine, CurrentVersion, "CurrentBuild", "19045");
    ASSERT_TRUE(registry_.deleteValue(RootKey::LocalMachine, CurrentVersion, "CSDVersion"));
    auto v = info_.version();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->majorVersion, 10u);
    EXPECT_EQ(v->minorVersion, 0u);
    EXPECT_EQ(v->buildNumber, 19045u);
    EXPECT_EQ(v->servicePack, "");
}

// Names match without case, so servernt gives 3. A name outside the three gives 0 rather than an
// error.
TEST_F(OfflineSystemInfoTest, ProductTypes) {
    const std::pair<const char*, std::uint8_t> cases[] = {
        {"WinNT", 1}, {"LanmanNT", 2}, {"servernt", 3}, {"Embedded", 0}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        text(RootKey::LocalMachine, ProductOptions, "ProductType", stored);
        // version() is read afresh on each call, as each new ProductType shows. It is dereferenced
        // unchecked because every one of these cases succeeds.
        EXPECT_EQ(info_.version()->productType, expected);
    }
}

TEST_F(OfflineSystemInfoTest, VersionFailures) {
    // A CurrentVersion that is not a number fails with InvalidData; with the whole key removed,
    // the failure becomes FileNotFound.
    text(RootKey::LocalMachine, CurrentVersion, "CurrentVersion", "six");
    EXPECT_EQ(info_.version().error(), WinError::InvalidData);
    registry_.removeTree(RootKey::LocalMachine, CurrentVersion);
    EXPECT_EQ(info_.version().error(), WinError::FileNotFound);
}

// Matched without case. An unlisted name such as ARM64 and a missing value both give Unknown
// instead of an error.
TEST_F(OfflineSystemInfoTest, NativeArchitecture) {
    const std::pair<const char*, std::uint16_t> cases[] = {{"AMD64", ProcessorArch::Amd64},
                                                           {"x86", ProcessorArch::Intel},
                                                           {"IA64", ProcessorArch::Ia64},
                                                           {"amd64", ProcessorArch::Amd64},
                                                           {"ARM64", ProcessorArch::Unknown}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        text(RootKey::LocalMachine, SystemEnvironment, "PROCESSOR_ARCHITECTURE", stored);
        EXPECT_EQ(info_.nativeArchitecture(), expected);
    }
    ASSERT_TRUE(
        registry_.deleteValue(RootKey::LocalMachine, SystemEnvironment, "PROCESSOR_ARCHITECTURE"));
    EXPECT_EQ(info_.nativeArchitecture(), ProcessorArch::Unknown);
}

TEST_F(OfflineSystemInfoTest, FoldersAndUser) {
    EXPECT_EQ(info_.userName(), std::string("bob"));
    EXPECT_EQ(info_.windowsFolder(), std::string("C:\\Windows"));
    EXPECT_EQ(info_.systemFolder(), std::string("C:\\Windows\\system32"));
    // The system and native system folders are equal for this installation.
    EXPECT_EQ(info_.nativeSystemFolder(), std::string("C:\\Windows\\system32"));
    // Unlike the TEMP variable, tempFolder ends with a backslash.
    EXPECT_EQ(info_.tempFolder(), std::string("C:\\Users\\bob\\AppData\\Local\\Temp\\"));
    EXPECT_EQ(info_.elevated(), true);
}

TEST_F(OfflineSystemInfoTest, FoldersOfAnotherSystemRoot) {
    text(RootKey::LocalMachine, CurrentVersion, "SystemRoot", "D:\\WINNT\\");
    ASSERT_TRUE(registry_.deleteValue(RootKey::CurrentUser, "Environment", "TMP"));
    ASSERT_TRUE(registry_.deleteValue(RootKey::CurrentUser, "Environment", "TEMP"));
    // A second object for another profile, which reads the changed registry on its first use.
    OfflineSystemInfo info(registry_, OfflineProfile{"ann", "D:\\Documents and Settings\\ann"});
    EXPECT_EQ(info.windowsFolder(), std::string("D:\\WINNT"));
    EXPECT_EQ(info.systemFolder(), std::string("D:\\WINNT\\system32"));
    // The machine's TEMP when the user has none.
    EXPECT_EQ(info.tempFolder(), std::string("D:\\WINNT\\TEMP\\"));
    // SystemDrive follows the D: installation, and HOMEPATH is the profile folder without its
    // drive.
    EXPECT_EQ(info.environmentVariable("SystemDrive"), std::string("D:"));
    EXPECT_EQ(info.environmentVariable("HOMEPATH"), std::string("\\Documents and Settings\\ann"));
}

TEST_F(OfflineSystemInfoTest, WindowsFolderDefault) {
    // Without SystemRoot the Windows folder defaults to C:\Windows, and %SystemRoot% references
    // expand to it as well.
    ASSERT_TRUE(registry_.deleteValue(RootKey::LocalMachine, CurrentVersion, "SystemRoot"));
    EXPECT_EQ(info_.windowsFolder(), std::string("C:\\Windows"));
    EXPECT_EQ(info_.environmentVariable("ComSpec"), std::string("C:\\Windows\\system32\\cmd.exe"));
}

TEST_F(OfflineSystemInfoTest, EnvironmentOfTheUser) {
    // Lookups ignore case, so temp finds TEMP. USERPROFILE, HOMEDRIVE, HOMEPATH, APPDATA and
    // LOCALAPPDATA are computed from the profile path, and ALLUSERSPROFILE equals ProgramData.
    const std::pair<const char*, const char*> cases[] = {
        {"Path", "C:\\Windows\\system32;C:\\Windows;C:\\Tools"},
        {"ComSpec", "C:\\Windows\\system32\\cmd.exe"},
        {"temp", "C:\\Users\\bob\\AppData\\Local\\Temp"},
        {"windir", "C:\\Windows"},
        {"SystemRoot", "C:\\Windows"},
        {"SystemDrive", "C:"},
        {"OS", "Mine"},
        {"Literal", "%SystemRoot%\\x"},
        {"USERPROFILE", "C:\\Users\\bob"},
        {"USERNAME", "bob"},
        {"HOMEDRIVE", "C:"},
        {"HOMEPATH", "\\Users\\bob"},
        {"APPDATA", "C:\\Users\\bob\\AppData\\Roaming"},
        {"LOCALAPPDATA", "C:\\Users\\bob\\AppData\\Local"},
        {"ALLUSERSPROFILE", "C:\\ProgramData"},
        {"ProgramData", "C:\\ProgramData"},
        {"PUBLIC", "C:\\Users\\Public"},
        {"ProgramFiles", "C:\\Program Files"},
        {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
        {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
        {"COMPUTERNAME", "RESCUE-PC"},
        {"Outer", "[C:\\Windows\\system32\\cmd.exe /c]"},
        {"Loop", "%Loop%;x"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(info_.environmentVariable(name), std::string(expected));
    }
    // Two variables naming each other end; each keeps the reference that
    // leads back.
    auto a = info_.environmentVariable("PingA");
    ASSERT_TRUE(a);
    EXPECT_TRUE(*a == "ab%PingA%" || *a == "a%PingB%") << *a;
    // Unknown names fail with EnvVarNotFound, and so does ProgramW6432, which nothing computes.
    EXPECT_EQ(info_.environmentVariable("Unset").error(), WinError::EnvVarNotFound);
    EXPECT_EQ(info_.environmentVariable("ProgramW6432").error(), WinError::EnvVarNotFound);
}

// With ProfileList and the Windows CurrentVersion key removed, ProgramData, PUBLIC, ProgramFiles
// and CommonProgramFiles fall back to fixed C: paths. ProgramFiles(x86) has no default and fails.
TEST_F(OfflineSystemInfoTest, DefaultsOfComputedVariables) {
    const std::string profiles = std::string(CurrentVersion) + "\\ProfileList";
    registry_.removeTree(RootKey::LocalMachine, profiles);
    registry_.removeTree(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    EXPECT_EQ(info_.environmentVariable("ProgramData"), std::string("C:\\ProgramData"));
    EXPECT_EQ(info_.environmentVariable("PUBLIC"), std::string("C:\\Users\\Public"));
    EXPECT_EQ(info_.environmentVariable("ProgramFiles"), std::string("C:\\Program Files"));
    EXPECT_EQ(info_.environmentVariable("CommonProgramFiles"),
              std::string("C:\\Program Files\\Common Files"));
    EXPECT_EQ(info_.environmentVariable("ProgramFiles(x86)").error(), WinError::EnvVarNotFound);
}

// The environment is cached at the first lookup, so the same object does not see a later change to
// the user's OS.
TEST_F(OfflineSystemInfoTest, EnvironmentIsReadOnce) {
    EXPECT_EQ(info_.environmentVariable("OS"), std::string("Mine"));
    text(RootKey::CurrentUser, "Environment", "OS", "Changed");
    EXPECT_EQ(info_.environmentVariable("OS"), std::string("Mine"));
}

// Unlike the environment, formats are read on each call. With no International values the defaults
// give 15:04:05 and 09.07.2021. After they are written, h and tt give 3:04:05 PM, and dddd gives
// Friday.
TEST_F(OfflineSystemInfoTest, TimeAndDateInTheUsersFormats) {
    const DateTime when{2021, 7, 9, 15, 4, 5, 0};
    EXPECT_EQ(info_.formatTime(when), std::string("15:04:05"));
    EXPECT_EQ(info_.formatDate(when), std::string("09.07.2021"));
    text(RootKey::CurrentUser, International, "sTimeFormat", "h:mm:ss tt");
    text(RootKey::CurrentUser, International, "sShortDate", "dddd M/d/yy");
    EXPECT_EQ(info_.formatTime(when), std::string("3:04:05 PM"));
    EXPECT_EQ(info_.formatDate(when), std::string("Friday 7/9/21"));
}

TEST_F(OfflineSystemInfoTest, ErrorTexts) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {WinError::FileNotFound, "The system cannot find the file specified."},
        {WinError::AccessDenied, "Access is denied."},
        {WinError::ServiceDoesNotExist,
         "The specified service does not exist as an installed service."},
        {WinError::EnvVarNotFound,
         "The system could not find the environment option that was entered."},
        {99999, ""},
    };
    // An unknown code such as 99999 gives an empty text rather than an error.
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(info_.errorText(code), expected) << code;
}

// Each %name% that the lookup knows is replaced; anything else is copied as written.
TEST(ExpandPercentVariables, ReplacesKnownNamesOnly) {
    const auto lookup = [](const std::string& name) -> std::optional<std::string> {
        if (name == "A") return "1";
        if (name == "B") return "22";
        return std::nullopt;
    };
    // After an unknown reference the scan resumes past its closing percent. So in %Q%B%, the %B%
    // formed with Q's closing sign is not expanded. A lone or unterminated percent, as in 100% or
    // %A%%Q, is kept, and %% names nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"%A%\\x", "1\\x"}, {"%A%%B%", "122"},      {"x%Q%y", "x%Q%y"}, {"100%", "100%"},
        {"%%", "%%"},       {"a%A", "a%A"},         {"%Q%B%", "%Q%B%"}, {"", ""},
        {"%A%%Q", "1%Q"},   {"no refs", "no refs"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expandPercentVariables(text, lookup), expected) << text;
}

} // namespace
} // namespace vq
