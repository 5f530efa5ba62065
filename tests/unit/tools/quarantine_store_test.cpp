// The quarantine store on the fake machine: coded copies that keep their
// length and decode back, the five-line index, refusals, copies of files
// with the same name, restores, removals, a tampered index, and faults on
// every step that must never lose the stored copy or the source.

#include "tools/quarantine_store.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/quarantine_cipher.h"
#include "platform/fake/fake_machine.h"
#include "quarantine_pattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Runs QuarantineStore on a FakeMachine whose clock is pinned, so index dates are fixed. An add
// codes a copy of the source into Folder's Quarantine subfolder and appends an entry to
// Quarantine.info. A restore decodes the copy, checks its MD5 and drops the entry. A removal drops
// the entry once the copy is gone. Before adding, the store reads the index on disk, so entries
// written by another store survive, and it writes nothing while that read fails. The fault tests
// inject each file operation failure on each touched path, then check that the source and the
// other stored copy survive and that a fresh store can still restore them.
const std::string Folder = "C:\\Program Files\\Velqora Pro\\";
const std::string QFolder = Folder + "Quarantine";
const std::string Index = Folder + "Quarantine.info";

// Bytes that differ from position to position.
std::string bytesOf(std::size_t size, unsigned seed = 7) {
    std::string data(size, '\0');
    unsigned x = seed;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return data;
}

class QuarantineStoreTest : public ::testing::Test {
  protected:
    QuarantineStoreTest() {
        machine.clock().setNow({2024, 3, 5, 14, 7, 9, 0});
        machine.files().addDirectory(Folder);
    }
    // Each call builds a separate store over the same machine and folder. It shares no memory with
    // the others and sees only what they left on disk. Its pump callback counts into `pumps`.
    QuarantineStore newStore() {
        return QuarantineStore(machine, Folder, [this] { ++pumps; });
    }
    std::optional<std::string> file(const std::string& path) {
        return machine.files().contents(path);
    }
    // Files in the quarantine folder, names only.
    std::vector<std::string> quarantineFiles() {
        std::vector<std::string> names;
        for (const FoundFile& f : machine.files().listFiles(QFolder + "\\*").valueOr({}))
            names.push_back(f.name);
        return names;
    }

    FakeMachine machine;
    // pumps gets its 0 after `store` is built, so only pump calls made after construction are
    // counted.
    QuarantineStore store = newStore();
    int pumps = 0;
};

} // namespace

TEST_F(QuarantineStoreTest, CodedCopiesKeepTheLengthDifferAndRestoreEverySize) {
    // The sizes fall on either side of 8 bytes, of 4096 bytes, three blocks plus 5, and 1 MiB, and
    // size 0 makes an empty copy.
    const std::size_t sizes[] = {0, 1, 7, 8, 9, 4095, 4096, 4097, 4096 * 3 + 5, 1 << 20};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string source = "C:\\Data\\f" + std::to_string(size) + ".bin";
        const std::string data = bytesOf(size, static_cast<unsigned>(size));
        machine.files().addFile(source, data);
        ASSERT_TRUE(store.QuarantineAddFile(source, "Unknown", ""));
        EXPECT_EQ(file(source), data) << "the source stays as it was";
        // The copy is named after the source's file name, so f7.bin is coded to
        // Quarantine\\f7.bin.
        const auto coded = file(QFolder + "\\f" + std::to_string(size) + ".bin");
        ASSERT_TRUE(coded.has_value());
        EXPECT_EQ(coded->size(), size);
        // An empty file codes to an empty copy, so there is nothing that could differ.
        if (size > 0) {
            EXPECT_NE(*coded, data);
        }
        // A coded file of 8 bytes or more differs in (almost) every block.
        if (size >= 16) {
            EXPECT_NE(coded->substr(size - 8), data.substr(size - 8));
        }

        machine.files().remove(source);
        // The source is removed first so the restore writes a fresh file. The folder argument ends
        // in a backslash.
        EXPECT_EQ(store.QuarantineRestoreFile(source, "C:\\Data\\"), RestoreOutcome::Restored);
        EXPECT_EQ(file(source), data);
        EXPECT_FALSE(store.QuarantineContains(source));
    }
    // This holds only because each restore deleted its copy and left no temporary file in the
    // folder.
    EXPECT_TRUE(quarantineFiles().empty()) << "no copy and no decoded file stays behind";
    // The count covers every add and restore in the loop, and the 1 MiB file supplies most of it.
    EXPECT_GT(pumps, 256) << "a large file gives the windows their turns";
}

TEST_F(QuarantineStoreTest, SameBytesCodeAlikeAndDifferentPlacesDiffer) {
    // The coding depends on the bytes only, and a change in the first block
    // reaches every later block of the file.
    const std::string data = bytesOf(100);
    std::string changed = data;
    changed[0] ^= 1;
    machine.files().addFile("C:\\a\\x.bin", data);
    machine.files().addFile("C:\\b\\x.bin", data);
    machine.files().addFile("C:\\c\\x.bin", changed);
    // The second and third adds of the same name get " (2)" and " (3)" before the extension.
    for (const char* path : {"C:\\a\\x.bin", "C:\\b\\x.bin", "C:\\c\\x.bin"})
        ASSERT_TRUE(store.QuarantineAddFile(path, "Unknown", ""));
    const std::string one = *file(QFolder + "\\x.bin");
    EXPECT_EQ(file(QFolder + "\\x (2).bin"), one);
    const std::string other = *file(QFolder + "\\x (3).bin");
    // block + 8 <= 96 compares the 12 whole blocks at offsets 0, 8, ..., 88.
    for (std::size_t block = 0; block + 8 <= 96; block += 8)
        EXPECT_NE(other.substr(block, 8), one.substr(block, 8)) << "block at " << block;
}

TEST_F(QuarantineStoreTest, IndexHoldsFiveCrLfLinesPerEntry) {
    machine.files().addFile("C:\\Data\\one.exe", "first file");
    machine.files().addFile("C:\\Other\\two.dll", "second file");
    // Each entry is the source path, the copy path, the task, the date as "dd.MM.yyyy, HH:mm:ss"
    // under the default formats, and the fifth line. The clock set between the adds gives the
    // second entry its own date.
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\one.exe", "Unknown", ""));
    machine.clock().setNow({2024, 12, 31, 23, 59, 58, 0});
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Other\\two.dll", "Unknown", ""));
    // The fifth line: the caller's text (empty by hand), "|" and the MD5 of
    // the bytes coded (as md5sum gives it).
    EXPECT_EQ(file(Index), "C:\\Data\\one.exe\r\n"
                           "C:\\Program Files\\Velqora Pro\\Quarantine\\one.exe\r\n"
                           "Unknown\r\n"
                           "05.03.2024, 14:07:09\r\n"
                           "|79ffed91dea0b50d7b7fd966672b0d5e\r\n"
                           "C:\\Other\\two.dll\r\n"
                           "C:\\Program Files\\Velqora Pro\\Quarantine\\two.dll\r\n"
                           "Unknown\r\n"
                           "31.12.2024, 23:59:58\r\n"
                           "|c855014a7bcf8d02b795b7eb0ef7cc0a\r\n");

    // The system's formats, whatever they are.
    machine.systemInfo().setDateFormat("M/d/yyyy");
    // After the system formats change, the next entry's date follows them, so 23:59:58 becomes
    // "11:59:58 PM".
    machine.systemInfo().setTimeFormat("h:mm:ss tt");
    machine.files().addFile("C:\\Data\\three.exe", "x");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\three.exe", "Trojan.Test",
                                        "0cc175b9c0f1b6a831c399e269772661"));
    // Extra keeps the caller's text unchanged, and CopyMd5 holds the MD5 of the bytes coded into
    // the copy.
    const TQFileList& last = store.entries().back();
    EXPECT_EQ(last.Added, "12/31/2024, 11:59:58 PM");
    EXPECT_EQ(last.Task, "Trojan.Test");
    EXPECT_EQ(last.Extra, "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(last.CopyMd5, "9dd4e461268c8034f5c8564e155c67a6");
}

TEST_F(QuarantineStoreTest, IndexReadsShortEntriesAndBareLineFeeds) {
    const std::string md5 = "0cc175b9c0f1b6a831c399e269772661";
    // Fields are FileName, QuarantineFile, Task, Added, Extra and CopyMd5. Lines end at CRLF or
    // bare LF and are grouped in fives, and a short last group is padded with empty fields. The
    // end of the text does not add a line, but each extra empty line counts, so six CRLF-ended
    // lines make a second, all-empty entry.
    const struct {
        std::string text;
        std::vector<TQFileList> entries;
    } cases[] = {
        {"", {}},
        {"C:\\a.exe\r\nC:\\Q\\a.exe\r\nUnknown\r\n",
         {{"C:\\a.exe", "C:\\Q\\a.exe", "Unknown", "", "", ""}}},
        {"a\r\nb\r\nc\r\nd\r\ne\r\nf", {{"a", "b", "c", "d", "e", ""}, {"f", "", "", "", "", ""}}},
        {"a\nb\nc\r\nd\n\n", {{"a", "b", "c", "d", "", ""}}},
        {"a\r\n\r\n\r\n\r\n\r\n\r\n", {{"a", "", "", "", "", ""}, {"", "", "", "", "", ""}}},
        // The fifth line: an earlier build's MD5 alone, or text and the copy's MD5.
        {"a\r\nb\r\nc\r\nd\r\n" + md5 + "\r\n", {{"a", "b", "c", "d", md5, ""}}},
        {"a\r\nb\r\nc\r\nd\r\n|" + md5 + "\r\n", {{"a", "b", "c", "d", "", md5}}},
        {"a\r\nb\r\nc\r\nd\r\nx|y|" + md5, {{"a", "b", "c", "d", "x|y", md5}}},
        // Anything else after a "|" is the caller's text.
        {"a\r\nb\r\nc\r\nd\r\nx|0CC175B9C0F1B6A831C399E269772661\r\n",
         {{"a", "b", "c", "d", "x|0CC175B9C0F1B6A831C399E269772661", ""}}},
        {"a\r\nb\r\nc\r\nd\r\n|" + md5 + "0\r\n", {{"a", "b", "c", "d", "|" + md5 + "0", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseQuarantineIndex(c.text), c.entries);
        // Formatting and parsing again must give the same entries, so each table row also pins
        // FormatQuarantineIndex.
        EXPECT_EQ(ParseQuarantineIndex(FormatQuarantineIndex(c.entries)), c.entries);
        machine.files().addFile(Index, c.text);
        // QuarantineLoad replaces the list with the file's entries, including the empty list for
        // an empty file.
        ASSERT_TRUE(store.QuarantineLoad(Index));
        EXPECT_EQ(store.entries(), c.entries);
    }
}

TEST_F(QuarantineStoreTest, LoadAndRefreshKeepWhatTheyCannotRead) {
    machine.files().addFile(Index, "a\r\nb\r\nc\r\nd\r\ne\r\n");
    // reloadIfPresent reads the index only when it exists. The later QuarantineLoad of a locked
    // index returns false and clears the list.
    store.reloadIfPresent();
    ASSERT_EQ(store.entries().size(), 1u);
    machine.files().remove(Index);
    store.reloadIfPresent();
    EXPECT_EQ(store.entries().size(), 1u) << "a missing index leaves the list";
    machine.files().addFile(Index, "x\r\n");
    machine.files().lock(Index);
    EXPECT_FALSE(store.QuarantineLoad(Index));
    EXPECT_TRUE(store.entries().empty()) << "an unreadable index empties it";
}

TEST_F(QuarantineStoreTest, NothingWritesAnIndexItCouldNotRead) {
    machine.files().addFile("C:\\Data\\a.exe", "a");
    machine.files().addFile("C:\\Data\\b.exe", "b");
    machine.files().addFile("C:\\Data\\c.exe", "c");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\a.exe", "Unknown", ""));
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\b.exe", "Unknown", ""));
    const std::string two = *file(Index);

    // A refresh that cannot read the index empties the list...
    machine.files().failOn(FileOp::Read, Index, {.once = false});
    store.reloadIfPresent();
    EXPECT_TRUE(store.entries().empty());
    // ...and while the index stays unreadable, nothing takes its place.
    EXPECT_FALSE(store.QuarantineAddFile("C:\\Data\\c.exe", "Unknown", ""));
    EXPECT_FALSE(store.QuarantineSave());
    EXPECT_FALSE(store.QuarantineKeepCopy("C:\\Data\\c.exe", "Unknown", std::string(32, '0')));
    machine.files().clearFaults();
    EXPECT_EQ(file(Index), two);
    EXPECT_EQ(quarantineFiles(), (std::vector<std::string>{"a.exe", "b.exe"}));

    // Once it reads again, an add reads it first and keeps both entries.
    machine.files().failOn(FileOp::Read, Index);
    store.reloadIfPresent();
    ASSERT_TRUE(store.entries().empty());
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\c.exe", "Unknown", ""));
    ASSERT_TRUE(store.QuarantineLoad(Index));
    ASSERT_EQ(store.entries().size(), 3u);
    EXPECT_EQ(store.entries()[0].FileName, "C:\\Data\\a.exe");
    EXPECT_EQ(store.entries()[1].FileName, "C:\\Data\\b.exe");
    EXPECT_EQ(store.entries()[2].FileName, "C:\\Data\\c.exe");
}

TEST_F(QuarantineStoreTest, RefusesAPathAlreadyListedInAnyCase) {
    machine.files().addFile("C:\\Data\\\xC4rger.exe", "one");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\\xC4rger.exe", "Unknown", ""));
    const std::string index = *file(Index);
    // Each spelling must match the listed entry as the store compares paths, so the add is refused
    // and the index stays byte for byte the same.
    for (const char* again :
         {"C:\\Data\\\xC4rger.exe", "c:\\data\\\xE4rger.EXE", "C:\\DATA\\\xC4RGER.EXE"}) {
        EXPECT_TRUE(store.QuarantineContains(again)) << again;
        EXPECT_FALSE(store.QuarantineAddFile(again, "Unknown", "")) << again;
    }
    EXPECT_EQ(file(Index), index);
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"\xC4rger.exe"});
    // A missing source fails the add before any copy is left in the folder.
    EXPECT_FALSE(store.QuarantineAddFile("C:\\Data\\missing.exe", "Unknown", ""));
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"\xC4rger.exe"}) << "nothing half made";
}

TEST_F(QuarantineStoreTest, AnAddBeforeAnyLoadKeepsTheEntriesOfTheIndex) {
    machine.files().addFile("C:\\Data\\a.exe", "aaa");
    // `later` never loads, yet its add reads the index on disk first, so a.exe stays listed first.
    // Its refusal of "C:\\DATA\\A.EXE" shows it learned that entry from the file.
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\a.exe", "Unknown", ""));
    QuarantineStore later = newStore(); // the next run of the program
    machine.files().addFile("C:\\Data\\b.exe", "bbb");
    ASSERT_TRUE(later.QuarantineAddFile("C:\\Data\\b.exe", "Unknown", ""));
    ASSERT_TRUE(store.QuarantineLoad(Index));
    ASSERT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(store.entries()[0].FileName, "C:\\Data\\a.exe");
    EXPECT_FALSE(later.QuarantineAddFile("C:\\DATA\\A.EXE", "Unknown", ""));
}

TEST_F(QuarantineStoreTest, SameNamesFromDifferentFoldersKeepTheirOwnCopies) {
    const std::vector<std::string> sources = {"C:\\One\\setup.exe", "C:\\Two\\SETUP.exe",
                                              "D:\\setup.exe"};
    machine.files().addDrive("D", DriveType::Fixed);
    // A stray file of that name is no entry's copy and stays as it is.
    machine.files().addFile(QFolder + "\\setup (2).exe", "stray");
    for (std::size_t i = 0; i < sources.size(); ++i) {
        machine.files().addFile(sources[i], bytesOf(50 + i, static_cast<unsigned>(i)));
        ASSERT_TRUE(store.QuarantineAddFile(sources[i], "Unknown", ""));
    }
    EXPECT_EQ(store.entries()[0].QuarantineFile, QFolder + "\\setup.exe");
    EXPECT_EQ(store.entries()[1].QuarantineFile, QFolder + "\\SETUP (3).exe");
    EXPECT_EQ(store.entries()[2].QuarantineFile, QFolder + "\\setup (4).exe");

    // Removing the first leaves the others' copies; each restores its own.
    ASSERT_TRUE(store.QuarantineRemoveEntry("c:\\one\\setup.exe"));
    EXPECT_FALSE(file(QFolder + "\\setup.exe"));
    ASSERT_TRUE(store.QuarantineSave());
    // A store loaded from the saved index restores the two remaining entries to their own sources
    // and then writes an empty index.
    QuarantineStore reloaded = newStore();
    ASSERT_TRUE(reloaded.QuarantineLoad(Index));
    for (std::size_t i = 1; i < sources.size(); ++i) {
        machine.files().remove(sources[i]);
        EXPECT_EQ(reloaded.QuarantineRestoreFile(sources[i], extractFilePath(sources[i])),
                  RestoreOutcome::Restored);
        EXPECT_EQ(file(sources[i]), bytesOf(50 + i, static_cast<unsigned>(i)));
    }
    EXPECT_EQ(file(QFolder + "\\setup (2).exe"), "stray");
    EXPECT_EQ(file(Index), "");
}

TEST_F(QuarantineStoreTest, RestoreRecreatesTheFolderOverwritesAndRewritesTheIndex) {
    machine.files().addFile("C:\\Gone\\Deep\\keep.exe", "keep me");
    machine.files().addFile("C:\\Data\\other.exe", "other");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Gone\\Deep\\keep.exe", "Unknown", ""));
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\other.exe", "Unknown", ""));
    // Removing C:\\Gone takes both folders, so the restore must create C:\\Gone\\Deep again.
    machine.files().remove("C:\\Gone");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\GONE\\deep\\keep.exe", "C:\\Gone\\Deep\\"),
              RestoreOutcome::Restored);
    EXPECT_EQ(file("C:\\Gone\\Deep\\keep.exe"), "keep me");
    // The index is rewritten with only the remaining entry, and its date is unchanged because the
    // clock never moved.
    EXPECT_EQ(file(Index), "C:\\Data\\other.exe\r\n" + QFolder +
                               "\\other.exe\r\nUnknown\r\n05.03.2024, 14:07:09\r\n"
                               "|795f3202b17cb6bc3d4b771d8c6c9eaf\r\n");
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"other.exe"});

    // A newer file at the target is overwritten by the stored bytes, and a second restore finds no
    // entry.
    machine.files().addFile("C:\\Data\\other.exe", "a newer file");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\other.exe", "C:\\Data\\"),
              RestoreOutcome::Restored);
    EXPECT_EQ(file("C:\\Data\\other.exe"), "other");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\other.exe", "C:\\Data\\"),
              RestoreOutcome::NotListed);
}

TEST_F(QuarantineStoreTest, RestoreChecksTheBytesThatWereCoded) {
    // The scan took the MD5 of "abc" (as md5sum gives it); by the add the
    // file held "abd". The copy holds "abd", and that is what comes back.
    const std::string abcMd5 = "900150983cd24fb0d6963f7d28e17f72";
    machine.files().addFile("C:\\Data\\changed.exe", "abd");
    // Extra keeps the scan's MD5, while CopyMd5 is taken from the bytes actually coded, and
    // restore checks against CopyMd5.
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\changed.exe", "Trojan", abcMd5));
    EXPECT_EQ(store.entries()[0].Extra, abcMd5) << "the scan's MD5 stays for the fix";
    EXPECT_EQ(store.entries()[0].CopyMd5, "4911e516e5aa21d327512e0c8b197616");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\changed.exe", "C:\\Data\\"),
              RestoreOutcome::Restored);
    EXPECT_EQ(file("C:\\Data\\changed.exe"), "abd");

    // A damaged copy overwrites nothing and stays.
    machine.files().addFile("C:\\Data\\good.exe", "abc");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\good.exe", "Trojan", abcMd5));
    std::string coded = *file(QFolder + "\\good.exe");
    // Flipping one bit of byte 1 makes the decoded bytes miss CopyMd5, so the restore stops before
    // writing the target.
    coded[1] ^= 1;
    machine.files().addFile(QFolder + "\\good.exe", coded);
    machine.files().addFile("C:\\Data\\good.exe", "what is there now");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\good.exe", "C:\\Data\\"),
              RestoreOutcome::Md5Mismatch);
    EXPECT_EQ(file("C:\\Data\\good.exe"), "what is there now") << "nothing overwritten";
    EXPECT_TRUE(store.QuarantineContains("C:\\Data\\good.exe"));
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"good.exe"});
}

TEST_F(QuarantineStoreTest, CopiesOfEarlierBuildsStillRestore) {
    // Copies coded as earlier builds coded them, pinned by the MD5 that
    // tests/tools/quarantine_coding_answers.py prints, listed as earlier
    // builds listed them: the scan's MD5 or nothing on the fifth line.
    const struct {
        std::size_t size;
        const char* plainMd5;
        const char* earlierMd5;
        bool fromScan;
    } cases[] = {
        {10000, "09445357d379ef5a5451e5d5654a8f7b", "b82fad4b0b7b059fa4c9345bee2d5868", true},
        {10000, "09445357d379ef5a5451e5d5654a8f7b", "b82fad4b0b7b059fa4c9345bee2d5868", false},
        {4096, "32696fd7d176a4abe51ef096a885fa89", "517b2621f3a87203dbb37b63369b1360", true},
        {17, "78e1f3af1f246fd0e9b1640f4e44a08f", "22a4b2513be1b0868d439a909e3c330f", false},
        {7, "b737c0e0adee2c8eea5ae308d2218aab", "06dfd85534843b19fbca2da5d8f0a33c", true},
    };
    // No add has run in this test yet, so the folder is made by hand for CodeFileCopy to write
    // into.
    machine.files().addDirectory(QFolder);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.fromScan ? " from the scan" : " by hand"));
        const std::string data = QuarantinePattern(c.size);
        machine.files().addFile("C:\\plain.bin", data);
        ASSERT_TRUE(CodeFileCopy(machine.files(), "C:\\plain.bin", QFolder + "\\old.exe",
                                 CodeDirection::Encode, {}, QuarantineCoding::EarlierBuilds));
        // This pins the coded bytes themselves before the store gets involved.
        ASSERT_EQ(Md5Hex(*file(QFolder + "\\old.exe")), c.earlierMd5);
        machine.files().addFile(Index, "C:\\Data\\old.exe\r\n" + QFolder +
                                           "\\old.exe\r\nTrojan\r\n01.02.2013, 10:00:00\r\n" +
                                           (c.fromScan ? c.plainMd5 : "") + "\r\n");
        // Each iteration rewrites the index, and reloadIfPresent picks up the new single entry.
        store.reloadIfPresent();
        EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\old.exe", "C:\\Data\\"),
                  RestoreOutcome::Restored);
        EXPECT_EQ(file("C:\\Data\\old.exe"), data);
        EXPECT_EQ(file(Index), "");
        EXPECT_TRUE(quarantineFiles().empty());
    }

    // An earlier build's entry whose copy is not the file it checks stays.
    machine.files().addFile("C:\\plain.bin", QuarantinePattern(10000));
    ASSERT_TRUE(CodeFileCopy(machine.files(), "C:\\plain.bin", QFolder + "\\old.exe",
                             CodeDirection::Encode, {}, QuarantineCoding::EarlierBuilds));
    // Thirty-two 'a's form a 32-hex fifth line and are read as Extra, and the decoded bytes do not
    // match it, so the restore is refused and the copy stays.
    machine.files().addFile(Index, "C:\\Data\\old.exe\r\n" + QFolder +
                                       "\\old.exe\r\nTrojan\r\n\r\n" + std::string(32, 'a') +
                                       "\r\n");
    store.reloadIfPresent();
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\old.exe", "C:\\Data\\"),
              RestoreOutcome::Md5Mismatch);
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"old.exe"});
}

TEST_F(QuarantineStoreTest, MissingOrDamagedCopiesAreReportedAndKept) {
    machine.files().addFile("C:\\Data\\a.exe", "aaaa");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\a.exe", "Unknown", ""));
    // With the copy gone, the restore reports NoStoredCopy and keeps the entry. The removal still
    // drops it, and a second removal returns false because nothing is listed.
    machine.files().remove(QFolder + "\\a.exe");
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\Data\\a.exe", "C:\\Data\\"),
              RestoreOutcome::NoStoredCopy);
    EXPECT_TRUE(store.QuarantineContains("C:\\Data\\a.exe"));
    // A removal with nothing to delete still drops the entry.
    EXPECT_TRUE(store.QuarantineRemoveEntry("C:\\Data\\a.exe"));
    EXPECT_FALSE(store.QuarantineRemoveEntry("C:\\Data\\a.exe"));
}

TEST_F(QuarantineStoreTest, ATamperedIndexNeverLeadsOutOfTheQuarantineFolder) {
    machine.files().addFile("C:\\WINDOWS\\system32\\kernel32.dll", "system");
    machine.files().addFile(Folder + "velqora.exe", "program");
    machine.files().addFile(QFolder + "\\kept.txt", "not listed");
    // Four copy paths point outside QFolder: a system file, QFolder itself through "..", the
    // program file through "..", and a mixed-slash path that climbs two levels.
    const std::string text =
        "C:\\x\\a.exe\r\nC:\\WINDOWS\\system32\\kernel32.dll\r\nUnknown\r\n\r\n\r\n"
        "C:\\x\\b.exe\r\n" +
        QFolder +
        "\\..\r\nUnknown\r\n\r\n\r\n"
        "C:\\x\\c.exe\r\n" +
        QFolder +
        "\\..\\velqora.exe\r\nUnknown\r\n\r\n\r\n"
        "C:\\x\\d.exe\r\n" +
        QFolder + "\\a/../../velqora.exe\r\nUnknown\r\n\r\n\r\n";
    machine.files().addFile(Index, text);
    store.reloadIfPresent();
    ASSERT_EQ(store.entries().size(), 4u);
    // Restore, remove and clear drop entries and delete the index file, but no file outside the
    // quarantine folder and no unlisted file inside it is touched.
    EXPECT_EQ(store.QuarantineRestoreFile("C:\\x\\a.exe", "C:\\x\\"), RestoreOutcome::NoStoredCopy);
    EXPECT_TRUE(store.QuarantineRemoveEntry("C:\\x\\a.exe"));
    EXPECT_TRUE(store.QuarantineRemoveEntry("C:\\x\\b.exe"));
    EXPECT_TRUE(store.clear());
    EXPECT_EQ(file("C:\\WINDOWS\\system32\\kernel32.dll"), "system");
    EXPECT_EQ(file(Folder + "velqora.exe"), "program");
    EXPECT_EQ(file(QFolder + "\\kept.txt"), "not listed");
    EXPECT_FALSE(file(Index).has_value());
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(QuarantineStoreTest, ClearDeletesListedCopiesAndTheIndexOnly) {
    machine.files().addFile("C:\\Data\\a.exe", "a");
    machine.files().addFile("C:\\Data\\b.exe", "b");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\a.exe", "Unknown", ""));
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\b.exe", "Unknown", ""));
    machine.files().addFile(QFolder + "\\notes.txt", "mine");
    // clear deletes the listed copies and the index file itself (not just its contents), and
    // leaves unlisted files and the sources alone.
    EXPECT_TRUE(store.clear());
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"notes.txt"});
    EXPECT_FALSE(machine.files().fileExists(Index));
    EXPECT_EQ(file("C:\\Data\\a.exe"), "a");
}

TEST_F(QuarantineStoreTest, ARemovalWhoseCopyStaysKeepsTheEntry) {
    machine.files().addFile("C:\\Data\\a.exe", "a");
    ASSERT_TRUE(store.QuarantineAddFile("C:\\Data\\a.exe", "Unknown", ""));
    // While the copy is locked and cannot be deleted, the removal returns false and keeps the
    // entry. After unlocking, the same call deletes the copy and drops the entry.
    machine.files().lock(QFolder + "\\a.exe");
    EXPECT_FALSE(store.QuarantineRemoveEntry("C:\\Data\\a.exe"));
    EXPECT_TRUE(store.QuarantineContains("C:\\Data\\a.exe"));
    machine.files().unlock(QFolder + "\\a.exe");
    EXPECT_TRUE(store.QuarantineRemoveEntry("C:\\Data\\a.exe"));
    EXPECT_TRUE(quarantineFiles().empty());
}

TEST(CopyFileBlocksTest, CopiesInBlocksAndFailsOnAnyError) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    const std::string data = bytesOf(200000);
    files.addFile("C:\\a.bin", data);
    int blocks = 0;
    // The callback runs once per block, and 200000 bytes give at least 3 calls.
    EXPECT_TRUE(CopyFileBlocks(files, "C:\\a.bin", "C:\\b.bin", [&] { ++blocks; }));
    EXPECT_EQ(files.contents("C:\\b.bin"), data);
    EXPECT_GE(blocks, 3);
    files.addFile("C:\\b.bin", "old and longer than nothing");
    files.addFile("C:\\empty.bin", "");
    // An empty source truncates an existing target, and {} stands for no callback.
    EXPECT_TRUE(CopyFileBlocks(files, "C:\\empty.bin", "C:\\b.bin", {}));
    EXPECT_EQ(files.contents("C:\\b.bin"), "") << "the target is truncated";
    // A missing source, a missing target folder, a write failing after 100000 bytes and a read
    // failing after 70000 bytes each return false.
    EXPECT_FALSE(CopyFileBlocks(files, "C:\\none.bin", "C:\\c.bin", {}));
    EXPECT_FALSE(CopyFileBlocks(files, "C:\\a.bin", "C:\\NoFolder\\c.bin", {}));
    files.failOn(FileOp::Write, "C:\\d.bin", {.afterBytes = 100000});
    EXPECT_FALSE(CopyFileBlocks(files, "C:\\a.bin", "C:\\d.bin", {}));
    files.failOn(FileOp::Read, "C:\\a.bin", {.afterBytes = 70000});
    EXPECT_FALSE(CopyFileBlocks(files, "C:\\a.bin", "C:\\e.bin", {}));
}

// --- faults ---------------------------------------------------------------

namespace {

struct Fault {
    FileOp op;
    std::string path;
    FileFault fault;
};

// Names the operation in the trace so a failing case can be found among the many runs of a loop.
std::string opName(FileOp op) {
    switch (op) {
    case FileOp::Open:
        return "open";
    case FileOp::Read:
        return "read";
    case FileOp::Write:
        return "write";
    case FileOp::Rename:
        return "rename";
    case FileOp::Delete:
        return "delete";
    case FileOp::DeleteOnReboot:
        return "delete on reboot";
    }
    return "?";
}

// Every operation on every path an add, a restore or a removal touches,
// failing once or every time, at the start or part way.
std::vector<Fault> everyFault(const std::vector<std::string>& paths) {
    // 5 operations × each path × fail once or always × fail at once or after 5000 bytes. With the
    // 7 paths below that gives 140 cases, and DeleteOnReboot is not among them.
    std::vector<Fault> faults;
    for (FileOp op : {FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Rename, FileOp::Delete})
        for (const std::string& path : paths)
            for (bool once : {true, false})
                for (std::uint64_t after : {std::uint64_t{0}, std::uint64_t{5000}})
                    faults.push_back({op, path, {.error = 0, .once = once, .afterBytes = after}});
    return faults;
}

const std::string Kept = "C:\\Data\\kept.exe";
const std::string Source = "C:\\Data\\sample.exe";

class QuarantineFaultTest : public QuarantineStoreTest {
  protected:
    // A quarantine holding `Kept`, and `Source` on the disk.
    void prepare() {
        // The fixture's machine is reused for every case, so the folder, the index and the restore
        // target go first and the two sources are written fresh.
        machine.files().remove(QFolder);
        machine.files().remove(Index);
        machine.files().remove("C:\\Back");
        machine.files().addFile(Kept, keptData);
        machine.files().addFile(Source, sourceData);
    }
    void inject(const Fault& f) { machine.files().failOn(f.op, f.path, f.fault); }
    // With the faults gone, a fresh run of the program restores `path`.
    void expectRestorable(const std::string& path, const std::string& data) {
        // Faults are cleared and a new store reads the index from disk, so this checks what was
        // saved rather than the list in memory. Restoring into C:\\Back\\, which prepare removed,
        // also makes the restore create that folder.
        machine.files().clearFaults();
        QuarantineStore fresh = newStore();
        fresh.reloadIfPresent();
        ASSERT_TRUE(fresh.QuarantineContains(path));
        ASSERT_EQ(fresh.QuarantineRestoreFile(path, "C:\\Back\\"), RestoreOutcome::Restored);
        EXPECT_EQ(file("C:\\Back\\" + extractFileName(path)), data);
    }

    const std::string keptData = bytesOf(9000, 1);
    const std::string sourceData = bytesOf(12000, 2);
    // These are the paths an add, a restore or a removal of Source may touch, including the index
    // and both restore targets.
    const std::vector<std::string> paths = {"*",
                                            Source,
                                            QFolder + "\\sample.exe",
                                            QFolder + "\\restoring.tmp",
                                            Index,
                                            "C:\\Data\\sample.exe",
                                            "C:\\Back\\sample.exe"};
};

} // namespace

TEST_F(QuarantineFaultTest, AFailedAddLosesNothing) {
    for (const Fault& f : everyFault(paths)) {
        SCOPED_TRACE(opName(f.op) + " " + f.path + (f.fault.once ? " once" : " always") +
                     " after " + std::to_string(f.fault.afterBytes));
        prepare();
        QuarantineStore store = newStore();
        // Kept goes in before the fault, so every case also checks that an unrelated stored copy
        // outlives the failure.
        ASSERT_TRUE(store.QuarantineAddFile(Kept, "Unknown", ""));
        inject(f);
        const bool added = store.QuarantineAddFile(Source, "Unknown", "");
        machine.files().clearFaults();
        EXPECT_EQ(file(Source), sourceData);
        // The in-memory list must agree with the result, and on failure only kept.exe may remain
        // in the folder.
        EXPECT_EQ(store.QuarantineContains(Source), added);
        if (!added) {
            std::vector<std::string> left = quarantineFiles();
            EXPECT_EQ(left, std::vector<std::string>{"kept.exe"}) << "nothing half made";
        }
        expectRestorable(Kept, keptData);
        if (added) expectRestorable(Source, sourceData);
    }
}

TEST_F(QuarantineFaultTest, AFailedRestoreKeepsTheStoredCopy) {
    for (const Fault& f : everyFault(paths)) {
        SCOPED_TRACE(opName(f.op) + " " + f.path + (f.fault.once ? " once" : " always") +
                     " after " + std::to_string(f.fault.afterBytes));
        prepare();
        QuarantineStore store = newStore();
        ASSERT_TRUE(store.QuarantineAddFile(Kept, "Unknown", ""));
        ASSERT_TRUE(store.QuarantineAddFile(Source, "Unknown", ""));
        machine.files().remove(Source);
        inject(f);
        const RestoreOutcome outcome = store.QuarantineRestoreFile(Source, "C:\\Data\\");
        machine.files().clearFaults();
        // On success a fresh store must no longer list Source, so the dropped entry reached the
        // disk. Otherwise the entry and its copy must still restore once the faults are gone.
        if (outcome == RestoreOutcome::Restored) {
            EXPECT_EQ(file(Source), sourceData);
            QuarantineStore fresh = newStore();
            fresh.reloadIfPresent();
            EXPECT_FALSE(fresh.QuarantineContains(Source));
        } else {
            EXPECT_TRUE(store.QuarantineContains(Source));
            expectRestorable(Source, sourceData);
        }
        expectRestorable(Kept, keptData);
    }
}

TEST_F(QuarantineFaultTest, AFailedRemovalKeepsWhatItDoesNotDelete) {
    for (const Fault& f : everyFault(paths)) {
        SCOPED_TRACE(opName(f.op) + " " + f.path + (f.fault.once ? " once" : " always") +
                     " after " + std::to_string(f.fault.afterBytes));
        prepare();
        QuarantineStore store = newStore();
        ASSERT_TRUE(store.QuarantineAddFile(Kept, "Unknown", ""));
        ASSERT_TRUE(store.QuarantineAddFile(Source, "Unknown", ""));
        inject(f);
        const bool removed = store.QuarantineRemoveEntry(Source);
        // Save runs under the same fault, so the entry may be dropped in memory while still listed
        // on disk.
        const bool saved = store.QuarantineSave();
        machine.files().clearFaults();
        EXPECT_EQ(file(Source), sourceData);
        // The in-memory list keeps Source exactly when the removal reports failure.
        EXPECT_NE(store.QuarantineContains(Source), removed);
        if (!removed || !saved) {
            // The entry is still listed somewhere: then its copy is there.
            QuarantineStore fresh = newStore();
            fresh.reloadIfPresent();
            // A listed entry whose copy still exists must restore, and an entry listed without its
            // copy is not checked further.
            if (fresh.QuarantineContains(Source) && file(QFolder + "\\sample.exe"))
                expectRestorable(Source, sourceData);
        }
        expectRestorable(Kept, keptData);
    }
}

TEST_F(QuarantineStoreTest, TheFixKeepsOneCopyOfEachFileOnly) {
    const std::string evil = "C:\\Bad\\evil.exe";
    // MD5 of "MZ evil", as md5sum gives it.
    const std::string md5 = "41ba169c06afe631daa423800b1158c0";
    machine.files().addFile(evil, "MZ evil");
    ASSERT_TRUE(store.QuarantineAddFile(evil, "Trojan.Evil", md5));

    // The same file again (letter case aside): no second copy, and kept.
    EXPECT_TRUE(store.QuarantineKeepCopy("C:\\BAD\\EVIL.EXE", "Trojan.Evil", md5));
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(quarantineFiles(), std::vector<std::string>{"evil.exe"});

    // Other content under the listed name cannot be kept beside it.
    EXPECT_FALSE(store.QuarantineKeepCopy(evil, "Trojan.Evil", std::string(32, '0')));
    EXPECT_EQ(store.entries().size(), 1u);

    // A file not listed yet gets its copy, read from the index on disk first.
    const std::string worm = "C:\\Bad\\worm.exe";
    machine.files().addFile(worm, "MZ worm");
    QuarantineStore fresh = newStore();
    // The new store reads the index on disk before adding, so worm.exe comes after the earlier
    // store's evil.exe.
    EXPECT_TRUE(fresh.QuarantineKeepCopy(worm, "Worm.W", std::string(32, '1')));
    ASSERT_EQ(fresh.entries().size(), 2u);
    EXPECT_EQ(fresh.entries()[0].FileName, evil);
    EXPECT_EQ(fresh.entries()[1].FileName, worm);
}
