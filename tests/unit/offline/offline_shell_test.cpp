// The special folders of an offline installation: Explorer's keys of the
// scanned user and of all users, expanded with that user's environment, and
// checked against the installation's files.

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_registry.h"
#include "platform/offline/offline_shell.h"
#include "platform/offline/offline_system_info.h"
#include "result_printer.h"
#include "shell_link_bytes.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// Explorer's per-user key, whose values the fixture writes as expandable strings so that
// %USERPROFILE% resolves against the scanned profile.
const char* const UserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// Explorer's already-expanded per-user copy. Cookies is written only here, yet the Cookies case
// still resolves to C:\Users\bob\Cookies, so this key is consulted when the first one lacks a
// name.
const char* const ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The all-users key, read under LocalMachine. Its path spells SOFTWARE in capitals while the
// per-user keys spell Software.
const char* const CommonShellFolders =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Shares one registry, one fake drive and one profile (bob at C:\Users\bob) between the
// OfflineShell and the OfflineSystemInfo it uses for expansion.
class OfflineShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The ProgramFiles case expects exactly this value. No CommonFilesDir is written, yet
        // CommonProgramFiles is expected as its Common Files subfolder.
        ASSERT_TRUE(registry_.writeString(RootKey::LocalMachine,
                                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                          "ProgramFilesDir", "C:\\Program Files"));
        expandable(RootKey::CurrentUser, UserShellFolders, "Desktop", "%USERPROFILE%\\Desktop");
        // Moved elsewhere, stored with a trailing backslash.
        expandable(RootKey::CurrentUser, UserShellFolders, "Personal", "C:\\Data\\Docs\\");
        expandable(RootKey::CurrentUser, UserShellFolders, "AppData",
                   "%USERPROFILE%\\AppData\\Roaming");
        // Only Explorer's expanded copy has it.
        ASSERT_TRUE(registry_.writeString(RootKey::CurrentUser, ShellFolders, "Cookies",
                                          "C:\\Users\\bob\\Cookies"));
        // %ProgramData% is stored nowhere in this registry, yet the CommonStartup case expects
        // C:\ProgramData\Start Up, so the variable comes from the system info's computed defaults.
        expandable(RootKey::LocalMachine, CommonShellFolders, "Common Startup",
                   "%ProgramData%\\Start Up");
        // Only these folders are created, and specialFolder checks the drive, so Favorites,
        // Recent, History and the common documents stay missing. C:\Windows, C:\ProgramData, the
        // profile and AppData\Roaming are expected too, but they appear only as parents of listed
        // folders.
        for (const char* folder : {
                 "C:\\Users\\bob\\Desktop",
                 "C:\\Data\\Docs",
                 "C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Windows\\Start "
                 "Menu\\Programs\\Startup",
                 "C:\\Users\\bob\\AppData\\Local",
                 "C:\\Users\\bob\\Cookies",
                 "C:\\ProgramData\\Start Up",
                 "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                 "C:\\Users\\Public\\Desktop",
                 "C:\\Windows\\system32",
                 "C:\\Windows\\Fonts",
                 "C:\\Program Files\\Common Files",
             })
            files_.addDirectory(folder);
    }
    // Writes the value typed ExpandString, unlike Cookies and ProgramFilesDir, which are written
    // as plain strings.
    void expandable(RootKey root, const char* key, const char* name, const std::string& value) {
        ASSERT_TRUE(registry_.writeString(root, key, name, value, ValueType::ExpandString));
    }

    FakeRegistry registry_;
    FakeClock clock_;
    // Declared after clock_, which it takes, so the clock is constructed first.
    FakeFiles files_{clock_};
    // Members are constructed in declaration order, so registry_ exists before info_ and shell_
    // take it. This profile is what %USERPROFILE% and the Profile case resolve to.
    OfflineSystemInfo info_{registry_, OfflineProfile{"bob", "C:\\Users\\bob"}};
    // Constructed last because it holds the registry, the drive and info_.
    OfflineShell shell_{registry_, files_, info_};
};

TEST_F(OfflineShellTest, SpecialFoldersOfTheUserAndOfAllUsers) {
    const std::pair<int, const char*> cases[] = {
        {Csidl::Desktop, "C:\\Users\\bob\\Desktop"},
        {Csidl::DesktopDirectory, "C:\\Users\\bob\\Desktop"},
        {Csidl::Personal, "C:\\Data\\Docs"},
        {Csidl::AppData, "C:\\Users\\bob\\AppData\\Roaming"},
        // Missing from the keys: the Vista layout.
        {Csidl::Startup,
         "C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
        {Csidl::LocalAppData, "C:\\Users\\bob\\AppData\\Local"},
        {Csidl::Cookies, "C:\\Users\\bob\\Cookies"},
        {Csidl::Fonts, "C:\\Windows\\Fonts"},
        {Csidl::CommonStartup, "C:\\ProgramData\\Start Up"},
        {Csidl::CommonPrograms, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
        {Csidl::CommonAppData, "C:\\ProgramData"},
        {Csidl::CommonDesktopDirectory, "C:\\Users\\Public\\Desktop"},
        {Csidl::Windows, "C:\\Windows"},
        {Csidl::System, "C:\\Windows\\system32"},
        {Csidl::ProgramFiles, "C:\\Program Files"},
        {Csidl::CommonProgramFiles, "C:\\Program Files\\Common Files"},
        {Csidl::Profile, "C:\\Users\\bob"},
    };
    for (const auto& [csidl, expected] : cases) {
        // Tags any failure with the CSIDL number being checked.
        SCOPED_TRACE(csidl);
        EXPECT_EQ(shell_.specialFolder(csidl), std::string(expected));
    }
}

// An unknown id such as 0x7777 fails with the same FileNotFound as a folder that is absent from
// the drive.
TEST_F(OfflineShellTest, MissingFoldersAndUnknownIds) {
    // Favorites, Recent and the common documents are not on the drive.
    for (int csidl :
         {Csidl::Favorites, Csidl::Recent, Csidl::CommonDocuments, Csidl::History, 0x7777}) {
        SCOPED_TRACE(csidl);
        EXPECT_EQ(shell_.specialFolder(csidl).error(), WinError::FileNotFound);
    }
    // The drive is checked on every call rather than cached: once the folder is added, the next
    // Favorites lookup succeeds.
    files_.addDirectory("C:\\Users\\bob\\Favorites");
    EXPECT_EQ(shell_.specialFolder(Csidl::Favorites), std::string("C:\\Users\\bob\\Favorites"));
    // A path that is a file is no folder.
    files_.addFile("C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Windows\\Recent", "x");
    // Recent is expected under the roaming AppData's Microsoft\Windows folder; an ordinary file at
    // that path still fails.
    EXPECT_EQ(shell_.specialFolder(Csidl::Recent).error(), WinError::FileNotFound);
}

TEST_F(OfflineShellTest, ShortcutsAreReadFromTheirFiles) {
    using namespace vq::test;
    const std::string desktop = "C:\\Users\\bob\\Desktop\\";
    files_.addFile(desktop + "tool.lnk", shellLink({0, "", localLinkInfo("C:\\Tools\\", "tool.exe"),
                                                    "", "", "", "-q", "", ""}));
    // Named through variables: the user's environment puts them in.
    files_.addFile(desktop + "Editor.lnk",
                   shellLink({LinkBits::ExpString, "", localLinkInfo("D:\\Old\\", "regedit.exe"),
                              "", "", "", "", "", environmentBlock("%windir%\\regedit.exe")}));
    // A file that is not a shell link fails with BadFormat.
    files_.addFile(desktop + "fake.lnk", "MZ");
    // A directory named like a link fails with AccessDenied instead.
    files_.addDirectory(desktop + "folder.lnk");
    // Asked for in capitals, the lowercase tool.lnk is still found.
    auto tool = shell_.shortcutTarget(desktop + "TOOL.LNK");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->path, "C:\\Tools\\tool.exe");
    EXPECT_EQ(tool->arguments, "-q");
    auto editor = shell_.shortcutTarget(desktop + "Editor.lnk");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->path, "C:\\Windows\\regedit.exe");
    EXPECT_EQ(shell_.shortcutTarget(desktop + "fake.lnk").error(), WinError::BadFormat);
    EXPECT_EQ(shell_.shortcutTarget(desktop + "folder.lnk").error(), WinError::AccessDenied);
    EXPECT_EQ(shell_.shortcutTarget(desktop + "gone.lnk").error(), WinError::FileNotFound);
}

// Offline the shell runs nothing and hands out no icons, so handles such as 0 and 0x1000 are
// refused as invalid.
TEST_F(OfflineShellTest, NothingRunsAndNoIcons) {
    EXPECT_EQ(shell_.execute("open", "C:\\Windows\\notepad.exe", "", "", true).error(),
              WinError::InvalidFunction);
    EXPECT_EQ(shell_.extractIcon("C:\\Windows\\notepad.exe", 0).error(), WinError::InvalidFunction);
    EXPECT_EQ(shell_.systemIcon(SystemIcon::Warning).error(), WinError::InvalidFunction);
    EXPECT_EQ(shell_.destroyIcon(0).error(), WinError::InvalidIconHandle);
    EXPECT_EQ(shell_.destroyIcon(0x1000).error(), WinError::InvalidIconHandle);
}

} // namespace
} // namespace vq
