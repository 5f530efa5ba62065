// What every Shell implementation shares: the special folders, shortcuts
// that are no shortcuts, icons of files with and without them.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class ShellContract : public ContractTest {
  protected:
    Shell& shell() { return machine().shell(); }
};

TEST_F(ShellContract, SpecialFoldersAreKnown) {
    for (int csidl : {Csidl::AppData, Csidl::LocalAppData, Csidl::ProgramFiles, Csidl::Startup,
                      Csidl::Programs, Csidl::StartMenu, Csidl::Personal, Csidl::DesktopDirectory,
                      Csidl::CommonAppData, Csidl::CommonStartup, Csidl::CommonPrograms,
                      Csidl::Windows, Csidl::System, Csidl::Fonts}) {
        const std::string path = shell().specialFolder(csidl);
        EXPECT_FALSE(path.empty()) << "CSIDL " << csidl;
        if (path.size() > 3) {
            EXPECT_NE(path.back(), '\\') << path;
        }
        EXPECT_EQ(path.find(':'), 1u) << path;
    }
}

TEST_F(ShellContract, SpecialFoldersAgreeWithTheSystem) {
    SystemInfo& system = machine().systemInfo();
    EXPECT_TRUE(sameText(shell().specialFolder(Csidl::Windows), system.windowsFolder()));
    EXPECT_TRUE(sameText(shell().specialFolder(Csidl::System), system.systemFolder()));
    for (int csidl :
         {Csidl::AppData, Csidl::ProgramFiles, Csidl::Windows, Csidl::System, Csidl::Personal})
        EXPECT_TRUE(files().directoryExists(shell().specialFolder(csidl)))
            << shell().specialFolder(csidl);
}

TEST_F(ShellContract, FilesThatAreNoShortcutsHaveNoTarget) {
    EXPECT_FALSE(shell().shortcutTarget(at("missing.lnk")).has_value());
    ASSERT_TRUE(files().writeFile(at("fake.lnk"), "this is not a shell link"));
    EXPECT_FALSE(shell().shortcutTarget(at("fake.lnk")).has_value());
}

TEST_F(ShellContract, IconsComeFromProgramFilesOnly) {
    EXPECT_EQ(shell().extractIcon(at("missing.exe"), 0), 0u);
    ASSERT_TRUE(files().writeFile(at("text.txt"), "plain text"));
    EXPECT_EQ(shell().extractIcon(at("text.txt"), 0), 0u);
    const std::string library = machine().systemInfo().systemFolder() + "\\shell32.dll";
    IconHandle icon = shell().extractIcon(library, 0);
    EXPECT_NE(icon, 0u) << library;
    shell().destroyIcon(icon);
    EXPECT_EQ(shell().extractIcon(library, 9999), 0u);
    ASSERT_TRUE(files().writeFile(at("pretend.exe"), "not a program"));
    EXPECT_EQ(shell().extractIcon(at("pretend.exe"), 0), 0u);
}

} // namespace
} // namespace vq::contract
