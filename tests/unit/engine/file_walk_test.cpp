// The file primitives of the scan: presence, sizes, MD5, the "<>" search,
// an infected folder's contents, and the drive scan for copies.

#include "engine/drive_copy_scan.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/folder_tree_scan.h"
#include "engine/wildcard_search.h"

#include "platform/fake/fake_machine.h"
#include "unit/engine/recording_scan_view.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace vq;
using vq::testing::RecordingScanView;

namespace {

// Files whose time stamps make the existence test fail, as on a machine
// with a broken clock: only opening them tells they are there.
class StampedFiles : public FakeFiles {
  public:
    using FakeFiles::FakeFiles;
    // Every status query fails, so a file's presence can only be learned by opening it.
    Result<FileInfo> info(const std::string&) override {
        return Failure{WinError::InvalidParameter};
    }
};

// Bytes that repeat no block, so a hash over a wrong range shows.
std::string patternBytes(std::size_t size) {
    // Byte i is (7i + 3) mod 251: 3, 10, 17 and so on, with byte 36 wrapping from 255 to 4. A hash
    // over a shifted or cut-short range would therefore differ.
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + 3) % 251);
    return data;
}

using vq::test::EvilMd5;

} // namespace

TEST(FileFacts, PresenceByOpeningNeedsMoreThanTenBytes) {
    FakeClock clock;
    StampedFiles files(clock);
    files.addFile("C:\\d\\five.exe", "12345");
    files.addFile("C:\\d\\ten.exe", "1234567890");
    files.addFile("C:\\d\\eleven.exe", "12345678901");
    files.addFile("C:\\d\\locked.exe", "a locked file of many bytes");
    files.lock("C:\\d\\locked.exe");
    struct Case {
        const char* path;
        bool present;
    };
    // A file counts as present only if it opens and holds more than ten bytes. 5 and 10 bytes give
    // false and 11 gives true, while a locked file, a missing one and a folder are all absent.
    const Case cases[] = {
        {"C:\\d\\five.exe", false},   {"C:\\d\\ten.exe", false},     {"C:\\d\\eleven.exe", true},
        {"C:\\d\\locked.exe", false}, {"C:\\d\\missing.exe", false}, {"C:\\d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePresent(files, c.path), c.present) << c.path;
}

TEST(FileFacts, SizesByOpeningAndByListing) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\d\\a.exe", "12345");
    files.addFile("C:\\d\\locked.exe", "1234567");
    files.lock("C:\\d\\locked.exe");
    files.addFile("C:\\d\\empty.exe", "");
    files.addDirectory("C:\\d\\sub");
    struct Case {
        const char* path;
        std::uint64_t opened;
        std::int64_t listed;
    };
    // FileSizeOf opens the file and gives 0 when it cannot, as for the locked file, the folder or
    // a missing path. FileSizeByFind lists the folder instead, so it still sees the locked file's
    // 7 bytes and gives -1 only for a path not found. Both ignore case.
    const Case cases[] = {
        {"C:\\d\\a.exe", 5, 5},        {"c:\\D\\A.EXE", 5, 5}, {"C:\\d\\locked.exe", 0, 7},
        {"C:\\d\\empty.exe", 0, 0},    {"C:\\d\\sub", 0, 0},   {"C:\\d\\missing.exe", 0, -1},
        {"C:\\nowhere\\a.exe", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSizeOf(files, c.path), c.opened) << c.path;
        EXPECT_EQ(FileSizeByFind(files, c.path), c.listed) << c.path;
    }
}

TEST(FileMd5, WholeFilesAndNoneForFilesThatCannotBeRead) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\d\\abc.txt", "abc");
    files.addFile("C:\\d\\empty.txt", "");
    // The length is not a whole number of mebibytes, so a final short piece must be hashed too.
    files.addFile("C:\\d\\big.bin", patternBytes(3 * 1048576 + 17));
    files.addFile("C:\\d\\locked.txt", "abc");
    files.lock("C:\\d\\locked.txt");
    files.addFile("C:\\d\\shared.txt", "abc");
    // A read-share lock still lets the file be read, unlike the exclusive lock above.
    files.lock("C:\\d\\shared.txt", LockMode::ShareRead);
    files.addFile("C:\\d\\faulty.bin", patternBytes(2 * 1048576));
    // Reads of this 2 MiB file fail after its first 1 MiB, so a hash of the part already read must
    // not be returned.
    files.failOn(FileOp::Read, "C:\\d\\faulty.bin",
                 {.error = 0, .once = false, .afterBytes = 1048576});
    files.addDirectory("C:\\d\\folder");
    struct Case {
        const char* path;
        const char* md5;
    };
    const Case cases[] = {
        {"C:\\d\\abc.txt", "900150983cd24fb0d6963f7d28e17f72"},
        {"C:\\d\\big.bin", "4071dc4cc95a3657d1f18862d97456ea"},
        {"C:\\d\\shared.txt", "900150983cd24fb0d6963f7d28e17f72"},
        {"C:\\d\\empty.txt", "d41d8cd98f00b204e9800998ecf8427e"},
        // Unreadable is not empty: no MD5 at all.
        {"C:\\d\\locked.txt", ""},
        {"C:\\d\\faulty.bin", ""},
        {"C:\\d\\folder", ""},
        {"C:\\d\\missing.txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileMd5Hex(files, c.path), c.md5) << c.path;
    // The string hashes match the file cases for "abc" and the empty file, which shows that
    // FileMd5Hex hashes exactly the content.
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(FindWildcardFiles, MatchesFilesOnlyWithTheFolderInFront) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    // A folder that sorts before the files must not hide them.
    files.addDirectory("C:\\w\\a-folder.exe");
    files.addFile("C:\\w\\b-one.exe", "1");
    files.addFile("C:\\w\\c-two.exe", "2");
    files.addFile("C:\\w\\d-two.dll", "3");
    files.addFile("C:\\w\\xAy.exe", "5");
    files.addFile("C:\\w\\e-old.exe", "6", 0, 0); // 1601: no DOS time
    int pumps = 0;
    struct Case {
        const char* pattern;
        std::string list;
    };
    const Case cases[] = {
        {"C:\\w\\<>.exe", "C:\\w\\b-one.exe;C:\\w\\c-two.exe;C:\\w\\xAy.exe;"},
        {"C:\\w\\<>-two.<>", ""},
        // The second "<>" stays as it is, and no name holds it.
        {"C:\\w\\x<>y<>.exe", ""},
        {"C:\\w\\x<>", "C:\\w\\xAy.exe;"},
        {"c:\\W\\<>two.dll", "c:\\W\\d-two.dll;"},
        {"C:\\w\\none<>", ""},
        {"C:\\missing\\<>.exe", ""},
    };
    // Only files are listed, each written as the pattern's own folder spelling plus the name and a
    // semicolon. The folder "a-folder.exe" and the file whose time stamp has no DOS form are left
    // out. Matching ignores case, and only the first "<>" works as a wildcard.
    for (const Case& c : cases)
        EXPECT_EQ(FindWildcardFiles(files, machine.clock(), c.pattern, [&] { ++pumps; }), c.list)
            << c.pattern;
    // The search calls the pump callback while it runs.
    EXPECT_GT(pumps, 0);
}

class FolderWalks : public ::testing::Test {
  protected:
    FolderWalks() {
        // The infected folder holds two plain files, a subfolder with one file, a ".git" folder,
        // and a junction with a file behind it.
        files().addFile("C:\\Bad\\evil.exe", "evil content");
        files().addFile("C:\\Bad\\readme.txt", "");
        files().addFile("C:\\Bad\\sub\\deep.dll", "deep");
        files().addFile("C:\\Bad\\.git\\config", "x");
        files().addFile("C:\\Bad\\link\\far.dll", "far");
        files().markReparsePoint("C:\\Bad\\link");
    }
    FakeFiles& files() { return machine.files(); }

    FakeMachine machine;
    ScanState state;
    RecordingScanView view;
};

TEST_F(FolderWalks, AnInfectedFolderGivesItsFilesAndSubfolders) {
    // true asks for recursion into subfolders.
    ASSERT_TRUE(ScanFolderTree(files(), state, view, "C:\\Bad", "Dir.bad", true));
    std::vector<std::string> paths;
    for (const TFileList& alert : state.FileAlerts) {
        paths.push_back(alert.Path);
        // Contents of an infected folder get no list line, so every ListIndex is -1.
        EXPECT_EQ(alert.ListIndex, -1) << alert.Path;
        EXPECT_EQ(alert.ThreatName, "Dir.bad");
    }
    const std::vector<std::string> expectedPaths = {"C:\\Bad\\evil.exe", "C:\\Bad\\link",
                                                    "C:\\Bad\\readme.txt", "C:\\Bad\\sub",
                                                    "C:\\Bad\\sub\\deep.dll"};
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // The junction is listed as a subfolder, but neither "far.dll" behind it nor anything under
    // ".git" appears.
    EXPECT_EQ(sorted, expectedPaths);
    for (const TFileList& alert : state.FileAlerts) {
        const bool folder = alert.Path == "C:\\Bad\\link" || alert.Path == "C:\\Bad\\sub";
        EXPECT_EQ(alert.IsSubfolder, folder) << alert.Path;
        EXPECT_EQ(alert.IsFolderFile, !folder) << alert.Path;
        std::string md5 = "d41d8cd98f00b204e9800998ecf8427e";
        // readme.txt is empty, so it carries the empty-input MD5 from the FileMd5 cases;
        // subfolders carry no MD5.
        if (folder) md5 = "";
        if (alert.Path == "C:\\Bad\\sub\\deep.dll") md5 = "6627415e807ee33c7302917216e7da68";
        if (alert.Path == "C:\\Bad\\evil.exe") md5 = EvilMd5;
        EXPECT_EQ(alert.Md5, md5) << alert.Path;
    }
    // Files are counted and logged; folders are not; ".git" is passed over and
    // the junction is not followed.
    EXPECT_EQ(state.AlertCount, 3);
    EXPECT_EQ(view.logLines.size(), 3u);
    // The fake clock's 12:00:00 starts each log line.
    EXPECT_NE(std::find(view.logLines.begin(), view.logLines.end(),
                        "12:00:00: Infected file (Dir.bad) C:\\Bad\\sub\\deep.dll"),
              view.logLines.end());
    EXPECT_TRUE(view.lines.empty()) << "folder contents have no lines";
}

TEST_F(FolderWalks, WithoutRecursionOnlyTheFilesAndAMissingFolderFails) {
    // A trailing backslash is accepted. Without recursion only evil.exe and readme.txt are added.
    ASSERT_TRUE(ScanFolderTree(files(), state, view, "C:\\Bad\\", "Dir.bad", false));
    EXPECT_EQ(state.FileAlerts.size(), 2u);
    EXPECT_FALSE(state.FileAlerts.HasFileAlert("C:\\Bad\\sub"));
    // A folder that does not exist makes the call return false.
    EXPECT_FALSE(ScanFolderTree(files(), state, view, "C:\\Gone", "Dir.gone", true));
}

TEST_F(FolderWalks, EveryFileIsCountedAndOneThatCannotBeReadIsSaidSo) {
    files().addFile("C:\\Bad\\busy.exe", "held open");
    // The lock keeps busy.exe from being opened.
    ASSERT_TRUE(files().lock("C:\\Bad\\busy.exe"));
    // Detected before: counted and logged again, its alert stays one.
    ScanState again;
    again.FileAlerts.AddFileAlert("c:\\bad\\EVIL.exe", "Sys32.evil", "", AlertKind::File, 0);
    // The walk is not recursive, so it meets only the three files directly in the folder.
    ASSERT_TRUE(ScanFolderTree(files(), again, view, "C:\\Bad", "Dir.bad", false));
    // The count of 2 is evil.exe, already listed, and readme.txt. busy.exe only gets a log line,
    // whose parentheses hold the path instead of a threat name.
    EXPECT_EQ(again.AlertCount, 2);
    std::vector<std::string> log = view.logLines;
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "12:00:00: Cannot open file (C:\\Bad\\busy.exe) C:\\Bad\\busy.exe",
                       "12:00:00: Infected file (Dir.bad) C:\\Bad\\evil.exe",
                       "12:00:00: Infected file (Dir.bad) C:\\Bad\\readme.txt"}));
    ASSERT_EQ(again.FileAlerts.size(), 2u);
    // The existing alert keeps its own threat name and is not given the folder's.
    EXPECT_EQ(again.FileAlerts[0].ThreatName, "Sys32.evil");
    EXPECT_EQ(again.FileAlerts[1].Path, "C:\\Bad\\readme.txt");
    EXPECT_FALSE(again.FileAlerts.HasFileAlert("C:\\Bad\\busy.exe"));
}

class DriveScan : public FolderWalks {
  protected:
    DriveScan() {
        // D: is a fixed drive. It holds an exact copy of evil.exe, a file of equal size but other
        // bytes, an empty file, a copy two folders down, a copy behind a junction, and one under a
        // dot folder.
        files().addDrive("D:", DriveType::Fixed);
        files().addFile("C:\\Bad\\empty.exe", "");
        files().addFile("D:\\Copies\\evil-copy.exe", "evil content");
        files().addFile("D:\\Copies\\same-size.exe", "EVIL CONTENT");
        files().addFile("D:\\Copies\\empty.exe", "");
        files().addFile("D:\\Deep\\er\\evil.bak", "evil content");
        files().addFile("D:\\Link\\evil.lnk-copy", "evil content");
        files().markReparsePoint("D:\\Link");
        files().addFile("D:\\.hidden\\evil.exe", "evil content");
        const std::string md5 = EvilMd5;
        // The file alerts carry MD5s for the size-and-hash comparison; the folder alert has none.
        state.FileAlerts.AddFileAlert("C:\\Bad\\evil.exe", "Sys32.evil", md5, AlertKind::File, 0);
        state.FileAlerts.AddFileAlert("C:\\Bad\\empty.exe", "Sys32.empty", std::string(EmptyMd5),
                                      AlertKind::File, 1);
        state.FileAlerts.AddFileAlert("C:\\Bad\\sub", "Dir.sub", "", AlertKind::Folder, 2);
        // AddFileAlert does not count alerts, so the count is set by hand to match the three
        // alerts.
        state.AlertCount = 3;
        state.ScanAborted = false;
    }
    std::vector<std::string> copies() {
        // Copy paths come out in the order their alerts were added.
        std::vector<std::string> paths;
        for (const TFileList& alert : state.FileAlerts)
            if (alert.IsCopy) paths.push_back(alert.Path);
        return paths;
    }
};

TEST_F(DriveScan, FindsCopiesWithTheSameSizeAndMd5Only) {
    ScanDrivesForCopies(files(), state, view, {"C:\\", "D:\\"});
    const std::vector<std::string> expected = {"D:\\Copies\\evil-copy.exe",
                                               "D:\\Deep\\er\\evil.bak"};
    // Only exact content matches count. same-size.exe differs in its bytes, the empty files are
    // not reported although an alert carries the empty MD5, and neither the junction nor ".hidden"
    // is entered.
    EXPECT_EQ(copies(), expected);
    for (const TFileList& alert : state.FileAlerts) {
        if (!alert.IsCopy) continue;
        // Each copy takes the threat name and MD5 of the alert it matches, and it has no list
        // line.
        EXPECT_EQ(alert.ThreatName, "Sys32.evil");
        EXPECT_EQ(alert.Md5, EvilMd5);
        EXPECT_EQ(alert.ListIndex, -1);
    }
    // The two copies raise the count from 3 to 5.
    EXPECT_EQ(state.AlertCount, 5);
    EXPECT_EQ(state.FileAlerts.size(), 5u);

    const std::vector<std::string> log = {
        "12:00:00: Scanning, please wait...",
        "12:00:00: Infected file (Sys32.evil) D:\\Copies\\evil-copy.exe",
        "12:00:00: Infected file (Sys32.evil) D:\\Deep\\er\\evil.bak",
        "12:00:00: 5 Dangerous files have been found on your computer.",
        "Click on \"Fix\" button to fix selected tasks.",
    };
    // The closing log lines and the message box both give the total of 5.
    EXPECT_EQ(view.logLines, log);
    const std::vector<std::string> boxes = {
        "Alert: You have 5 dangerous files in your computer, click \"Fix\" button to fix this "
        "tasks!"};
    EXPECT_EQ(view.boxes, boxes);
    // The status line showed each file as it was checked, even ones that did not match, and it
    // ends with the finished message.
    EXPECT_EQ(view.statuses.back(), "Scan process finished.");
    EXPECT_NE(
        std::find(view.statuses.begin(), view.statuses.end(), "Checking D:\\Copies\\same-size.exe"),
        view.statuses.end());
    // Its own header line came and went.
    EXPECT_TRUE(view.lines.empty());
    // There are two button states. During the walk only abort is enabled; afterwards abort goes
    // off and the other three come back.
    ASSERT_EQ(view.buttons.size(), 2u);
    EXPECT_TRUE(view.buttons[0].abort);
    EXPECT_FALSE(view.buttons[0].quickScan || view.buttons[0].fix || view.buttons[0].back);
    EXPECT_FALSE(view.buttons[1].abort);
    EXPECT_TRUE(view.buttons[1].quickScan && view.buttons[1].fix && view.buttons[1].back);
}

TEST_F(DriveScan, FilesThatCannotBeReadAreNoCopiesOfEachOther) {
    // Detected while locked: its alert has no MD5.
    files().addFile("C:\\Bad\\locked.exe", "locked content");
    // This alert is added with an empty MD5, as for a file that could not be read when it was
    // found.
    ASSERT_TRUE(state.FileAlerts.AddFileAlert("C:\\Bad\\locked.exe", "Sys32.locked", "",
                                              AlertKind::File, 3));
    // Of the same size as both, and just as unreadable.
    files().addFile("C:\\Bad\\sized.exe", "sized content!");
    // Both alert files are 14 bytes, the same size as the locked D:\Other\busy.exe.
    ASSERT_TRUE(state.FileAlerts.AddFileAlert("C:\\Bad\\sized.exe", "Sys32.sized",
                                              "a7268881242feb6e69131823cc68981d", AlertKind::File,
                                              4));
    files().addFile("D:\\Other\\busy.exe", "other content!");
    ASSERT_TRUE(files().lock("D:\\Other\\busy.exe"));
    ScanDrivesForCopies(files(), state, view, {"D:\\"});
    // The locked file has no MD5, so it matches neither alert, not even the one whose MD5 is
    // empty.
    EXPECT_EQ(copies(),
              (std::vector<std::string>{"D:\\Copies\\evil-copy.exe", "D:\\Deep\\er\\evil.bak"}));
    // Said once, though its size matches two alerts.
    EXPECT_EQ(std::count(view.logLines.begin(), view.logLines.end(),
                         "12:00:00: Cannot open file (D:\\Other\\busy.exe) D:\\Other\\busy.exe"),
              1);
    EXPECT_NE(std::find(view.logLines.begin(), view.logLines.end(),
                        "12:00:00: 5 Dangerous files have been found on your computer."),
              view.logLines.end());
}

TEST_F(DriveScan, KeepsTheListIndexOfLinesTrue) {
    // The quick scan's lines are there; the drive scan's header goes on top
    // and leaves again, so line i is still the alert with ListIndex i.
    view.lines = {{"Infected with Sys32.evil", true, true},
                  {"Infected with Sys32.empty", false, true},
                  {"Infected with Dir.sub", true, true}};
    const auto before = view.lines;
    std::vector<std::string> topDuringWalk;
    // Each pump records the top line, which shows that the walk's header sits above the alert
    // lines while the walk runs.
    view.onPump = [&] { topDuringWalk.push_back(view.lines.front().text); };
    ScanDrivesForCopies(files(), state, view, {"D:\\"});
    ASSERT_FALSE(topDuringWalk.empty());
    EXPECT_EQ(topDuringWalk.front(), "Scanning...");
    ASSERT_EQ(view.lines.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(view.lines[i].text, before[i].text) << i;
        EXPECT_EQ(view.lines[i].checked, before[i].checked) << i;
        // Once the header leaves, line i and alert i line up again.
        EXPECT_EQ(state.FileAlerts[i].ListIndex, static_cast<int>(i));
    }
}

TEST_F(DriveScan, RunningTwiceAddsNothingNew) {
    ScanDrivesForCopies(files(), state, view, {"D:\\"});
    // The flag is cleared before the second run, as the fixture cleared it before the first.
    state.ScanAborted = false;
    ScanDrivesForCopies(files(), state, view, {"D:\\", "d:\\"});
    EXPECT_EQ(copies().size(), 2u);
    EXPECT_EQ(state.AlertCount, 5);
}

TEST_F(DriveScan, AbortStopsTheWalk) {
    int pumps = 0;
    view.onPump = [&] {
        // The third pump sets the abort flag that the walk checks.
        if (++pumps == 3) state.ScanAborted = true;
    };
    ScanDrivesForCopies(files(), state, view, {"C:\\", "D:\\"});
    // The walk stopped before any copy was found, and no message box was shown.
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.statuses.back(), "Scan process aborted.");
    ASSERT_GE(view.logLines.size(), 2u);
    EXPECT_EQ(view.logLines[1], "12:00:00:  Scan process abort.");
    // The buttons go back to the idle state, with quick scan enabled.
    EXPECT_TRUE(view.buttons.back().quickScan);
}
