// The files of a mounted Windows installation read from Linux: a real folder
// tree made per test stands for drive C:.

#include "platform/offline/offline_files.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vq {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each test runs against base/c as drive C, built fresh. It holds two files whose names differ
// only in case, which needs a case-sensitive host file system, and two links into base/outside, a
// folder beside the drive.
class OfflineFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vq-offline-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "c";
        fs::create_directories(root_);
        put("Windows/notepad.exe", "MZ notepad");
        put("Windows/Regedit.exe", "MZ regedit");
        put("Windows/Win.ini", "[windows]\r\n");
        put("Windows/System32/Drivers/ETC/hosts", "127.0.0.1 localhost");
        put("Users/Public/readme.txt", "lower");
        put("Users/Public/README.TXT", "upper");
        // Outside the drive: reachable only by following a link.
        fs::create_directories(base_ / "outside");
        std::ofstream(base_ / "outside" / "secret.txt", std::ios::binary) << "secret";
        fs::create_directory_symlink(base_ / "outside", root_ / "Windows" / "LinkDir");
        fs::create_symlink(base_ / "outside" / "secret.txt", root_ / "Windows" / "link.txt");
        // OfflineFiles takes the host folder that stands for C:\, and every Windows path below
        // resolves inside it.
        files_ = std::make_unique<OfflineFiles>(root_.string());
    }
    void TearDown() override {
        std::error_code ignored;
        // Some tests clear Win.ini's write bits. They are given back before the tree is removed,
        // and errors are ignored so that a test that deleted the file still tears down.
        fs::permissions(root_ / "Windows" / "Win.ini", fs::perms::owner_all, ignored);
        fs::remove_all(base_, ignored);
    }

    void put(const std::string& relative, const std::string& text) {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string onDisk(const std::string& relative) {
        std::ifstream in(root_ / relative, std::ios::binary);
        if (!in) return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The walk's status is dropped, so a failed search and an empty one both give no names. The
    // callback returns true to keep walking, and sorting makes the checks independent of listing
    // order.
    Names found(const std::string& pattern) {
        Names names;
        (void)files().findFiles(pattern, [&](const FoundFile& f) {
            names.push_back(f.name);
            return true;
        });
        std::sort(names.begin(), names.end());
        return names;
    }
    Names onDiskNames(const std::string& relative) {
        Names names;
        // onDiskNames reads the host folder directly, past OfflineFiles, so it shows every stored
        // name, temporary files included.
        for (const auto& e : fs::directory_iterator(root_ / relative))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    OfflineFiles& files() { return *files_; }

    fs::path base_;
    fs::path root_;
    std::unique_ptr<OfflineFiles> files_;
};

TEST_F(OfflineFilesTest, NamesAreFoundWithoutCase) {
    // Each path must give the same text through readAll and count as an existing file. "." and
    // ".." are resolved, and forward slashes and a path without a drive letter work too.
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"C:\\Windows\\System32\\Drivers\\ETC\\hosts", "127.0.0.1 localhost"},
        {"c:\\WINDOWS\\system32\\drivers\\etc\\HOSTS", "127.0.0.1 localhost"},
        {"C:/windows/SYSTEM32/drivers/Etc/Hosts", "127.0.0.1 localhost"},
        {"\\windows\\NOTEPAD.EXE", "MZ notepad"},
        {"windows\\regedit.EXE", "MZ regedit"},
        {"C:\\Windows\\.\\System32\\..\\notepad.exe", "MZ notepad"},
        // The tree may hold names that differ in case only: the one spelt alike wins.
        {"C:\\Users\\Public\\README.TXT", "upper"},
        {"C:\\Users\\Public\\readme.txt", "lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files().readAll(c.path), std::string(c.text));
        EXPECT_TRUE(files().fileExists(c.path));
    }
    EXPECT_TRUE(files().directoryExists("c:\\windows\\SYSTEM32"));
    EXPECT_TRUE(files().directoryExists("C:\\"));
    // notepad.exe holds "MZ notepad", which is 10 bytes.
    EXPECT_EQ(files().fileSize("C:\\WINDOWS\\notepad.exe"), 10u);
    // A folder reports Directory alone and a plain writable file Normal alone.
    EXPECT_EQ(files().attributes("c:\\windows"), FileAttr::Directory);
    EXPECT_EQ(files().attributes("c:\\windows\\win.ini"), FileAttr::Normal);
}

TEST_F(OfflineFilesTest, NamesBeyondAsciiAreSpeltInTheProgramsCodePage) {
    // Linux stores UTF-8; the program spells names in code page 1252.
    put("Users/Public/Caf\xc3\xa9/r\xc3\xa9sum\xc3\xa9.txt", "cv");
    // The file comment's letter outside code page 1252, stored as UTF-8.
    put("Users/Public/\xe5\x80\xa4.txt", "beyond");
    // The query spells É in 1252 (\xc9) and is matched without case against the stored UTF-8 é, so
    // upper case finds lower case beyond ASCII too.
    EXPECT_EQ(files().readAll("C:\\Users\\Public\\CAF\xc9\\R\xc9SUM\xe9.TXT"), std::string("cv"));
    // Listings turn stored UTF-8 names back into 1252, so the two-byte é comes back as the single
    // byte \xe9.
    EXPECT_EQ(found("C:\\Users\\Public\\caf\xe9\\*"), (Names{".", "..", "r\xe9sum\xe9.txt"}));
    // A letter the code page lacks is '?', as Windows lists it: never a name to ask for.
    EXPECT_EQ(found("C:\\Users\\Public\\*.txt"), (Names{"?.txt", "README.TXT", "readme.txt"}));
    // Writes go the other way: the 1252 byte \xef is stored under its two-byte UTF-8 form.
    ASSERT_TRUE(files().writeFileAtomic("C:\\Users\\Public\\na\xefve.txt", "new"));
    EXPECT_EQ(onDisk("Users/Public/na\xc3\xafve.txt"), "new");
    // The literal is split because a hex escape takes every hex digit that follows it, so
    // "\xfcber" would read \xfcbe as one escape.
    ASSERT_TRUE(files().moveFile("C:\\Users\\Public\\na\xefve.txt",
                                 "C:\\Users\\Public\\\xfc"
                                 "ber.txt",
                                 false));
    EXPECT_EQ(onDisk("Users/Public/\xc3\xbc"
                     "ber.txt"),
              "new");
}

TEST_F(OfflineFilesTest, ReadsInChunks) {
    auto reader = files().openRead("c:\\windows\\notepad.exe");
    ASSERT_TRUE(reader);
    // The size is known before any read. Each read returns the bytes it copied: 4, 4, then the 2
    // left of 10, then 0 at the end.
    EXPECT_EQ((*reader)->size(), 10u);
    char buffer[4] = {};
    EXPECT_EQ((*reader)->read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "MZ n");
    EXPECT_EQ((*reader)->read(buffer, 4), 4u);
    EXPECT_EQ((*reader)->read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ad");
    EXPECT_EQ((*reader)->read(buffer, 4), 0u);
    // A folder is no file to read.
    EXPECT_EQ(files().readAll("C:\\Windows").error(), WinError::AccessDenied);
}

TEST_F(OfflineFilesTest, TimesAreTheFileSystemsAsFileTimes) {
    // 2020-01-01 00:00:00 UTC.
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 500}};
    // utimensat takes the access time first, then the write time, here 500 ns later.
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "Windows" / "Win.ini").c_str(), times, 0), 0);
    auto i = files().info("C:\\WINDOWS\\WIN.INI");
    ASSERT_TRUE(i);
    // A file time counts 100 ns steps since 1601: 1577836800 s × 10^7 + 116444736000000000 =
    // 132223104000000000. The extra 500 ns add 5 steps to lastWrite.
    EXPECT_EQ(i->lastAccess, 132223104000000000ull);
    EXPECT_EQ(i->lastWrite, 132223104000000005ull);
    // Win.ini holds "[windows]\r\n", which is 11 bytes.
    EXPECT_EQ(i->size, 11u);
    // Only a creation time other than zero is required.
    EXPECT_NE(i->created, 0u);
}

TEST_F(OfflineFilesTest, ListingsGiveStoredNamesAndMatchLikeWindows) {
    // "*.EXE" matches without case, but names come back as stored.
    EXPECT_EQ(found("C:\\WINDOWS\\*.EXE"), (Names{"Regedit.exe", "notepad.exe"}));
    // Below a folder the listing includes "." and "..", and the two links appear as entries like
    // any file.
    EXPECT_EQ(found("c:\\windows\\*"), (Names{".", "..", "LinkDir", "Regedit.exe", "System32",
                                              "Win.ini", "link.txt", "notepad.exe"}));
    // A drive root has no "." and "..".
    EXPECT_EQ(found("C:\\*"), (Names{"Users", "Windows"}));
    EXPECT_EQ(found("C:\\windows\\note???.exe"), (Names{"notepad.exe"}));
    // A pattern without wildcards finds that one entry and gives its stored spelling.
    EXPECT_EQ(found("C:\\windows\\system32"), (Names{"System32"}));

    // Unlike findFiles, listFiles leaves out "." and "..": System32 lists only Drivers.
    auto listed = files().listFiles("c:\\windows\\system32\\*");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "Drivers");
    EXPECT_EQ((*listed)[0].attributes, FileAttr::Directory);

    Status walked = files().findFiles("C:\\Windows\\*.dll", [](const FoundFile&) { return true; });
    // A pattern that matches nothing fails with FileNotFound rather than giving an empty success.
    EXPECT_EQ(walked.error(), WinError::FileNotFound);
    // A '|' in the pattern makes it InvalidName.
    walked = files().findFiles("C:\\Windows\\a|b*", [](const FoundFile&) { return true; });
    EXPECT_EQ(walked.error(), WinError::InvalidName);
}

TEST_F(OfflineFilesTest, AFolderIsListedOnceUntilTheListingsAreReset) {
    EXPECT_EQ(found("C:\\Users\\Public\\*.log"), Names{});
    put("Users/Public/late.log", "x");
    // Written behind the scan's back: the kept listing does not know it.
    EXPECT_EQ(found("C:\\Users\\Public\\*.log"), Names{});
    // fileExists uses the same kept listing, so it misses the late file until resetListings.
    EXPECT_FALSE(files().fileExists("C:\\Users\\Public\\late.log"));
    files().resetListings();
    EXPECT_EQ(found("C:\\Users\\Public\\*.log"), (Names{"late.log"}));
    EXPECT_TRUE(files().fileExists("C:\\Users\\Public\\LATE.LOG"));
    // Its own writes show at once.
    ASSERT_TRUE(files().writeFile("C:\\Users\\Public\\own.log", "y"));
    // The program's own write joins the kept listing without a reset.
    EXPECT_EQ(found("C:\\Users\\Public\\*.log"), (Names{"late.log", "own.log"}));
}

TEST_F(OfflineFilesTest, LinksAreNeitherReadNorWalked) {
    // The link's own entry can be looked up and reports ReparsePoint. It is no folder, though, so
    // directoryExists, reads, info and searches through it all find no path.
    auto dirLink = files().info("C:\\Windows\\linkdir");
    ASSERT_TRUE(dirLink);
    EXPECT_EQ(dirLink->attributes, FileAttr::ReparsePoint);
    EXPECT_FALSE(files().directoryExists("C:\\Windows\\LinkDir"));
    EXPECT_EQ(files().readAll("C:\\Windows\\LinkDir\\secret.txt").error(), WinError::PathNotFound);
    EXPECT_EQ(files().info("C:\\Windows\\LinkDir\\secret.txt").error(), WinError::PathNotFound);
    Status walked =
        files().findFiles("C:\\Windows\\LinkDir\\*", [](const FoundFile&) { return true; });
    EXPECT_EQ(walked.error(), WinError::PathNotFound);

    auto fileLink = files().info("C:\\Windows\\LINK.TXT");
    ASSERT_TRUE(fileLink);
    EXPECT_EQ(fileLink->attributes, FileAttr::ReparsePoint);
    // Reading a file link is AccessDenied, and the target's bytes are never returned.
    EXPECT_EQ(files().readAll("C:\\Windows\\link.txt").error(), WinError::AccessDenied);
    // Writing through the link does not reach its target either.
    EXPECT_EQ(files().writeFile("C:\\Windows\\link.txt", "x").error(), WinError::AccessDenied);
    // The crash-safe write is refused the same way. It does not replace the link with a new file
    // either.
    EXPECT_EQ(files().writeFileAtomic("C:\\Windows\\link.txt", "x").error(),
              WinError::AccessDenied);
    // The target outside the drive still holds its text after every refused write.
    std::ifstream secret(base_ / "outside" / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
}

TEST_F(OfflineFilesTest, PathsOutsideTheDriveAreRefused) {
    const struct {
        const char* path;
        std::uint32_t error;
    } cases[] = {
        {"C:\\..\\outside\\secret.txt", WinError::AccessDenied},
        {"C:\\Windows\\..\\..\\outside\\secret.txt", WinError::AccessDenied},
        {"..\\outside\\secret.txt", WinError::AccessDenied},
        {"D:\\Windows\\notepad.exe", WinError::PathNotFound},
        {"\\\\server\\share\\secret.txt", WinError::PathNotFound},
        {"C:\\Windows\\a|b.txt", WinError::InvalidName},
        {"C:\\Missing.txt", WinError::FileNotFound},
        {"C:\\NoFolder\\file.txt", WinError::PathNotFound},
        {"C:\\Windows\\notepad.exe\\file.txt", WinError::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files().readAll(c.path).error(), c.error);
        EXPECT_EQ(files().info(c.path).error(), c.error);
    }
    EXPECT_EQ(files().writeFileAtomic("C:\\..\\outside\\secret.txt", "x").error(),
              WinError::AccessDenied);
    // Writes and deletes that climb out of the drive are refused as reads are.
    EXPECT_EQ(files().deleteFile("C:\\..\\outside\\secret.txt").error(), WinError::AccessDenied);
    // Searching a folder that does not exist is PathNotFound, not FileNotFound.
    Status walked = files().findFiles("C:\\NoFolder\\*", [](const FoundFile&) { return true; });
    EXPECT_EQ(walked.error(), WinError::PathNotFound);
    std::ifstream secret(base_ / "outside" / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
}

TEST_F(OfflineFilesTest, CrashSafeWriteReplacesTheStoredFile) {
    // The request spells the name in upper case, and the write replaces the stored "Win.ini"
    // instead of adding a second file.
    ASSERT_TRUE(files().writeFileAtomic("c:\\windows\\WIN.INI", "[new]\r\n"));
    EXPECT_EQ(onDisk("Windows/Win.ini"), "[new]\r\n");
    // No second spelling and no temporary file are left beside it.
    EXPECT_EQ(onDiskNames("Windows"),
              (Names{"LinkDir", "Regedit.exe", "System32", "Win.ini", "link.txt", "notepad.exe"}));
    // A new file keeps the spelling it was asked for and reads back in any case.
    ASSERT_TRUE(files().writeFileAtomic("C:\\Windows\\New.ini", "fresh"));
    EXPECT_EQ(files().readAll("c:\\windows\\new.ini"), std::string("fresh"));

    // The write does not create a missing parent folder.
    EXPECT_EQ(files().writeFileAtomic("C:\\NoFolder\\a.ini", "x").error(), WinError::PathNotFound);
    EXPECT_FALSE(fs::exists(root_ / "NoFolder"));

    // A read-only file stays as it was.
    fs::permissions(root_ / "Windows" / "Win.ini", fs::perms::owner_read | fs::perms::group_read);
    // With only the read bits left for owner and group, attributes reports ReadOnly. The write and
    // the delete are then refused and the file keeps its bytes.
    EXPECT_EQ(files().attributes("C:\\Windows\\Win.ini"), FileAttr::ReadOnly);
    EXPECT_EQ(files().writeFileAtomic("C:\\Windows\\Win.ini", "x").error(), WinError::AccessDenied);
    EXPECT_EQ(files().deleteFile("C:\\Windows\\Win.ini").error(), WinError::AccessDenied);
    EXPECT_EQ(onDisk("Windows/Win.ini"), "[new]\r\n");
}

TEST_F(OfflineFilesTest, DeletesRenamesAndFolders) {
    // A delete in any spelling removes the stored file.
    ASSERT_TRUE(files().deleteFile("C:\\WINDOWS\\REGEDIT.EXE"));
    EXPECT_FALSE(fs::exists(root_ / "Windows" / "Regedit.exe"));
    // A second delete of the same file is FileNotFound.
    EXPECT_EQ(files().deleteFile("C:\\Windows\\Regedit.exe").error(), WinError::FileNotFound);
    // A folder cannot be removed as a file.
    EXPECT_EQ(files().deleteFile("C:\\Windows\\System32").error(), WinError::AccessDenied);

    // A rename that changes only the case.
    ASSERT_TRUE(files().moveFile("c:\\windows\\notepad.exe", "C:\\Windows\\NotePad.exe", false));
    // After the case-only rename, only the new spelling is listed.
    EXPECT_EQ(found("C:\\Windows\\*.exe"), (Names{"NotePad.exe"}));
    // The old spelling still resolves. "win.ini" matches the stored "Win.ini" without case, so the
    // move is refused as AlreadyExists.
    EXPECT_EQ(files().moveFile("C:\\Windows\\notepad.exe", "C:\\Windows\\win.ini", false).error(),
              WinError::AlreadyExists);
    // A move to another folder carries the bytes and leaves nothing under either old name.
    ASSERT_TRUE(files().moveFile("C:\\Windows\\notepad.exe", "C:\\Users\\moved.exe", false));
    EXPECT_EQ(onDisk("Users/moved.exe"), "MZ notepad");
    EXPECT_FALSE(files().fileExists("C:\\Windows\\NotePad.exe"));

    ASSERT_TRUE(files().createDirectory("C:\\Users\\Quarantine"));
    EXPECT_TRUE(files().directoryExists("c:\\users\\quarantine"));
    // A folder name that differs only in case counts as already there.
    EXPECT_EQ(files().createDirectory("C:\\USERS\\quarantine").error(), WinError::AlreadyExists);
    // removeDirectory refuses a folder that still has entries.
    EXPECT_EQ(files().removeDirectory("C:\\Users").error(), WinError::DirNotEmpty);
    ASSERT_TRUE(files().removeDirectory("C:\\Users\\QUARANTINE"));
    EXPECT_FALSE(fs::exists(root_ / "Users" / "Quarantine"));
}

TEST_F(OfflineFilesTest, StreamsWriteInPlaceAndCopiesAreWhole) {
    {
        // ReadWrite opens an existing file without emptying it. Writing "W" at offset 1 of
        // "[windows]\r\n" and truncating there leaves "[W". The block closes the stream before the
        // disk is checked.
        auto stream = files().openStream("c:\\windows\\WIN.INI", OpenMode::ReadWrite);
        ASSERT_TRUE(stream);
        ASSERT_TRUE((*stream)->seek(1));
        ASSERT_TRUE((*stream)->write("W"));
        ASSERT_TRUE((*stream)->truncate());
    }
    EXPECT_EQ(onDisk("Windows/Win.ini"), "[W");
    {
        auto stream = files().openStream("C:\\Windows\\new.log", OpenMode::Append);
        ASSERT_TRUE(stream);
        ASSERT_TRUE((*stream)->write("one"));
    }
    {
        // Append opens at the end, so the reopened stream starts at 3, the length of "one".
        auto stream = files().openStream("C:\\Windows\\new.log", OpenMode::Append);
        ASSERT_TRUE(stream);
        EXPECT_EQ((*stream)->position(), 3u);
        ASSERT_TRUE((*stream)->write("two"));
    }
    EXPECT_EQ(onDisk("Windows/new.log"), "onetwo");
    // ReadWrite does not create a missing file, and a link cannot be opened for writing.
    EXPECT_EQ(files().openStream("C:\\Windows\\none.ini", OpenMode::ReadWrite).error(),
              WinError::FileNotFound);
    EXPECT_EQ(files().openStream("C:\\Windows\\link.txt", OpenMode::ReadWrite).error(),
              WinError::AccessDenied);

    // With true, a copy refuses a target that exists under any case ("COPY.exe" against
    // "copy.exe") and leaves it unchanged. With false, it overwrites the target.
    ASSERT_TRUE(files().copyFile("C:\\Windows\\NOTEPAD.exe", "C:\\Users\\copy.exe", true));
    EXPECT_EQ(onDisk("Users/copy.exe"), "MZ notepad");
    EXPECT_EQ(files().copyFile("C:\\Windows\\regedit.exe", "C:\\Users\\COPY.exe", true).error(),
              WinError::FileExists);
    EXPECT_EQ(onDisk("Users/copy.exe"), "MZ notepad");
    ASSERT_TRUE(files().copyFile("C:\\Windows\\regedit.exe", "C:\\Users\\COPY.exe", false));
    EXPECT_EQ(onDisk("Users/copy.exe"), "MZ regedit");
}

// A copy takes its source's time; a file copied onto itself (another
// spelling of its name) is refused and keeps its bytes.
TEST_F(OfflineFilesTest, CopiesKeepTheTimeAndNeverEmptyTheirSource) {
    const fs::path source = root_ / "Windows" / "notepad.exe";
    // A fixed write time is set on the source, so the check below can tell whether the copy kept
    // it rather than taking the current time.
    const auto old =
        fs::file_time_type(fs::file_time_type::duration(0)) + std::chrono::hours(400000);
    fs::last_write_time(source, old);
    ASSERT_TRUE(files().copyFile("C:\\Windows\\notepad.exe", "C:\\Users\\kept.exe", true));
    EXPECT_EQ(fs::last_write_time(root_ / "Users" / "kept.exe"), old);

    // Source and target are one file spelt in another case. The copy is refused with
    // SharingViolation and the source keeps its 10 bytes.
    EXPECT_EQ(
        files().copyFile("C:\\Windows\\notepad.exe", "c:\\windows\\NOTEPAD.EXE", false).error(),
        WinError::SharingViolation);
    EXPECT_EQ(onDisk("Windows/notepad.exe"), "MZ notepad");
}

// "notepad.exe\" names a folder that is not there, as Windows says; an
// empty path names nothing at all.
TEST_F(OfflineFilesTest, AFileNamedAsAFolderAndAnEmptyPathNameNothing) {
    // A trailing backslash after a file, a trailing " /" and an empty string each give
    // PathNotFound from both info and readFile.
    for (const char* path : {"C:\\Windows\\notepad.exe\\", "C:\\Windows\\notepad.exe /", ""}) {
        EXPECT_EQ(files().info(path).error(), WinError::PathNotFound) << '"' << path << '"';
        std::string data;
        EXPECT_EQ(files().readFile(path, data).error(), WinError::PathNotFound) << path;
    }
    // After a folder a trailing backslash is accepted.
    EXPECT_TRUE(files().directoryExists("C:\\Windows\\"));
    EXPECT_TRUE(files().fileExists("C:\\Windows\\notepad.exe"));
}

TEST_F(OfflineFilesTest, ReadOnlyIsTheOneAttributeKept) {
    const std::string file = "C:\\Windows\\Win.ini";
    // Hidden is dropped. ReadOnly clears the write bits of owner, group and others on the host.
    ASSERT_TRUE(files().setAttributes(file, FileAttr::ReadOnly | FileAttr::Hidden));
    EXPECT_EQ(fs::status(root_ / "Windows" / "Win.ini").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    EXPECT_EQ(files().deleteFile(file).error(), WinError::AccessDenied);
    // Normal restores write access, so the delete then succeeds. Setting attributes on the deleted
    // file is FileNotFound.
    ASSERT_TRUE(files().setAttributes(file, FileAttr::Normal));
    ASSERT_TRUE(files().deleteFile(file));
    EXPECT_EQ(files().setAttributes(file, FileAttr::Normal).error(), WinError::FileNotFound);
    // Nothing starts the installation to delete a file then.
    EXPECT_EQ(files().deleteOnReboot("C:\\Windows\\notepad.exe").error(),
              WinError::InvalidFunction);
    // The delete-on-reboot request leaves the file in place.
    EXPECT_TRUE(fs::exists(root_ / "Windows" / "notepad.exe"));
}

TEST_F(OfflineFilesTest, DriveCIsTheOnlyDrive) {
    // C: is the one drive. Any other letter is NoRootDir, and the current directory is the drive
    // root.
    EXPECT_EQ(files().logicalDrives(), (Names{"C:\\"}));
    EXPECT_EQ(files().driveType("c:\\"), DriveType::Fixed);
    EXPECT_EQ(files().driveType("D:\\"), DriveType::NoRootDir);
    EXPECT_EQ(files().currentDirectory(), std::string("C:\\"));
    // hostPath resolves without case to the stored host path. For a missing file it fails instead
    // of inventing a path.
    EXPECT_EQ(files().hostPath("c:\\WINDOWS\\win.INI"), (root_ / "Windows" / "Win.ini").string());
    EXPECT_EQ(files().hostPath("C:\\Windows\\none.ini").error(), WinError::FileNotFound);
}

} // namespace
} // namespace vq
