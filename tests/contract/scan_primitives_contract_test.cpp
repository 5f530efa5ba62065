// The scan's file primitives and special folders read the same on every
// machine: MD5 of whole, empty, locked and shared files, the presence test,
// the "<>" search, and the folders behind the folder macros.

#include "contract/contract_test.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/folder_macros.h"
#include "engine/special_folders.h"
#include "engine/wildcard_search.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vq::contract {
namespace {

// Checks that the engine's scan helpers give the same answers on every backend. It covers
// FileMd5Hex over readable, empty, locked, folder and missing paths, FilePresent and the two size
// lookups, FindWildcardFiles with its "<>" pattern, and the special-folder rows behind
// ScanFolders. Inputs are written under at() and read back through files(). Folder results are
// compared with what machine().shell() and systemInfo() report.
class ScanPrimitivesContract : public ContractTest {};

// Fills size bytes with (i*7+3)%251, so every byte stays below 251 and the content is fixed for a
// given size: byte 0 is 3, byte 1 is 10, byte 36 is 255%251 = 4.
std::string patternBytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + 3) % 251);
    return data;
}

// Splits a ';'-separated search result into its items and sorts them, so the comparison does not
// depend on the order in which paths came back.
std::vector<std::string> pathsOf(const std::string& list) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < delimiterCount(list, ';'); ++i)
        paths.push_back(delimitedItem(list, i, ';'));
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(ScanPrimitivesContract, Md5OfWholeFilesAndOfFilesThatCannotBeRead) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    ASSERT_TRUE(files().writeFile(at("abc.txt"), "abc"));
    ASSERT_TRUE(files().writeFile(at("empty.txt"), ""));
    ASSERT_TRUE(files().writeFile(at("big.bin"), patternBytes(3 * 1048576 + 17)));
    ASSERT_TRUE(files().writeFile(at("locked.txt"), "abc"));
    ASSERT_TRUE(files().writeFile(at("shared.txt"), "abc"));
    ASSERT_TRUE(files().createDirectory(at("folder")));
    // The second argument decides whether reads stay allowed: shared.txt, locked with true, must
    // hash like abc.txt, while locked.txt, locked with false, must give no digest.
    ASSERT_TRUE(backend().lockFile(at("locked.txt"), false));
    ASSERT_TRUE(backend().lockFile(at("shared.txt"), true));
    struct Case {
        std::string name;
        const char* md5;
    };
    const Case cases[] = {
        {"abc.txt", "900150983cd24fb0d6963f7d28e17f72"},
        {"big.bin", "4071dc4cc95a3657d1f18862d97456ea"},
        {"shared.txt", "900150983cd24fb0d6963f7d28e17f72"},
        {"empty.txt", "d41d8cd98f00b204e9800998ecf8427e"},
        {"locked.txt", ""},
        {"folder", ""},
        {"missing.txt", ""},
    };
    // Cases with an empty digest (the locked file, the folder and the missing path) expect
    // FileMd5Hex to return empty text.
    for (const Case& c : cases)
        EXPECT_EQ(FileMd5Hex(files(), at(c.name)), c.md5) << c.name << " on " << backend().name();
    // The loop uses only EXPECT, so once both locks were taken these unlocks run even when a
    // digest is wrong.
    backend().unlockFile(at("locked.txt"));
    backend().unlockFile(at("shared.txt"));
}

TEST_F(ScanPrimitivesContract, PresenceOfFilesNotFolders) {
    ASSERT_TRUE(files().writeFile(at("a.exe"), "12345"));
    ASSERT_TRUE(files().writeFile(at("empty.exe"), ""));
    ASSERT_TRUE(files().createDirectory(at("dir.exe")));
    EXPECT_TRUE(FilePresent(files(), at("a.exe")));
    EXPECT_TRUE(FilePresent(files(), asciiUpperCase(at("a.exe"))));
    EXPECT_TRUE(FilePresent(files(), at("empty.exe")));
    EXPECT_FALSE(FilePresent(files(), at("dir.exe")));
    EXPECT_FALSE(FilePresent(files(), at("missing.exe")));
    // A path that ends in a separator names a folder, whatever precedes it.
    for (const std::string& path : {at("a.exe") + "\\", at("a.exe /"), at("dir.exe") + "\\"})
        EXPECT_FALSE(FilePresent(files(), path)) << path << " on " << backend().name();
    // An empty text names no file and no folder.
    EXPECT_FALSE(FilePresent(files(), ""));
    EXPECT_FALSE(files().directoryExists(""));
    // FileSizeOf gives an unsigned size, while FileSizeByFind is signed and returns -1 for a path
    // that is not found.
    EXPECT_EQ(FileSizeOf(files(), at("a.exe")), 5u);
    EXPECT_EQ(FileSizeByFind(files(), at("a.exe")), 5);
    EXPECT_EQ(FileSizeByFind(files(), at("missing.exe")), -1);
}

TEST_F(ScanPrimitivesContract, WildcardSearchPassesOverFolders) {
    // The folder sorts first: it must not hide the files behind it.
    ASSERT_TRUE(files().createDirectory(at("a-folder.exe")));
    ASSERT_TRUE(files().writeFile(at("b-one.exe"), "1"));
    ASSERT_TRUE(files().writeFile(at("c-two.exe"), "2"));
    ASSERT_TRUE(files().writeFile(at("d-two.dll"), "3"));
    Clock& clock = machine().clock();
    const std::vector<std::string> exes = {at("b-one.exe"), at("c-two.exe")};
    // a-folder.exe also fits "<>.exe" but must be passed over, and d-two.dll is left out by its
    // extension, leaving the two exe files.
    EXPECT_EQ(pathsOf(FindWildcardFiles(files(), clock, at("<>.exe"))), exes);
    const std::vector<std::string> twos = {at("c-two.exe"), at("d-two.dll")};
    EXPECT_EQ(pathsOf(FindWildcardFiles(files(), clock, at("<>-two.*"))), twos);
    EXPECT_EQ(FindWildcardFiles(files(), clock, at("none<>")), "");
    EXPECT_EQ(FindWildcardFiles(files(), clock, at("missing\\<>.exe")), "");
}

TEST_F(ScanPrimitivesContract, SpecialFoldersBehindTheMacros) {
    MachineFolderLookups lookups(machine());
    FolderOverrides none;
    for (std::size_t row = 0; row < SpecialFolderCount; ++row) {
        const std::string folder = ResolveSpecialFolder(lookups, none, row);
        const std::string_view name = SpecialFolderTable[row].name;
        ASSERT_FALSE(folder.empty()) << name << " on " << backend().name();
        EXPECT_EQ(folder.find(':'), 1u) << name << ": " << folder;
        // Row 19 must be a bare drive of two characters with the colon second, which exists as a
        // folder once a backslash is added; every other row must not end in a separator.
        if (row == 19) {
            EXPECT_EQ(folder.size(), 2u) << folder;
            EXPECT_TRUE(files().directoryExists(folder + "\\")) << folder;
        } else {
            EXPECT_NE(folder.back(), '\\') << name << ": " << folder;
        }
    }
    SystemInfo& system = machine().systemInfo();
    const std::string temp = system.tempFolder().valueOr("?");
    const std::string user = system.userName().valueOr("?");
    // The temp folder from systemInfo keeps a trailing backslash while row 0 has none, so row 0
    // plus one separator must equal it.
    EXPECT_EQ(ResolveSpecialFolder(lookups, none, 0) + "\\", temp);
    EXPECT_EQ(ResolveSpecialFolder(lookups, none, 19),
              system.windowsFolder().valueOr("?").substr(0, 2));
    EXPECT_EQ(ResolveSpecialFolder(lookups, none, 3), ResolveSpecialFolder(lookups, none, 18));
    for (std::size_t row : {0u, 3u, 12u, 17u})
        EXPECT_TRUE(files().directoryExists(ResolveSpecialFolder(lookups, none, row))) << row;

    const std::string programFiles = ProgramFilesFolder(lookups);
    EXPECT_TRUE(
        sameText(programFiles, machine().shell().specialFolder(Csidl::ProgramFiles).valueOr("?")))
        << programFiles;
    ScanFolders folders(lookups, none);
    EXPECT_EQ(folders.expand("%%user%%"), user);
    // Since temp ends in a backslash, %%wt%% must expand to temp without it, which is row 0: with
    // row 0 C:\T and user U the text becomes C:\T\U.tmp. %%User%% shows macro names match in any
    // case.
    EXPECT_EQ(folders.expand("%%wt%%\\%%User%%.tmp"), temp + user + ".tmp");
    EXPECT_TRUE(sameText(folders.expand("%%df%%"),
                         machine().shell().specialFolder(Csidl::DesktopDirectory).valueOr("?")));
}

} // namespace
} // namespace vq::contract
