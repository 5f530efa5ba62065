// The guard on the fake machine: which files, folders and processes it
// protects and why, from what the machine says about them.

#include "engine/protected_objects.h"

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

using vq::test::Profile;
using vq::test::ProgramFolder;

// SetUp plants files whose version data and protection flags differ, plus three processes, so each
// test can read the guard's verdicts against them.
class ProtectedObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fake beside the genuine files: no version information.
        machine.files().addFile("C:\\WINDOWS\\system32\\kerne132.dll", "MZ fake");
        machine.files().addFile("C:\\WINDOWS\\svchost.exe", "MZ fake");
        // Microsoft's name outside the Windows folder protects nothing.
        machine.files().addFile("C:\\Tools\\msvcr.dll", "MZ tool");
        // setFileVersionValue sets a value of the file's version information, which the guard
        // reads to learn the company.
        machine.services().setFileVersionValue("C:\\Tools\\msvcr.dll", "CompanyName",
                                               "Microsoft Corporation");
        // Another letter case of the name still names Microsoft.
        machine.files().addFile("C:\\WINDOWS\\system32\\upper.dll", "MZ upper");
        machine.services().setFileVersionValue("C:\\WINDOWS\\system32\\upper.dll", "CompanyName",
                                               "MICROSOFT CORP.");
        // Listed by the file protection, though another company made it.
        machine.files().addFile("C:\\WINDOWS\\system32\\drivers\\vendor.sys", "MZ driver");
        machine.services().setFileVersionValue("C:\\WINDOWS\\system32\\drivers\\vendor.sys",
                                               "CompanyName", "Contoso Ltd.");
        // setSystemFileProtected marks the file as listed by system file protection. Inside the
        // Windows folder, that alone makes it a system file.
        machine.services().setSystemFileProtected("C:\\WINDOWS\\system32\\drivers\\vendor.sys",
                                                  true);
        // Listed outside the Windows folder: not a system file.
        machine.files().addFile("C:\\Tools\\listed.dll", "MZ listed");
        machine.services().setSystemFileProtected("C:\\Tools\\listed.dll", true);
        // Another company inside the Windows folder.
        machine.files().addFile("C:\\WINDOWS\\vendor.exe", "MZ vendor");
        machine.services().setFileVersionValue("C:\\WINDOWS\\vendor.exe", "CompanyName",
                                               "Contoso Ltd.");
        // A critical process running from a folder of its own, and one
        // that cannot be opened.
        machine.files().addFile("C:\\Agent\\guardian.exe", "MZ guardian");
        // A critical process makes its image a system file, wherever that image lies.
        FakeProcess critical;
        critical.path = "C:\\Agent\\guardian.exe";
        critical.critical = true;
        criticalPid = machine.processes().add(critical);
        machine.files().addFile("C:\\Agent\\sealed.exe", "MZ sealed");
        // A critical process that cannot be opened: its flag cannot be read, so neither the
        // process nor its file is protected.
        FakeProcess sealed;
        sealed.path = "C:\\Agent\\sealed.exe";
        sealed.critical = true;
        sealed.canOpen = false;
        sealedPid = machine.processes().add(sealed);
        machine.files().addFile("C:\\Agent\\plain.exe", "MZ plain");
        plainPid = machine.processes().add("C:\\Agent\\plain.exe");
    }

    FakeMachine machine;
    // The three pids stay 0 until SetUp stores the values that add() returns.
    std::uint32_t criticalPid = 0;
    std::uint32_t sealedPid = 0;
    std::uint32_t plainPid = 0;
};

// kernel32.dll and explorer.exe get their protection from the fake machine as it is built, not
// from SetUp. Across the cases, a file in the Windows folder is a system file when its company
// names the platform maker in any letter case, or when it is listed as protected. Outside that
// folder neither counts. Forward slashes and letter case do not change the answer. Anything under
// the program's folder is its own.
TEST_F(ProtectedObjectsTest, FilesAreProtectedByWhatTheMachineSaysOfThem) {
    ProtectedObjects guard(machine, ProgramFolder);
    const struct {
        const char* path;
        Protection expected;
    } cases[] = {
        {"C:\\WINDOWS\\system32\\kernel32.dll", Protection::SystemFile},
        {"c:/windows/SYSTEM32/Kernel32.DLL", Protection::SystemFile},
        {"C:\\WINDOWS\\explorer.exe", Protection::SystemFile},
        {"C:\\WINDOWS\\system32\\kerne132.dll", Protection::None},
        {"C:\\WINDOWS\\svchost.exe", Protection::None},
        {"C:\\Tools\\msvcr.dll", Protection::None},
        {"C:\\WINDOWS\\system32\\upper.dll", Protection::SystemFile},
        {"C:\\WINDOWS\\system32\\drivers\\vendor.sys", Protection::SystemFile},
        {"C:\\Tools\\listed.dll", Protection::None},
        {"C:\\WINDOWS\\vendor.exe", Protection::None},
        {"C:\\WINDOWS\\system32\\missing.dll", Protection::None},
        {"C:\\Agent\\guardian.exe", Protection::SystemFile},
        {"C:\\Agent\\sealed.exe", Protection::None},
        {"C:\\Agent\\plain.exe", Protection::None},
        {"C:\\Program Files\\Velqora Pro\\velqora.exe", Protection::OwnFile},
        {"C:\\Program Files\\Velqora Pro\\files.dat", Protection::OwnFile},
        {"", Protection::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guard.ofPath(c.path), c.expected) << c.path;
}

// Only the folders themselves are protected. Each subfolder case, such as system32\\evil or
// Program Files\\Evil, gets None.
TEST_F(ProtectedObjectsTest, EachKindOfSystemFolderIsProtectedButNotItsSubfolders) {
    ProtectedObjects guard(machine, ProgramFolder);
    const struct {
        std::string path;
        Protection expected;
    } cases[] = {
        // Drive roots, any drive, with or without the backslash.
        {"C:\\", Protection::SystemFolder},
        {"D:", Protection::SystemFolder},
        {"C:\\Evil", Protection::None},
        // The Windows folder and the system folder.
        {"C:\\WINDOWS", Protection::SystemFolder},
        {"c:\\windows\\", Protection::SystemFolder},
        {"C:\\WINDOWS\\system32", Protection::SystemFolder},
        {"C:\\WINDOWS\\system32\\evil", Protection::None},
        {"C:\\WINDOWS\\Sysnative", Protection::None},
        // Program Files and the common files.
        {"C:\\Program Files", Protection::SystemFolder},
        {"C:\\Program Files\\Common Files", Protection::SystemFolder},
        {"C:\\Program Files\\Evil", Protection::None},
        // The profiles folder and the user's profile.
        {"C:\\Documents and Settings", Protection::SystemFolder},
        {Profile, Protection::SystemFolder},
        {Profile + "\\Evil", Protection::None},
        // Special folders of the folder table.
        {Profile + "\\Application Data", Protection::SystemFolder},
        {Profile + "\\Start Menu\\Programs\\Startup", Protection::SystemFolder},
        {Profile + "\\Local Settings\\Temp", Protection::SystemFolder},
        {"C:\\Documents and Settings\\All Users\\Application Data", Protection::SystemFolder},
        {Profile + "\\Application Data\\Evil", Protection::None},
        // The program's own folder stays its own.
        {"C:\\Program Files\\Velqora Pro", Protection::OwnFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guard.ofPath(c.path), c.expected) << c.path;
}

// Each ProfileList value gives a different kind of path. ProfilesDirectory expands %SystemDrive%
// to D:, giving D:\\Users. AllUsersProfile is relative and joins under it as D:\\Users\\Shared.
// Public is already whole. A per-user key's ProfileImagePath expands to D:\\Users\\Ann.
TEST_F(ProtectedObjectsTest, ProfilesOfTheProfileListAreProtected) {
    const std::string list = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    machine.systemInfo().setEnvironmentVariable("SystemDrive", "D:");
    ASSERT_TRUE(machine.registry().writeString(RootKey::LocalMachine, list, "ProfilesDirectory",
                                               "%SystemDrive%\\Users", ValueType::ExpandString));
    ASSERT_TRUE(
        machine.registry().writeString(RootKey::LocalMachine, list, "AllUsersProfile", "Shared"));
    ASSERT_TRUE(
        machine.registry().writeString(RootKey::LocalMachine, list, "Public", "D:\\Users\\Public"));
    ASSERT_TRUE(machine.registry().writeString(RootKey::LocalMachine, list + "\\S-1-5-21-1-1003",
                                               "ProfileImagePath", "%SystemDrive%\\Users\\Ann",
                                               ValueType::ExpandString));
    // The guard is built only after every registry value is written.
    ProtectedObjects guard(machine, ProgramFolder);
    EXPECT_EQ(guard.ofPath("D:\\Users"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("D:\\Users\\Shared"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("D:\\Users\\Public"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("D:\\Users\\Ann"), Protection::SystemFolder);
    // As with other protected folders, a subfolder of a profile is not protected.
    EXPECT_EQ(guard.ofPath("D:\\Users\\Ann\\Downloads"), Protection::None);
}

TEST_F(ProtectedObjectsTest, BothSystemFolderViewsOfA32BitProgramOn64BitWindows) {
    // run32BitOn64Bit makes the machine show both system folder views, so system32, SysWOW64 and
    // Sysnative are all protected.
    machine.run32BitOn64Bit();
    machine.services().setFileVersionValue("C:\\WINDOWS\\SysWOW64\\kernel32.dll", "CompanyName",
                                           "Microsoft Corporation");
    ProtectedObjects guard(machine, ProgramFolder);
    EXPECT_EQ(guard.ofPath("C:\\WINDOWS\\system32"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("C:\\WINDOWS\\SysWOW64"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("C:\\WINDOWS\\Sysnative"), Protection::SystemFolder);
    EXPECT_EQ(guard.ofPath("C:\\WINDOWS\\SysWOW64\\kernel32.dll"), Protection::SystemFile);
}

// The company answer is kept per path, without letter case, for the life of one guard. The changed
// version value shows up only for a new guard.
TEST_F(ProtectedObjectsTest, TheVersionAnswerOfAPathIsKeptForTheRun) {
    ProtectedObjects guard(machine, ProgramFolder);
    ASSERT_EQ(guard.ofPath("C:\\WINDOWS\\vendor.exe"), Protection::None);
    machine.services().setFileVersionValue("C:\\WINDOWS\\vendor.exe", "CompanyName",
                                           "Microsoft Corporation");
    EXPECT_EQ(guard.ofPath("c:\\windows\\VENDOR.exe"), Protection::None);
    // The next run asks again.
    EXPECT_EQ(ProtectedObjects(machine, ProgramFolder).ofPath("C:\\WINDOWS\\vendor.exe"),
              Protection::SystemFile);
}

// The program's own process is OwnFile and a critical one is CriticalProcess.
TEST_F(ProtectedObjectsTest, CriticalProcessesAndTheProgramItselfAreNeverEnded) {
    ProtectedObjects guard(machine, ProgramFolder);
    EXPECT_EQ(guard.ofProcess(criticalPid), Protection::CriticalProcess);
    EXPECT_EQ(guard.ofProcess(machine.processes().currentProcessId()), Protection::OwnFile);
    EXPECT_EQ(guard.ofProcess(plainPid), Protection::None);
    // One that cannot be asked counts as not critical; it refuses to end anyway.
    EXPECT_EQ(guard.ofProcess(sealedPid), Protection::None);
    // A pid no process has is simply unprotected, not an error.
    EXPECT_EQ(guard.ofProcess(0x7FFFFFF0), Protection::None);
}

} // namespace
