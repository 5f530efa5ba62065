// What every Shell implementation shares: the special folders, shortcuts
// that are no shortcuts, icons of files with and without them.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

// Checks what every Shell implementation must share: the CSIDL special folders are drive paths
// that match systemInfo and exist on disk, files that are no shell links report why they have no
// target, and icons come only from files that hold them.
class ShellContract : public ContractTest {
  protected:
    Shell& shell() { return machine().shell(); }
};

TEST_F(ShellContract, SpecialFoldersAreKnown) {
    for (int csidl : {Csidl::AppData, Csidl::LocalAppData, Csidl::ProgramFiles, Csidl::Startup,
                      Csidl::Programs, Csidl::StartMenu, Csidl::Personal, Csidl::DesktopDirectory,
                      Csidl::CommonAppData, Csidl::CommonStartup, Csidl::CommonPrograms,
                      Csidl::Windows, Csidl::System, Csidl::Fonts}) {
        const std::string path = shell().specialFolder(csidl).valueOr("");
        EXPECT_FALSE(path.empty()) << "CSIDL " << csidl;
        if (path.size() > 3) {
            EXPECT_NE(path.back(), '\\') << path;
        }
        EXPECT_EQ(path.find(':'), 1u) << path;
    }
}

TEST_F(ShellContract, SpecialFoldersAgreeWithTheSystem) {
    SystemInfo& system = machine().systemInfo();
    // The two fallbacks differ, "?" against empty text, so a lookup that fails on both sides never
    // counts as agreement.
    EXPECT_TRUE(sameText(shell().specialFolder(Csidl::Windows).valueOr("?"),
                         system.windowsFolder().valueOr("")));
    EXPECT_TRUE(sameText(shell().specialFolder(Csidl::System).valueOr("?"),
                         system.systemFolder().valueOr("")));
    for (int csidl :
         {Csidl::AppData, Csidl::ProgramFiles, Csidl::Windows, Csidl::System, Csidl::Personal})
        EXPECT_TRUE(files().directoryExists(shell().specialFolder(csidl).valueOr(""))) << csidl;
}

TEST_F(ShellContract, FilesThatAreNoShortcutsHaveNoTarget) {
    EXPECT_EQ(shell().shortcutTarget(at("missing.lnk")).error(), WinError::FileNotFound);
    ASSERT_TRUE(files().writeFile(at("fake.lnk"), "this is not a shell link"));
    EXPECT_EQ(shell().shortcutTarget(at("fake.lnk")).error(), WinError::BadFormat);
}

TEST_F(ShellContract, IconsComeFromProgramFilesOnly) {
    if (!backend().readsIcons()) GTEST_SKIP() << backend().name() << " reads no icons";
    const std::uint32_t none = WinError::ResourceTypeNotFound;
    EXPECT_EQ(shell().extractIcon(at("missing.exe"), 0).error(), WinError::FileNotFound);
    ASSERT_TRUE(files().writeFile(at("text.txt"), "plain text"));
    EXPECT_EQ(shell().extractIcon(at("text.txt"), 0).error(), none);
    const std::string library = machine().systemInfo().systemFolder().value() + "\\shell32.dll";
    auto icon = shell().extractIcon(library, 0);
    ASSERT_TRUE(icon) << library;
    EXPECT_NE(*icon, 0u);
    // The handle from extractIcon must be released with destroyIcon once it has been checked.
    EXPECT_TRUE(shell().destroyIcon(*icon));
    // An index past the library's icons gives the same error as a file that holds none.
    EXPECT_EQ(shell().extractIcon(library, 9999).error(), none);
    ASSERT_TRUE(files().writeFile(at("pretend.exe"), "not a program"));
    // The .exe name alone is not enough: a file without program content gives the same error as
    // the text file.
    EXPECT_EQ(shell().extractIcon(at("pretend.exe"), 0).error(), none);
}

} // namespace
} // namespace vq::contract
