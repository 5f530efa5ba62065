// An offline installation as C: and the rescue run's own folder as another
// drive, each a real folder tree made per test; and the profiles found on C:.

#include "platform/offline/mounted_files.h"
#include "platform/offline/profile_folders.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vq {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary tree. base/c is mounted as drive C and base/state as drive s,
// so one MountedFiles serves two host folders, and the host side shows which folder a Windows path
// reached.
class MountedFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vq-mounted-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and returns null on failure. The ASSERT stops SetUp
        // before any folder is built under a path that was never made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        fs::create_directories(base_ / "c");
        fs::create_directories(base_ / "state");
        files_.mount('C', (base_ / "c").string());
        // The state drive is mounted under a lower-case letter, yet the tests reach it as "S:" and
        // "s:", so drive letters match without case.
        files_.mount('s', (base_ / "state").string());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }
    void put(const std::string& relative, const std::string& text) {
        const fs::path p = base_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string onDisk(const std::string& relative) {
        std::ifstream in(base_ / relative, std::ios::binary);
        if (!in) return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path base_;
    MountedFiles files_;
};

TEST_F(MountedFilesTest, EachPathGoesToItsDrive) {
    put("c/Windows/evil.exe", "MZ evil");
    ASSERT_TRUE(files_.writeFileAtomic("S:\\files.dat", "db"));
    EXPECT_EQ(onDisk("state/files.dat"), "db");
    // Every part of a C: path matches without case. A path with no drive letter resolves against
    // the current directory, C:\.
    EXPECT_EQ(files_.readAll("c:\\windows\\EVIL.exe"), std::string("MZ evil"));
    EXPECT_EQ(files_.readAll("\\Windows\\evil.exe"), std::string("MZ evil"));
    // A path spelt for the state drive only looks in the state folder, which has no Windows tree,
    // so the same relative path is not found there.
    EXPECT_EQ(files_.readAll("S:\\Windows\\evil.exe").error(), WinError::PathNotFound);
    EXPECT_EQ(files_.readAll("D:\\x.txt").error(), WinError::PathNotFound);
    // Unmounted letters and UNC shares are not found either: no path reaches beyond the two
    // mounted folders.
    EXPECT_EQ(files_.readAll("\\\\server\\share\\x.txt").error(), WinError::PathNotFound);
    // Only C: is listed, even though the state drive answers driveType as Fixed.
    EXPECT_EQ(files_.logicalDrives(), (std::vector<std::string>{"C:\\"}));
    EXPECT_EQ(files_.driveType("s:\\"), DriveType::Fixed);
    EXPECT_EQ(files_.driveType("E:\\"), DriveType::NoRootDir);
    EXPECT_EQ(files_.currentDirectory(), std::string("C:\\"));
}

TEST_F(MountedFilesTest, CopiesCrossDrivesAndRenamesDoNot) {
    put("c/Temp/evil.exe", "MZ evil");
    ASSERT_TRUE(files_.createDirectory("S:\\Quarantine"));
    // Copies may cross drives. The state drive is a folder of its own, so the copy lands under
    // base/state.
    ASSERT_TRUE(files_.copyFile("C:\\temp\\evil.exe", "S:\\Quarantine\\1.bin", true));
    EXPECT_EQ(onDisk("state/Quarantine/1.bin"), "MZ evil");
    // A move between drives fails with NotSameDevice and creates nothing at the destination. A
    // move within one drive succeeds.
    EXPECT_EQ(files_.moveFile("S:\\Quarantine\\1.bin", "C:\\Temp\\back.exe", false).error(),
              WinError::NotSameDevice);
    EXPECT_EQ(onDisk("c/Temp/back.exe"), "<none>");
    ASSERT_TRUE(files_.moveFile("S:\\Quarantine\\1.bin", "S:\\Quarantine\\2.bin", false));
    EXPECT_EQ(onDisk("state/Quarantine/2.bin"), "MZ evil");
}

TEST_F(MountedFilesTest, ProfilesAreFoldersWithAUserHive) {
    put("c/Users/bob/NTUSER.DAT", "regf");
    put("c/Users/Alice/ntuser.dat", "regf");
    put("c/Users/Public/NTUSER.DAT", "regf");
    put("c/Users/Default/NTUSER.DAT", "regf");
    put("c/Users/nohive/Desktop/a.txt", "x");
    put("c/Documents and Settings/olduser/NTUSER.DAT", "regf");
    // This NTUSER.DAT is a folder and "linked" is a link to bob's folder. Neither is listed, nor
    // are Public, Default or the folder without a hive.
    fs::create_directories(base_ / "c/Users/dirhive/NTUSER.DAT");
    fs::create_directory_symlink(base_ / "c/Users/bob", base_ / "c/Users/linked");

    auto profiles = files_.hostPath("C:\\Users");
    ASSERT_TRUE(profiles);
    auto found = ListProfileFolders(files_);
    ASSERT_TRUE(found);
    std::vector<std::string> lines;
    for (const ProfileFolder& p : *found)
        lines.push_back(p.name + "|" + p.folder + "|" + p.hive);
    // The listing covers both C:\Users and C:\Documents and Settings. Each hive keeps its stored
    // spelling, as Alice's "ntuser.dat" shows, and the result comes in this order.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Alice|C:\\Users\\Alice|C:\\Users\\Alice\\ntuser.dat",
                         "bob|C:\\Users\\bob|C:\\Users\\bob\\NTUSER.DAT",
                         "olduser|C:\\Documents and Settings\\olduser|"
                         "C:\\Documents and Settings\\olduser\\NTUSER.DAT",
                     }));
    // The name matches without case, so "BOB" finds bob, and an excluded folder such as Public is
    // FileNotFound.
    EXPECT_EQ(FindProfileFolder(files_, "BOB")->folder, "C:\\Users\\bob");
    EXPECT_EQ(FindProfileFolder(files_, "Public").error(), WinError::FileNotFound);
    // hostPath maps a path in any case onto the host file under its stored spelling.
    EXPECT_EQ(files_.hostPath("c:\\users\\alice\\NTUSER.DAT"),
              (base_ / "c/Users/Alice/ntuser.dat").string());
}

TEST_F(MountedFilesTest, NoProfileFolderIsNoProfile) {
    // With no profile folder on C: the listing still succeeds, with no entries.
    auto found = ListProfileFolders(files_);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

} // namespace
} // namespace vq
