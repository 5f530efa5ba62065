// The two ignore-list files: their exact layout, loading (the count, early
// ends, the flag rule), saving crash-safe, adding and removing entries, and
// which paths the file list covers for the scan.

#include "engine/ignore_lists.h"
#include "engine/ignored_paths.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// A folder entry as stored: count 1, then Kind Folder, the path with ; appended, empty Text3 and
// Text4, numbers 0 and 0, Flag7 0 and Flag8 1.
const std::string FolderBlockText = "1\r\nFolder\r\nC:\\Tools;\r\n\r\n\r\n0\r\n0\r\n0\r\n1\r\n";

// Gives every field a distinct value, so a field written in the wrong place or lost on reading
// shows up.
TFileIgnoreList fileEntry(std::string path, bool flag7, bool flag8) {
    return {.Path = std::move(path),
            .Kind = "File",
            .Text3 = "t3",
            .Number5 = 5,
            .Number6 = -6,
            .Text4 = "t4",
            .Flag7 = flag7,
            .Flag8 = flag8};
}

} // namespace

TEST(FileIgnoreList, AFolderEntryIsWrittenInTheStoredOrder) {
    FileIgnoreEntryList list;
    AddFolderIgnoreEntry(list, "C:\\Tools");
    EXPECT_EQ(FileIgnoreText(list), FolderBlockText);

    // Kind before Path, Text4 before the two numbers.
    FileIgnoreEntryList one{fileEntry("C:\\a.exe", true, false)};
    // The stored order is Kind, Path, Text3, Text4, Number5, Number6, Flag7, Flag8, with flags
    // written as 1 or 0.
    EXPECT_EQ(FileIgnoreText(one), "1\r\nFile\r\nC:\\a.exe\r\nt3\r\nt4\r\n5\r\n-6\r\n1\r\n0\r\n");
    // An empty list is written as its count line alone.
    EXPECT_EQ(FileIgnoreText({}), "0\r\n");
}

TEST(FileIgnoreList, ReadsWhatItWritesAndReplacesTheList) {
    const FileIgnoreEntryList written{fileEntry("C:\\a.exe", true, false),
                                      fileEntry("D:\\b c\\d.dll", false, true),
                                      fileEntry("", false, false)};
    // read starts with a stale entry, to show that reading replaces the list rather than appending
    // to it.
    FileIgnoreEntryList read{fileEntry("old", true, true)};
    ASSERT_TRUE(ReadFileIgnoreText(FileIgnoreText(written), read));
    EXPECT_EQ(read, written);

    // A count of zero empties the list and still succeeds.
    ASSERT_TRUE(ReadFileIgnoreText("0\r\n", read));
    EXPECT_TRUE(read.empty());
}

TEST(FileIgnoreList, AFlagLineOtherThanOneOrZeroKeepsThePreviousEntrysFlag) {
    FileIgnoreEntryList list;
    // The first block's Flag7 line is yes, the second's flags are valid, and the third's are true
    // and -. An unrecognised flag line takes the value the same flag had in the entry before, and
    // the first entry starts from false.
    ASSERT_TRUE(ReadFileIgnoreText("3\r\n"
                                   "K\r\nfirst\r\n\r\n\r\n0\r\n0\r\nyes\r\n1\r\n"
                                   "K\r\nsecond\r\n\r\n\r\n0\r\n0\r\n1\r\n0\r\n"
                                   "K\r\nthird\r\n\r\n\r\n0\r\n0\r\ntrue\r\n-\r\n",
                                   list));
    ASSERT_EQ(list.size(), 3u);
    // The first entry starts from false.
    EXPECT_FALSE(list[0].Flag7);
    EXPECT_TRUE(list[0].Flag8);
    EXPECT_TRUE(list[1].Flag7);
    EXPECT_FALSE(list[1].Flag8);
    EXPECT_TRUE(list[2].Flag7);
    EXPECT_FALSE(list[2].Flag8);
}

TEST(FileIgnoreList, AnEarlyEndOrABadNumberKeepsTheEntriesReadBefore) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;
    };
    const std::string block = "K\r\nP\r\n\r\n\r\n1\r\n2\r\n0\r\n0\r\n";
    // Each text stops early, so the load fails but keeps the complete blocks read before the stop.
    // For example, a count of 3 followed by two blocks leaves 2 entries.
    const std::vector<Case> cases{
        {"count says more than the file holds", "3\r\n" + block + block, 2},
        {"a block cut after its path", "2\r\n" + block + "K\r\nP\r\n", 1},
        {"a number that does not parse", "2\r\n" + block + "K\r\nP\r\n\r\n\r\nx\r\n2\r\n0\r\n0\r\n",
         1},
    };
    for (const Case& c : cases) {
        FileIgnoreEntryList list{fileEntry("old", false, false)};
        EXPECT_FALSE(ReadFileIgnoreText(c.text, list)) << c.name;
        EXPECT_EQ(list.size(), c.kept) << c.name;
    }
    // No count at all: nothing is replaced.
    FileIgnoreEntryList list{fileEntry("old", false, false)};
    // Without a number on the first line, the load fails before touching the list, both for a word
    // and for empty text.
    EXPECT_FALSE(ReadFileIgnoreText("many\r\n", list));
    EXPECT_FALSE(ReadFileIgnoreText("", list));
    EXPECT_EQ(list.size(), 1u);
}

TEST(RegIgnoreList, ReadsWhatItWritesInItsSixLineBlocks) {
    RegIgnoreEntryList list;
    // Each entry is written as six lines: the root code, the key, the value name, two text fields,
    // and the flag as 1 or 0.
    AddRegIgnoreEntry(list, 1, "Software\\Run", "Tool", "says hello", "C:\\t.exe /x", true);
    AddRegIgnoreEntry(list, 7, "Key", "", "", "", false);
    const std::string text = RegIgnoreText(list);
    EXPECT_EQ(text, "2\r\n1\r\nSoftware\\Run\r\nTool\r\nsays hello\r\nC:\\t.exe /x\r\n1\r\n"
                    "7\r\nKey\r\n\r\n\r\n\r\n0\r\n");
    RegIgnoreEntryList read;
    ASSERT_TRUE(ReadRegIgnoreText(text, read));
    EXPECT_EQ(read, list);

    // The flag rule holds here too; a root code that is no number ends the load.
    ASSERT_TRUE(ReadRegIgnoreText(
        "2\r\n0\r\nK\r\nV\r\nI\r\nD\r\n1\r\n0\r\nK\r\nV\r\nI\r\nD\r\n?\r\n", read));
    // The second entry's flag line is ?, so it keeps the first entry's 1.
    EXPECT_TRUE(read[1].NewValueFound);
    // HKCU where the second root code should be fails the load and leaves the one entry read
    // before it.
    EXPECT_FALSE(ReadRegIgnoreText("2\r\n0\r\nK\r\nV\r\nI\r\nD\r\n1\r\nHKCU\r\n", read));
    EXPECT_EQ(read.size(), 1u);
}

TEST(IgnoreListEntries, RemoveTakesOnlyIndicesInsideTheList) {
    FileIgnoreEntryList files{fileEntry("a", false, false), fileEntry("b", false, false)};
    // Indices below zero or at the size are refused and leave the list as it is. A valid removal
    // keeps the remaining entries in order.
    EXPECT_FALSE(RemoveFileIgnoreEntry(files, -1));
    EXPECT_FALSE(RemoveFileIgnoreEntry(files, 2));
    EXPECT_TRUE(RemoveFileIgnoreEntry(files, 0));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].Path, "b");

    RegIgnoreEntryList values;
    AddRegIgnoreEntry(values, 2, "K", "V", "", "", false);
    EXPECT_FALSE(RemoveRegIgnoreEntry(values, 1));
    EXPECT_TRUE(RemoveRegIgnoreEntry(values, 0));
    EXPECT_TRUE(values.empty());
}

TEST(IgnoreListFiles, LoadAndSaveGoThroughTheFilesWithTheFilExtension) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\App\\FileIgnoreL.fil", FolderBlockText);
    FileIgnoreEntryList list;
    ASSERT_TRUE(LoadFileIgnoreList(files, "C:\\App\\FileIgnoreL.fil", list));
    ASSERT_EQ(list.size(), 1u);
    // The loaded path keeps the ; that AddFolderIgnoreEntry appended.
    EXPECT_EQ(list[0].Path, "C:\\Tools;");

    // A missing file leaves the list as it was.
    EXPECT_FALSE(LoadFileIgnoreList(files, "C:\\App\\none.fil", list));
    EXPECT_EQ(list.size(), 1u);

    // The save writes to the .fil form of the given name, so Saved.txt becomes Saved.fil and no
    // .txt file is created.
    ASSERT_TRUE(SaveFileIgnoreList(files, "C:\\App\\Saved.txt", list));
    EXPECT_EQ(files.contents("C:\\App\\Saved.fil"), FolderBlockText);
    EXPECT_FALSE(files.contents("C:\\App\\Saved.txt").has_value());
    // An empty reg list is saved as its count line alone.
    ASSERT_TRUE(SaveRegIgnoreList(files, "C:\\App\\RegIgnoreL.fil", {}));
    EXPECT_EQ(files.contents("C:\\App\\RegIgnoreL.fil"), "0\r\n");
}

TEST(IgnoreListFiles, AfterAnySingleFaultTheOldOrTheNewFileIsWhole) {
    FileIgnoreEntryList oldList{fileEntry("C:\\old.exe", false, true)};
    FileIgnoreEntryList newList{fileEntry("C:\\new.exe", true, false),
                                fileEntry("C:\\second.exe", false, false)};
    const std::string path = "C:\\App\\FileIgnoreL.fil";
    struct Fault {
        FileOp op;
        std::string on;
        FileFault fault;
    };
    // Faults on opening the list file itself, on writes to any file (two settings) and on any
    // rename.
    const std::vector<Fault> faults{
        {FileOp::Open, path, {}},
        {FileOp::Write, "*", {0, true, 10}},
        {FileOp::Write, "*", {0, true, 0}},
        {FileOp::Rename, "*", {}},
    };
    for (const Fault& f : faults) {
        FakeMachine machine;
        FakeFiles& files = machine.files();
        files.addFile(path, FileIgnoreText(oldList));
        files.failOn(f.op, f.on, f.fault);
        const bool saved = SaveFileIgnoreList(files, path, newList);
        FileIgnoreEntryList read;
        // Whatever the save reports, the file must still load whole and equal the list that the
        // report implies.
        ASSERT_TRUE(LoadFileIgnoreList(files, path, read)) << static_cast<int>(f.op);
        EXPECT_EQ(read, saved ? newList : oldList) << static_cast<int>(f.op);
        // Every fault must make the save fail, so each case really passed through its fault.
        EXPECT_FALSE(saved) << "the fault was never met: " << static_cast<int>(f.op);
        // Nothing but the list is left in its folder.
        std::vector<std::string> names;
        (void)files.findFiles("C:\\App\\*", [&](const FoundFile& found) {
            if (found.name != "." && found.name != "..") names.push_back(found.name);
            return true;
        });
        EXPECT_EQ(names, (std::vector<std::string>{"FileIgnoreL.fil"}));
    }
}

TEST(IgnoredPaths, AnEntryCoversItsPathAndEverythingBelowIt) {
    FileIgnoreEntryList list;
    AddFolderIgnoreEntry(list, "C:\\Tools");
    list.push_back(fileEntry("D:\\Games\\play.exe", false, false));
    list.push_back(fileEntry("E:\\One;E:\\Two\\;", false, false));
    list.push_back(fileEntry("", false, false));
    const IgnoredPaths ignored(list);

    struct Case {
        const char* path;
        bool covered;
    };
    // Matching ignores case and stops at name boundaries: the C:\Tools entry covers itself and
    // everything below it, but not C:\Toolsmith or C:\Tool. A file entry covers that file only. A
    // ; separates several paths in one entry, a trailing backslash still matches, and an empty
    // entry or empty path matches nothing.
    for (const Case& c : std::vector<Case>{
             {"C:\\Tools", true},
             {"c:\\tools\\", true},
             {"C:\\TOOLS\\sub\\x.exe", true},
             {"C:\\Toolsmith\\x.exe", false},
             {"C:\\Tool", false},
             {"d:\\games\\PLAY.EXE", true},
             {"D:\\Games\\play.exe2", false},
             {"D:\\Games", false},
             {"E:\\Two\\x", true},
             {"E:\\One", true},
             {"", false},
         })
        EXPECT_EQ(ignored.covers(c.path), c.covered) << c.path;

    // Folders that hold an entry.
    EXPECT_TRUE(ignored.inside("D:\\Games"));
    // inside is true for a folder that holds an entry somewhere below it, compared on whole names,
    // so D:\Gam is not inside. A default IgnoredPaths is empty.
    EXPECT_TRUE(ignored.inside("C:\\"));
    EXPECT_FALSE(ignored.inside("D:\\Gam"));
    EXPECT_FALSE(ignored.inside("F:\\"));
    EXPECT_TRUE(IgnoredPaths().empty());
}
