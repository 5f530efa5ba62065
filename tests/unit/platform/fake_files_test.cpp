// The in-memory file system's own features: fault injection, locks, the
// crash-safe write under faults, Windows name matching, time stamps, drives.

#include "platform/fake/fake_files.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vq {
namespace {

using Names = std::vector<std::string>;

class FakeFilesTest : public ::testing::Test {
  protected:
    // Collects the names findFiles reports for a pattern, in the order it reports them. The lambda
    // returns true for every entry. The call's own result is discarded, so a failed search simply
    // gives an empty list.
    Names found(const std::string& pattern) {
        Names names;
        (void)files.findFiles(pattern, [&](const FoundFile& f) {
            names.push_back(f.name);
            return true;
        });
        return names;
    }
    std::string text(const std::string& path) { return files.contents(path).value_or("<none>"); }

    // The clock is declared before files, so it is already constructed when files is built from
    // it.
    FakeClock clock;
    FakeFiles files{clock};
};

TEST_F(FakeFilesTest, AddFileMakesTheFoldersAndKeepsTheGivenCase) {
    // The path is given with forward slashes and a lowercase drive. Lookups ignore case and
    // separator style, storedPath returns the spelling given at creation with the drive
    // uppercased, and every missing parent folder is created and listed in allPaths. A new file
    // carries only Archive.
    files.addFile("c:/Program Files/Tool/Tool.EXE", "MZ");
    EXPECT_TRUE(files.directoryExists("C:\\PROGRAM FILES\\tool"));
    EXPECT_EQ(files.storedPath("c:\\program files\\tool\\tool.exe"),
              "C:\\Program Files\\Tool\\Tool.EXE");
    EXPECT_EQ(files.allPaths(), (Names{"C:\\Program Files", "C:\\Program Files\\Tool",
                                       "C:\\Program Files\\Tool\\Tool.EXE"}));
    EXPECT_EQ(files.attributes("C:\\Program Files\\Tool\\Tool.EXE"),
              std::uint32_t{FileAttr::Archive});
}

TEST_F(FakeFilesTest, PathsFollowWindowsRules) {
    files.addFile("C:\\dir\\file.txt", "x");
    // The "." and ".." segments are resolved, doubled separators collapse, and trailing dots and
    // spaces on the last name are dropped.
    EXPECT_TRUE(files.fileExists("C:\\dir\\.\\sub\\..\\file.txt"));
    EXPECT_TRUE(files.fileExists("C:\\\\dir\\\\file.txt"));
    EXPECT_TRUE(files.fileExists("C:\\dir\\file.txt.")); // trailing dots dropped
    EXPECT_TRUE(files.fileExists("C:\\dir\\file.txt  "));
    // A forbidden character gives InvalidName. An unknown drive, or a file used as if it were a
    // folder, gives PathNotFound.
    EXPECT_EQ(files.info("C:\\dir\\fi<le.txt").error(), WinError::InvalidName);
    EXPECT_EQ(files.info("Q:\\dir\\file.txt").error(), WinError::PathNotFound);
    EXPECT_EQ(files.info("C:\\dir\\file.txt\\more").error(), WinError::PathNotFound);
}

TEST_F(FakeFilesTest, RelativePathsStartAtTheCurrentFolder) {
    files.addFile("C:\\Work\\Here\\a.txt", "a");
    // The trailing separator is stripped but the given case is kept. Relative names, ".." and a
    // root-relative "\Work" all resolve against this folder, and writes land there too.
    files.setCurrentDirectory("C:\\work\\here\\");
    EXPECT_EQ(files.currentDirectory(), "C:\\work\\here");
    EXPECT_EQ(text("a.txt"), "a");
    EXPECT_TRUE(files.fileExists("..\\Here\\a.txt"));
    EXPECT_TRUE(files.directoryExists("\\Work"));
    EXPECT_TRUE(files.writeFile("b.txt", "b"));
    EXPECT_EQ(text("C:\\Work\\Here\\b.txt"), "b");
}

TEST_F(FakeFilesTest, WritesTakeTheirTimeFromTheClock) {
    clock.setNow({2011, 2, 3, 4, 5, 6, 0});
    ASSERT_TRUE(files.writeFile("C:\\t.txt", "1"));
    const FileTime first = *files.lastWriteTime("C:\\t.txt");
    EXPECT_EQ(first, toFileTime({2011, 2, 3, 4, 5, 6, 0}));
    // advance takes milliseconds and a FILETIME counts 100 ns ticks, so 1500 ms moves the write
    // time on by 15,000,000.
    clock.advance(1500);
    ASSERT_TRUE(files.appendFile("C:\\t.txt", "2"));
    EXPECT_EQ(*files.lastWriteTime("C:\\t.txt"), first + 15000000);
    // A copy keeps the time of its source, a move keeps everything.
    clock.advance(60000);
    ASSERT_TRUE(files.copyFile("C:\\t.txt", "C:\\c.txt", true));
    EXPECT_EQ(*files.lastWriteTime("C:\\c.txt"), first + 15000000);
    ASSERT_TRUE(files.setAttributes("C:\\c.txt", FileAttr::Hidden));
    ASSERT_TRUE(files.moveFile("C:\\c.txt", "C:\\m.txt", false));
    EXPECT_EQ(*files.lastWriteTime("C:\\m.txt"), first + 15000000);
    EXPECT_EQ(files.attributes("C:\\m.txt"), FileAttr::Hidden);
}

TEST_F(FakeFilesTest, TheThreeTimesFollowCreatingReadingAndWriting) {
    // The first write fixes the creation time. The read 1000 ms later sets last access
    // (+10,000,000 ticks), and the append 1000 ms after that sets last write (+20,000,000). The
    // size counts both writes: 3 + 3 = 6.
    const FileTime created = clock.fileTimeNow();
    ASSERT_TRUE(files.writeFile("C:\\t.txt", "one"));
    clock.advance(1000);
    std::string data;
    ASSERT_TRUE(files.readFile("C:\\t.txt", data));
    clock.advance(1000);
    ASSERT_TRUE(files.appendFile("C:\\t.txt", "two"));
    auto info = files.info("C:\\t.txt");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->created, created);
    EXPECT_EQ(info->lastAccess, created + 10000000);
    EXPECT_EQ(info->lastWrite, created + 20000000);
    EXPECT_EQ(info->size, 6u);
    EXPECT_EQ(info->attributes, std::uint32_t{FileAttr::Archive});
    // A listing gives the same facts in one pass.
    auto listed = files.listFiles("C:\\*.txt");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const FoundFile& f = listed->front();
    EXPECT_EQ(f.name, "t.txt");
    EXPECT_EQ(f.created, info->created);
    EXPECT_EQ(f.lastAccess, info->lastAccess);
    EXPECT_EQ(f.lastWrite, info->lastWrite);
    EXPECT_EQ(f.size, 6u);
}

TEST_F(FakeFilesTest, AListingIsBoundedAndTellsNothingMatchingFromNoFolder) {
    for (int i = 0; i < 5; ++i) {
        // Appended, not "literal" + text: i686 -O3 misreads that as an overlapping copy.
        std::string name = "C:\\many\\f";
        name += std::to_string(i);
        name += ".txt";
        files.addFile(name, "x");
    }
    // The second argument caps the listing at 3 of the 5 files. A pattern that matches nothing in
    // an existing folder gives an empty list, while a missing folder is an error.
    auto some = files.listFiles("C:\\many\\*", 3);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), 3u);
    auto none = files.listFiles("C:\\many\\*.exe");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(files.listFiles("C:\\nofolder\\*").error(), WinError::PathNotFound);
}

TEST_F(FakeFilesTest, ATestCanSetTimesAndAttributesDirectly) {
    // The last two arguments set attributes and write time directly, bypassing the clock. Clearing
    // all attributes with 0 reads back as Normal.
    files.addFile("C:\\old.txt", "x", FileAttr::ReadOnly | FileAttr::System, 123456789);
    EXPECT_EQ(files.lastWriteTime("C:\\old.txt"), FileTime{123456789});
    EXPECT_EQ(files.attributes("C:\\old.txt"),
              std::uint32_t{FileAttr::ReadOnly | FileAttr::System});
    files.setLastWriteTime("C:\\old.txt", 42);
    EXPECT_EQ(files.lastWriteTime("C:\\old.txt"), FileTime{42});
    ASSERT_TRUE(files.setAttributes("C:\\old.txt", 0));
    EXPECT_EQ(files.attributes("C:\\old.txt"), std::uint32_t{FileAttr::Normal});
}

TEST_F(FakeFilesTest, OneShotFaultsFailOnceAndPermanentOnesStay) {
    files.addFile("C:\\f.txt", "data");
    // With no fault given, exactly one call fails, with AccessDenied, and the path match ignores
    // case.
    files.failOn(FileOp::Open, "c:\\F.TXT");
    std::string data;
    EXPECT_EQ(files.readFile("C:\\f.txt", data).error(), WinError::AccessDenied);
    EXPECT_TRUE(files.readFile("C:\\f.txt", data));

    // With the second FileFault field false, the fault stays in place until clearFaults.
    files.failOn(FileOp::Delete, "C:\\f.txt", FileFault{WinError::SharingViolation, false});
    EXPECT_EQ(files.deleteFile("C:\\f.txt").error(), WinError::SharingViolation);
    EXPECT_FALSE(files.deleteFile("C:\\f.txt"));
    files.clearFaults();
    EXPECT_TRUE(files.deleteFile("C:\\f.txt"));
}

TEST_F(FakeFilesTest, AStarFaultHitsEveryPath) {
    files.addFile("C:\\a.txt", "a");
    files.addFile("C:\\b.txt", "b");
    // "*" matches every path, and the permanent fault fails both moves. Code 0 comes back as
    // AccessDenied, as the second move shows.
    files.failOn(FileOp::Rename, "*", FileFault{0, false});
    EXPECT_FALSE(files.moveFile("C:\\a.txt", "C:\\c.txt", false));
    EXPECT_EQ(files.moveFile("C:\\b.txt", "C:\\c.txt", false).error(), WinError::AccessDenied);
}

TEST_F(FakeFilesTest, AReadFaultAfterSomeBytesLetsThemThrough) {
    files.addFile("C:\\big.bin", std::string(100, 'x'));
    // The third field lets 40 bytes through before failing. Reads of 30 and then 10 succeed, the
    // third read fails with ReadFault, and because the fault is one-shot the next read continues
    // from there.
    files.failOn(FileOp::Read, "C:\\big.bin", FileFault{0, true, 40});
    auto opened = files.openRead("C:\\big.bin");
    ASSERT_TRUE(opened);
    FileReader& reader = **opened;
    char buffer[30];
    EXPECT_EQ(reader.read(buffer, 30), std::size_t{30});
    EXPECT_EQ(reader.read(buffer, 30), std::size_t{10});
    EXPECT_EQ(reader.read(buffer, 30).error(), WinError::ReadFault);
    // One-shot: the next read goes on.
    EXPECT_EQ(reader.read(buffer, 30), std::size_t{30});

    files.failOn(FileOp::Read, "C:\\big.bin", FileFault{0, true, 40});
    std::string data;
    EXPECT_FALSE(files.readFile("C:\\big.bin", data));
    files.failOn(FileOp::Read, "C:\\big.bin", FileFault{0, true, 100});
    // Here the limit of 100 equals the file size, so the file ends before the fault can fire.
    EXPECT_TRUE(files.readFile("C:\\big.bin", data)); // the file ends first
}

TEST_F(FakeFilesTest, AWriteFaultLeavesAPartialFile) {
    // A nonzero code is returned unchanged. Four bytes reach the file before the fault fires, and
    // the retry succeeds because the fault is one-shot.
    files.failOn(FileOp::Write, "C:\\out.txt", FileFault{112 /* disk full */, true, 4});
    EXPECT_EQ(files.writeFile("C:\\out.txt", "0123456789").error(), 112u);
    EXPECT_EQ(text("C:\\out.txt"), "0123");
    EXPECT_TRUE(files.writeFile("C:\\out.txt", "0123456789"));
    EXPECT_EQ(text("C:\\out.txt"), "0123456789");
}

TEST_F(FakeFilesTest, ACopyWithAWriteFaultLeavesNoTarget) {
    // A copy whose write fails removes its partial target and leaves the source untouched.
    files.addFile("C:\\src.txt", "source");
    files.failOn(FileOp::Write, "C:\\dst.txt");
    EXPECT_FALSE(files.copyFile("C:\\src.txt", "C:\\dst.txt", false));
    EXPECT_FALSE(files.fileExists("C:\\dst.txt"));
    EXPECT_EQ(text("C:\\src.txt"), "source");
}

TEST_F(FakeFilesTest, CrashSafeWriteKeepsTheOldFileWholeUnderAWriteFault) {
    // Three bytes of the new content go out before the Write fault, which with code 0 reports
    // WriteFault. The target keeps its old content, and allPaths shows no leftover temporary file
    // after either the failed or the successful attempt.
    files.addFile("C:\\db\\files.dat", "old database");
    files.failOn(FileOp::Write, "C:\\db\\files.dat", FileFault{0, true, 3});
    EXPECT_EQ(files.writeFileAtomic("C:\\db\\files.dat", "new database").error(),
              WinError::WriteFault);
    EXPECT_EQ(text("C:\\db\\files.dat"), "old database");
    EXPECT_EQ(files.allPaths(), (Names{"C:\\db", "C:\\db\\files.dat"}));
    EXPECT_TRUE(files.writeFileAtomic("C:\\db\\files.dat", "new database"));
    EXPECT_EQ(text("C:\\db\\files.dat"), "new database");
    EXPECT_EQ(files.allPaths(), (Names{"C:\\db", "C:\\db\\files.dat"}));
}

TEST_F(FakeFilesTest, CrashSafeWriteKeepsTheOldFileWholeUnderARenameFault) {
    files.addFile("C:\\db\\files.dat", "old database");
    // A failure at the rename step reports its own code and likewise leaves the old file whole
    // with nothing extra beside it.
    files.failOn(FileOp::Rename, "C:\\db\\files.dat", FileFault{WinError::SharingViolation});
    EXPECT_EQ(files.writeFileAtomic("C:\\db\\files.dat", "new database").error(),
              WinError::SharingViolation);
    EXPECT_EQ(text("C:\\db\\files.dat"), "old database");
    EXPECT_EQ(files.allPaths(), (Names{"C:\\db", "C:\\db\\files.dat"}));
}

TEST_F(FakeFilesTest, CrashSafeWriteOfANewFileUnderAFaultLeavesNothing) {
    files.addDirectory("C:\\db");
    // For a file that did not exist before, a fault at the write step or at the open step leaves
    // nothing in the folder.
    files.failOn(FileOp::Write, "C:\\db\\new.dat");
    EXPECT_FALSE(files.writeFileAtomic("C:\\db\\new.dat", "x"));
    EXPECT_EQ(files.allPaths(), (Names{"C:\\db"}));
    files.failOn(FileOp::Open, "C:\\db\\new.dat");
    EXPECT_FALSE(files.writeFileAtomic("C:\\db\\new.dat", "x"));
    EXPECT_EQ(files.allPaths(), (Names{"C:\\db"}));
}

TEST_F(FakeFilesTest, CrashSafeWriteGivesTheReplacedFileNewAttributes) {
    files.addFile("C:\\h.ini", "old", FileAttr::Hidden);
    // Replacement takes the case of the name passed in and resets the attributes to Archive alone,
    // dropping Hidden.
    ASSERT_TRUE(files.writeFileAtomic("C:\\H.INI", "new"));
    EXPECT_EQ(files.attributes("C:\\h.ini"), FileAttr::Archive);
    EXPECT_EQ(files.storedPath("C:\\h.ini"), "C:\\H.INI");
}

TEST_F(FakeFilesTest, LockedFilesAllowReadingWhenTheLockSharesIt) {
    files.addFile("C:\\run.exe", "MZ");
    // A ShareRead lock, whose path also ignores case, still lets reads through. Writes, deletes,
    // moves and a read-write stream are all refused.
    ASSERT_TRUE(files.lock("C:\\RUN.EXE", LockMode::ShareRead));
    EXPECT_TRUE(files.isLocked("c:\\run.exe"));
    EXPECT_EQ(text("C:\\run.exe"), "MZ");
    std::string data;
    EXPECT_TRUE(files.readFile("C:\\run.exe", data));
    EXPECT_EQ(files.writeFile("C:\\run.exe", "x").error(), WinError::SharingViolation);
    EXPECT_FALSE(files.deleteFile("C:\\run.exe"));
    EXPECT_FALSE(files.moveFile("C:\\run.exe", "C:\\moved.exe", false));
    EXPECT_EQ(files.openStream("C:\\run.exe", OpenMode::ReadWrite).error(),
              WinError::SharingViolation);

    // NoSharing refuses reading too, including the reader behind a copy.
    ASSERT_TRUE(files.lock("C:\\run.exe", LockMode::NoSharing));
    EXPECT_EQ(files.readFile("C:\\run.exe", data).error(), WinError::SharingViolation);
    EXPECT_EQ(files.openRead("C:\\run.exe").error(), WinError::SharingViolation);
    EXPECT_FALSE(files.copyFile("C:\\run.exe", "C:\\copy.exe", false));

    files.unlock("C:\\run.exe");
    EXPECT_FALSE(files.isLocked("C:\\run.exe"));
    // Once unlocked the file can be deleted, and a missing file cannot be locked.
    EXPECT_TRUE(files.deleteFile("C:\\run.exe"));
    EXPECT_FALSE(files.lock("C:\\run.exe"));
}

TEST_F(FakeFilesTest, AFolderHoldingALockedFileCannotMove) {
    files.addFile("C:\\dir\\locked.txt", "x");
    ASSERT_TRUE(files.lock("C:\\dir\\locked.txt"));
    // Moving a folder is refused with AccessDenied while any file inside it is locked.
    EXPECT_EQ(files.moveFile("C:\\dir", "C:\\moved", false).error(), WinError::AccessDenied);
}

TEST_F(FakeFilesTest, AStreamWriteFaultStopsPartWay) {
    auto opened = files.openStream("C:\\s.bin", OpenMode::CreateWrite);
    ASSERT_TRUE(opened);
    auto& stream = *opened;
    // The fault is armed after the stream is open and lets 6 bytes through. "abcd" passes, then
    // "efgh" writes only "ef" before failing.
    files.failOn(FileOp::Write, "C:\\s.bin", FileFault{0, true, 6});
    EXPECT_TRUE(stream->write("abcd"));
    EXPECT_EQ(stream->write("efgh").error(), WinError::WriteFault);
    EXPECT_EQ(text("C:\\s.bin"), "abcdef");
    // Seeking past the end and writing fills the gap with zeros.
    ASSERT_TRUE(stream->seek(8));
    EXPECT_TRUE(stream->write("Z"));
    EXPECT_EQ(text("C:\\s.bin"), std::string("abcdef\0\0Z", 9));
}

TEST_F(FakeFilesTest, FindFilesMatchesAsWindowsDoes) {
    for (const char* name : {"a.txt", "file.txt", "file1.txt", "noext", "x.tar.gz", "README"})
        files.addFile(std::string("C:\\m\\") + name, "");
    auto sorted = [&](const std::string& pattern) {
        Names n = found("C:\\m\\" + pattern);
        std::sort(n.begin(), n.end());
        return n;
    };
    // "*." matches names with no extension, plus "." and "..".
    EXPECT_EQ(sorted("*."), (Names{".", "..", "README", "noext"}));
    EXPECT_EQ(sorted("file?.txt"),
              (Names{"file.txt", "file1.txt"})); // "?" may match nothing at the dot
    EXPECT_EQ(sorted("*.gz"), (Names{"x.tar.gz"}));
    EXPECT_EQ(sorted("*.tar"), Names{});
    EXPECT_EQ(sorted("noext.*"), (Names{"noext"}));
    EXPECT_EQ(sorted("no???"), (Names{"noext"}));
    EXPECT_EQ(sorted("."), (Names{"."}));
    // The root has no "." and "..", and entries come in name order.
    files.addFile("C:\\b.txt", "");
    EXPECT_EQ(found("C:\\*"), (Names{"b.txt", "m"}));
    // A name with no wildcard matches just that entry.
    EXPECT_EQ(found("C:\\m"), (Names{"m"}));
    // A pattern that ends in a separator is refused.
    EXPECT_FALSE(files.findFiles("C:\\m\\", [](const FoundFile&) { return true; }));
}

TEST_F(FakeFilesTest, DrivesHaveTypesAndMayNotBeReady) {
    // Drive names may be lowercase or lack the separator, and logicalDrives lists them as "X:\" in
    // letter order. The third argument false marks the drive not ready, so lookups there give
    // NotReady.
    files.addDrive("d:", DriveType::CdRom, false);
    files.addDrive("E:\\", DriveType::Removable);
    EXPECT_EQ(files.logicalDrives(), (Names{"C:\\", "D:\\", "E:\\"}));
    EXPECT_EQ(files.driveType("C:\\"), DriveType::Fixed);
    EXPECT_EQ(files.driveType("d:\\"), DriveType::CdRom);
    EXPECT_EQ(files.driveType("E:"), DriveType::Removable);
    // A drive never added reports NoRootDir. Removing a drive takes its files with it.
    EXPECT_EQ(files.driveType("F:\\"), DriveType::NoRootDir);
    EXPECT_EQ(files.info("D:\\").error(), WinError::NotReady);
    EXPECT_TRUE(files.writeFile("E:\\x.txt", "x"));
    files.removeDrive("E");
    EXPECT_FALSE(files.fileExists("E:\\x.txt"));
}

TEST_F(FakeFilesTest, CrossDriveMovesCarryFilesButNotFolders) {
    files.addDrive("D:\\", DriveType::Fixed);
    files.addFile("C:\\f.txt", "f");
    files.addDirectory("C:\\dir");
    // A file moved across drives arrives with its content, but a folder cannot make that move and
    // gives NotSameDevice.
    EXPECT_TRUE(files.moveFile("C:\\f.txt", "D:\\f.txt", false));
    EXPECT_EQ(text("D:\\f.txt"), "f");
    EXPECT_EQ(files.moveFile("C:\\dir", "D:\\dir", false).error(), WinError::NotSameDevice);
}

// Windows rules the fake keeps beyond what the contract suites check.
TEST_F(FakeFilesTest, ReadOnlyFilesRefuseOverwritingAndBeingReplaced) {
    // A ReadOnly target refuses overwriting, appending, read-write opening, being replaced by a
    // move or a copy, and an atomic write. Afterwards its content is intact and no temporary file
    // remains.
    files.addFile("C:\\ro.txt", "keep", FileAttr::ReadOnly);
    files.addFile("C:\\new.txt", "new");
    EXPECT_EQ(files.writeFile("C:\\ro.txt", "x").error(), WinError::AccessDenied);
    EXPECT_FALSE(files.appendFile("C:\\ro.txt", "x"));
    EXPECT_EQ(files.openStream("C:\\ro.txt", OpenMode::ReadWrite).error(), WinError::AccessDenied);
    EXPECT_EQ(files.moveFile("C:\\new.txt", "C:\\ro.txt", true).error(), WinError::AccessDenied);
    EXPECT_FALSE(files.copyFile("C:\\new.txt", "C:\\ro.txt", false));
    EXPECT_EQ(files.writeFileAtomic("C:\\ro.txt", "x").error(), WinError::AccessDenied);
    EXPECT_EQ(text("C:\\ro.txt"), "keep");
    EXPECT_EQ(files.allPaths(), (Names{"C:\\new.txt", "C:\\ro.txt"}));
}

TEST_F(FakeFilesTest, AReadOnlyFolderCannotBeRemoved) {
    files.addDirectory("C:\\dir");
    ASSERT_TRUE(files.setAttributes("C:\\dir", FileAttr::ReadOnly));
    // Setting ReadOnly on a folder keeps its Directory bit.
    EXPECT_EQ(files.attributes("C:\\dir"), std::uint32_t{FileAttr::Directory | FileAttr::ReadOnly});
    EXPECT_EQ(files.removeDirectory("C:\\dir").error(), WinError::AccessDenied);
}

TEST_F(FakeFilesTest, RenamingToAnotherCaseShowsTheNewCase) {
    files.addFile("C:\\dir\\f.txt", "f");
    // A move onto the same name in a different case renames the last component only. The folder
    // keeps its stored spelling "dir".
    ASSERT_TRUE(files.moveFile("C:\\dir\\f.txt", "c:\\DIR\\F.TXT", false));
    EXPECT_EQ(files.allPaths(), (Names{"C:\\dir", "C:\\dir\\F.TXT"}));
}

TEST_F(FakeFilesTest, ShortNamesReachLongNames) {
    files.addFile("C:\\Program Files\\Long Tool Name\\settings.config", "cfg");
    // Each long name is also reachable by its first six letters, with spaces dropped and
    // uppercased, then "~1", plus the first three letters of the extension.
    EXPECT_EQ(text("C:\\PROGRA~1\\LONGTO~1\\SETTIN~1.CON"), "cfg");
    EXPECT_EQ(files.storedPath("C:\\progra~1\\longto~1"), "C:\\Program Files\\Long Tool Name");
    // Names that fit 8.3 have no other name.
    files.addFile("C:\\short.txt", "s");
    EXPECT_FALSE(files.fileExists("C:\\SHORT~1.TXT"));
    // Three-letter patterns also match through the short name.
    Names n = found("C:\\PROGRA~1\\LONGTO~1\\*.con");
    EXPECT_EQ(n, (Names{"settings.config"}));
}

TEST_F(FakeFilesTest, QuestionMarksMatchNothingAtTheEnd) {
    files.addFile("C:\\m\\a.txt", "");
    EXPECT_EQ(found("C:\\m\\a.txt?"), (Names{"a.txt"}));
    EXPECT_EQ(found("C:\\m\\a.tx??"), (Names{"a.txt"}));
}

TEST_F(FakeFilesTest, EachCallCarriesItsOwnErrorAcrossThreads) {
    // Two threads fail at once with different codes; neither sees the other's.
    std::uint32_t here = 0;
    std::uint32_t there = 0;
    std::thread t([&] {
        std::string data;
        for (int i = 0; i < 200 && there == 0; ++i)
            if (files.readFile("C:\\nofolder\\x.txt", data).error() != WinError::PathNotFound)
                there = 1;
        if (there == 0) there = WinError::PathNotFound;
    });
    for (int i = 0; i < 200 && here == 0; ++i)
        if (files.info("C:\\missing.txt").error() != WinError::FileNotFound) here = 1;
    if (here == 0) here = WinError::FileNotFound;
    t.join();
    EXPECT_EQ(there, WinError::PathNotFound);
    EXPECT_EQ(here, WinError::FileNotFound);
}

TEST_F(FakeFilesTest, OperationsAreCounted) {
    files.addFile("C:\\f.txt", "f");
    std::string data;
    ASSERT_TRUE(files.readFile("C:\\f.txt", data));
    ASSERT_TRUE(files.readFile("C:\\f.txt", data));
    // Each readFile call counts as one Read, and no Write is counted.
    EXPECT_EQ(files.opCount(FileOp::Read), 2);
    EXPECT_EQ(files.opCount(FileOp::Write), 0);
}

} // namespace
} // namespace vq
