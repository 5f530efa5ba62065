// The load/run/device lines of the INI files and their rewrite.

#include "system/ini_autostarts.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// This is where the fake machine's file holds System.ini. The calls receive only "System.ini" and
// resolve it through the Windows folder reported by systemInfo, which these tests expect to be
// C:\WINDOWS.
const std::string SystemIni = "C:\\WINDOWS\\System.ini";

// The sample mixes CRLF and bare LF endings, leading and trailing blanks, upper case, a commented
// ";Run=" line and a last line with no ending, so listing and rewriting meet each of these cases.
const std::string SampleIni = "; for 16-bit app support\r\n"
                              "[drivers]\r\n"
                              "wave=mmdrv.dll\r\n"
                              "  DEVICE=C:\\X\\Vxd.386  \r\n"
                              "[windows]\r\n"
                              ";Run=old.exe\r\n"
                              "load=\r\n"
                              "Runner=keep.exe\n"
                              "device=second\r\n"
                              "tail without line end=1";

} // namespace

// Matching is on the start of the key, so "Runner=" counts while "wave=" and "tail without line
// end=1" do not. Lines come out trimmed and lower-cased, and the flag is false only for the
// commented ";run=" line.
TEST(IniAutostarts, ListsLoadRunAndDeviceLinesTrimmedAndLowerCased) {
    const std::vector<IniAutostart> expected = {
        {"device=c:\\x\\vxd.386", true}, {";run=old.exe", false}, {"load=", true},
        {"runner=keep.exe", true},       {"device=second", true},
    };
    EXPECT_EQ(iniAutostarts(SampleIni), expected);
    EXPECT_TRUE(iniAutostarts("").empty());
    EXPECT_TRUE(iniAutostarts("[boot]\r\nshell=explorer.exe\r\n").empty());
}

// oldLine is compared with each line in its trimmed, lower-cased form, and a matching line is
// replaced whole by newLine while its own line ending stays. In the first case, "
// DEVICE=C:\X\Vxd.386  \r\n" becomes ";device=c:\x\vxd.386\r\n" and all other lines are
// byte-for-byte unchanged.
TEST(IniAutostarts, RewriteReplacesEveryMatchingLineAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string text;
        std::string oldLine;
        std::string newLine;
        std::string expected;
    };
    const Case cases[] = {
        {"comment out a line with blanks and mixed case", SampleIni, "device=c:\\x\\vxd.386",
         ";device=c:\\x\\vxd.386",
         "; for 16-bit app support\r\n[drivers]\r\nwave=mmdrv.dll\r\n;device=c:\\x\\vxd.386\r\n"
         "[windows]\r\n;Run=old.exe\r\nload=\r\nRunner=keep.exe\ndevice=second\r\n"
         "tail without line end=1"},
        {"uncomment", SampleIni, ";run=old.exe", "run=old.exe",
         "; for 16-bit app support\r\n[drivers]\r\nwave=mmdrv.dll\r\n  DEVICE=C:\\X\\Vxd.386  \r\n"
         "[windows]\r\nrun=old.exe\r\nload=\r\nRunner=keep.exe\ndevice=second\r\n"
         "tail without line end=1"},
        {"every match", "run=a\r\nRUN=A\r\nrun=b\r\n", "run=a", ";run=a",
         ";run=a\r\n;run=a\r\nrun=b\r\n"},
        {"a bare LF line and a last line without end", "x\nRun=a", "run=a", ";run=a", "x\n;run=a"},
        {"no match", "load=x\r\n", "load=y", ";load=y", "load=x\r\n"},
        {"empty", "", "load=y", ";load=y", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteIniLine(c.text, c.oldLine, c.newLine), c.expected) << c.name;
}

// This is a round trip on the fake file system: the read lists the five sample lines, then
// ChangeLine comments out "load=" in place in the stored file.
TEST(IniAutostarts, ChangeLineRewritesTheFileInTheWindowsFolder) {
    FakeMachine machine;
    machine.files().addFile(SystemIni, SampleIni);
    std::vector<IniAutostart> lines;
    ASSERT_EQ(readIniAutostarts(machine.files(), machine.systemInfo(), "System.ini", lines),
              IniResult::Done);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(ChangeLine(machine.files(), machine.systemInfo(), "System.ini", "load=", ";load="),
              IniResult::Done);
    EXPECT_EQ(machine.files().contents(SystemIni),
              "; for 16-bit app support\r\n[drivers]\r\nwave=mmdrv.dll\r\n  DEVICE=C:\\X\\Vxd.386  "
              "\r\n[windows]\r\n;Run=old.exe\r\n;load=\r\nRunner=keep.exe\ndevice=second\r\n"
              "tail without line end=1");
    // A file that is not there has no lines; one that cannot be opened fails
    // with its error.
    std::uint32_t error = 1;
    // error starts at 1, so the test sees readIniAutostarts set it to 0. A missing Win.ini counts
    // as Done with no lines.
    EXPECT_EQ(readIniAutostarts(machine.files(), machine.systemInfo(), "Win.ini", lines, &error),
              IniResult::Done);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(error, 0u);
    // A sharing violation on open makes the read Unreadable. It empties the lines left by the
    // previous call and reports the Windows error code through error.
    machine.files().failOn(FileOp::Open, SystemIni, {.error = WinError::SharingViolation});
    EXPECT_EQ(readIniAutostarts(machine.files(), machine.systemInfo(), "System.ini", lines, &error),
              IniResult::Unreadable);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(error, WinError::SharingViolation);
}

// Failing either the write or the rename returns WriteFailed. The file must still hold SampleIni
// and the path list must equal the one taken before, so no extra file stays behind.
TEST(IniAutostarts, AFailedWriteLeavesTheFileWholeAndNoStrayFile) {
    FakeMachine machine;
    machine.files().addFile(SystemIni, SampleIni);
    const std::vector<std::string> before = machine.files().allPaths();
    for (FileOp op : {FileOp::Write, FileOp::Rename}) {
        machine.files().failOn(op, SystemIni);
        EXPECT_EQ(
            ChangeLine(machine.files(), machine.systemInfo(), "System.ini", "load=", ";load="),
            IniResult::WriteFailed);
        // Clearing the faults here lets the next loop pass fail only its own operation.
        machine.files().clearFaults();
        EXPECT_EQ(machine.files().contents(SystemIni), SampleIni);
        EXPECT_EQ(machine.files().allPaths(), before);
    }
}

// An empty Windows folder makes both the read and the change report NoWindowsFolder.
TEST(IniAutostarts, NoWindowsFolderIsReported) {
    FakeMachine machine;
    machine.systemInfo().setWindowsFolder("");
    std::vector<IniAutostart> lines;
    EXPECT_EQ(readIniAutostarts(machine.files(), machine.systemInfo(), "System.ini", lines),
              IniResult::NoWindowsFolder);
    EXPECT_EQ(ChangeLine(machine.files(), machine.systemInfo(), "System.ini", "a", ";a"),
              IniResult::NoWindowsFolder);
}
