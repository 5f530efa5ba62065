// What every SystemInfo implementation shares: a plausible NT version
// record, a known processor, a user, existing folders, formatted times.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

// Checks what every SystemInfo implementation must answer alike, reached through the machine the
// contract fixture supplies. The system() helper only shortens machine().systemInfo(). Folder
// answers are cross-checked against the fixture's file system, and the environment lookup against
// the Windows folder.
class SystemInfoContract : public ContractTest {
  protected:
    SystemInfo& system() { return machine().systemInfo(); }
};

TEST_F(SystemInfoContract, TheVersionRecordIsAnNtOne) {
    auto v = system().version();
    ASSERT_TRUE(v.ok());
    // Platform id 2 is the NT platform of the Windows version record, and product types 1 to 3 are
    // the ones that record defines.
    EXPECT_EQ(v->platformId, 2u);
    EXPECT_GE(v->majorVersion, 5u);
    EXPECT_GT(v->buildNumber, 0u);
    EXPECT_GE(v->productType, 1u);
    EXPECT_LE(v->productType, 3u);
}

TEST_F(SystemInfoContract, TheProcessorIsKnown) {
    const std::uint16_t arch = system().nativeArchitecture();
    EXPECT_TRUE(arch == ProcessorArch::Intel || arch == ProcessorArch::Amd64 ||
                arch == ProcessorArch::Ia64)
        << arch;
}

TEST_F(SystemInfoContract, TheUserHasAName) {
    EXPECT_FALSE(system().userName().valueOr("").empty());
}

TEST_F(SystemInfoContract, TheFoldersExistAsWindowsGivesThem) {
    const std::string windows = system().windowsFolder().valueOr("");
    const std::string sys = system().systemFolder().valueOr("");
    const std::string temp = system().tempFolder().valueOr("");
    // More than 3 characters rules out a bare drive root such as "C:\".
    ASSERT_GT(windows.size(), 3u);
    ASSERT_GT(sys.size(), 3u);
    ASSERT_GT(temp.size(), 3u);
    EXPECT_NE(windows.back(), '\\');
    EXPECT_NE(sys.back(), '\\');
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(startsWithText(sys, windows + "\\")) << sys;
    EXPECT_TRUE(files().directoryExists(windows));
    EXPECT_TRUE(files().directoryExists(sys));
    EXPECT_TRUE(files().directoryExists(temp));
    EXPECT_TRUE(files().directoryExists(excludeTrailingBackslash(temp)));
}

TEST_F(SystemInfoContract, EnvironmentVariablesAreReadByNameWithoutCase) {
    const Result<std::string> windir = system().environmentVariable("windir");
    ASSERT_TRUE(windir.ok()) << windir.error();
    EXPECT_TRUE(samePath(*windir, system().windowsFolder().valueOr(""))) << *windir;
    // The lookup ignores case, so "WinDir" must give the same text as "windir".
    EXPECT_EQ(system().environmentVariable("WinDir").valueOr(""), *windir);
    const Result<std::string> unset = system().environmentVariable("VQ_CONTRACT_NEVER_SET");
    ASSERT_FALSE(unset.ok());
    EXPECT_EQ(unset.error(), WinError::EnvVarNotFound);
}

TEST_F(SystemInfoContract, TimesAndDatesAreFormatted) {
    // Minute 7 and second 9 must appear padded as "07" and "09". The hour 13 is not checked, so a
    // 12-hour or a 24-hour clock both pass, and the year may show as four or two digits.
    const DateTime when{2009, 3, 24, 13, 7, 9, 0};
    const std::string time = system().formatTime(when).valueOr("");
    const std::string date = system().formatDate(when).valueOr("");
    EXPECT_NE(time.find("07"), std::string::npos) << time;
    EXPECT_NE(time.find("09"), std::string::npos) << time;
    EXPECT_NE(date.find("24"), std::string::npos) << date;
    EXPECT_TRUE(date.find("2009") != std::string::npos || date.find("09") != std::string::npos)
        << date;
}

} // namespace
} // namespace vq::contract
