// What every Files implementation shares: Windows path rules, find-files
// wildcards, attributes, the read-only and locked refusals, moves, copies,
// the crash-safe write, chunked reads and streams, folders.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

#include <set>

namespace vq::contract {
namespace {

using Names = std::vector<std::string>;

// Windows error codes the Files interface does not name.
constexpr std::uint32_t InvalidName = 123;
// The error removeDirectory gives for a path that names a file, as
// FilesAndFoldersAreNotMistakenForEachOther expects.
constexpr std::uint32_t DirectoryInvalid = 267;

// Adds nothing to ContractTest; it names the suite and is the base for FindFilesContract.
class FilesContract : public ContractTest {};

// A repeatable pattern that holds 0 and high bytes. Since 7 is odd, i*7 cycles through all 256
// values, and i/251 shifts the cycle every 251 bytes. For example, i = 1 gives 7, and i = 251
// gives (1757 + 1) & 0xFF = 222.
std::string binaryBytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// found reports "." and ".." for an existing folder, while listFiles leaves them out, so an empty
// folder gives an empty listing.
TEST_F(FilesContract, ScratchFolderExistsAndIsEmpty) {
    const std::string folder = backend().scratchFolder();
    EXPECT_TRUE(files().directoryExists(folder));
    EXPECT_FALSE(files().fileExists(folder));
    EXPECT_EQ(found(folder + "\\*"), (Names{".", ".."}));
    auto listed = files().listFiles(folder + "\\*");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

TEST_F(FilesContract, WriteThenReadGivesTheSameBytes) {
    // The appended NUL, CR LF and 0xFF bytes show that no text translation happens: 5004 bytes go
    // in and the same bytes come back.
    const std::string bytes = binaryBytes(5000) + std::string("\0\r\n\xFF", 4);
    ASSERT_TRUE(files().writeFile(at("data.bin"), bytes));
    EXPECT_TRUE(files().fileExists(at("data.bin")));
    EXPECT_FALSE(files().directoryExists(at("data.bin")));
    EXPECT_EQ(files().fileSize(at("data.bin")), bytes.size());
    std::string back;
    ASSERT_TRUE(files().readFile(at("data.bin"), back));
    EXPECT_EQ(back, bytes);

    // Writing again truncates.
    ASSERT_TRUE(files().writeFile(at("data.bin"), "short"));
    EXPECT_EQ(readText(at("data.bin")), "short");
    // A zero-length write still creates the file, which then reads back as "".
    ASSERT_TRUE(files().writeFile(at("empty.txt"), ""));
    EXPECT_EQ(files().fileSize(at("empty.txt")), 0u);
    EXPECT_EQ(readText(at("empty.txt")), "");
}

TEST_F(FilesContract, AppendCreatesAndExtends) {
    ASSERT_TRUE(files().appendFile(at("log.txt"), "one\r\n"));
    ASSERT_TRUE(files().appendFile(at("log.txt"), "two\r\n"));
    EXPECT_EQ(readText(at("log.txt")), "one\r\ntwo\r\n");
}

TEST_F(FilesContract, NamesIgnoreCaseAndKeepTheirStoredCase) {
    ASSERT_TRUE(files().writeFile(at("MixedCase.TXT"), "first"));
    EXPECT_TRUE(files().fileExists(at("mixedcase.txt")));
    EXPECT_TRUE(files().fileExists(at("MIXEDCASE.txt")));
    EXPECT_EQ(readText(at("mIxEdCaSe.TxT")), "first");
    // Writing through another spelling rewrites the same file under its name.
    ASSERT_TRUE(files().writeFile(at("MIXEDCASE.TXT"), "second"));
    // The listing keeps the first spelling, "MixedCase.TXT", even after a write through
    // "MIXEDCASE.TXT".
    EXPECT_EQ(found(at("*.txt")), (Names{"MixedCase.TXT"}));
    EXPECT_EQ(readText(at("mixedcase.txt")), "second");
    // The folder part ignores case too.
    const std::string upperFolder = ansiUpperCase(backend().scratchFolder());
    EXPECT_TRUE(files().directoryExists(upperFolder));
    EXPECT_EQ(readText(upperFolder + "\\MIXEDCASE.TXT"), "second");
}

// Every backslash becomes '/', including the drive's, and both the exists check and the read must
// still work.
TEST_F(FilesContract, ForwardSlashesWorkAsSeparators) {
    ASSERT_TRUE(files().writeFile(at("slash.txt"), "x"));
    std::string p = at("slash.txt");
    std::replace(p.begin(), p.end(), '\\', '/');
    EXPECT_TRUE(files().fileExists(p));
    EXPECT_EQ(readText(p), "x");
}

// FileNotFound means the folder exists but the name does not; PathNotFound means a folder on the
// way is missing.
TEST_F(FilesContract, MissingFilesAndFoldersGiveTheirErrors) {
    std::string data;
    EXPECT_EQ(files().readFile(at("missing.txt"), data).error(), WinError::FileNotFound);
    EXPECT_EQ(files().readFile(at("nofolder\\missing.txt"), data).error(), WinError::PathNotFound);
    EXPECT_EQ(files().openRead(at("missing.txt")).error(), WinError::FileNotFound);
    // A file can only be created in an existing folder.
    EXPECT_EQ(files().writeFile(at("nofolder\\new.txt"), "x").error(), WinError::PathNotFound);
    EXPECT_FALSE(files().fileExists(at("missing.txt")));
    EXPECT_FALSE(files().directoryExists(at("missing")));
    EXPECT_FALSE(files().fileSize(at("missing.txt")).ok());
    EXPECT_EQ(files().attributes(at("missing.txt")).error(), WinError::FileNotFound);
    EXPECT_FALSE(files().lastWriteTime(at("missing.txt")).ok());
    EXPECT_EQ(files().deleteFile(at("missing.txt")).error(), WinError::FileNotFound);
}

// info and listFiles must agree field by field. The listing leaves out "." and "..", so exactly
// the file and the folder are expected.
TEST_F(FilesContract, InfoAndTheListingGiveTheFactsInOneCall) {
    ASSERT_TRUE(files().writeFile(at("a.txt"), "12345"));
    ASSERT_TRUE(files().createDirectory(at("sub")));
    auto file = files().info(at("a.txt"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->isDirectory());
    EXPECT_EQ(file->size, 5u);
    // A fresh file has nonzero creation and access times, and it cannot be created after its last
    // write.
    EXPECT_NE(file->created, 0u);
    EXPECT_NE(file->lastAccess, 0u);
    EXPECT_LE(file->created, file->lastWrite);
    auto folder = files().info(at("sub"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isDirectory());
    EXPECT_EQ(folder->size, 0u);

    auto listed = files().listFiles(at("*"));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    for (const FoundFile& f : *listed) {
        auto one = files().info(at(f.name));
        ASSERT_TRUE(one) << f.name;
        EXPECT_EQ(f.attributes, one->attributes) << f.name;
        EXPECT_EQ(f.created, one->created) << f.name;
        EXPECT_EQ(f.lastWrite, one->lastWrite) << f.name;
        if (!f.isDirectory()) {
            EXPECT_EQ(f.size, 5u);
        }
    }
    // Nothing matching is an empty listing; a missing folder is a failure.
    auto none = files().listFiles(at("*.zip"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(files().listFiles(at("nofolder\\*")).error(), WinError::PathNotFound);
    EXPECT_EQ(files().info(at("missing.txt")).error(), WinError::FileNotFound);
    EXPECT_EQ(files().info(at("nofolder\\x.txt")).error(), WinError::PathNotFound);
}

// Six files plus a subfolder, each file holding its own name, so every size equals the name's
// length ("abc.exe" is 7 bytes).
class FindFilesContract : public FilesContract {
  protected:
    void SetUp() override {
        FilesContract::SetUp();
        for (const char* name : {"a.txt", "b.TXT", "abc.exe", "noext", "ab.txt.bak", "Readme.md"})
            ASSERT_TRUE(files().writeFile(at(name), name));
        ASSERT_TRUE(files().createDirectory(at("Sub")));
        ASSERT_TRUE(files().writeFile(at("Sub\\inner.txt"), "inner"));
    }
};

// The names are sorted by byte value, so upper-case "Readme.md" and "Sub" come before the
// lower-case names, and "." and ".." come first.
TEST_F(FindFilesContract, StarListsEverythingWithDotEntries) {
    EXPECT_EQ(found(at("*")), (Names{".", "..", "Readme.md", "Sub", "a.txt", "ab.txt.bak",
                                     "abc.exe", "b.TXT", "noext"}));
    // "*.*" also matches names without a dot.
    EXPECT_EQ(found(at("*.*")), found(at("*")));
}

// Both pattern and names ignore case. "?" matches exactly one character, and "*.bak" matches only
// the last extension of "ab.txt.bak".
TEST_F(FindFilesContract, ExtensionsAndQuestionMarks) {
    EXPECT_EQ(found(at("*.txt")), (Names{"a.txt", "b.TXT"}));
    EXPECT_EQ(found(at("*.EXE")), (Names{"abc.exe"}));
    EXPECT_EQ(found(at("?.txt")), (Names{"a.txt", "b.TXT"}));
    EXPECT_EQ(found(at("a*")), (Names{"a.txt", "ab.txt.bak", "abc.exe"}));
    EXPECT_EQ(found(at("ab?.exe")), (Names{"abc.exe"}));
    EXPECT_EQ(found(at("*.bak")), (Names{"ab.txt.bak"}));
    EXPECT_EQ(found(at("*ext")), (Names{"noext"}));
    EXPECT_EQ(found(at("README.MD")), (Names{"Readme.md"}));
    EXPECT_EQ(found(at("sub\\*.txt")), (Names{"inner.txt"}));
}

// "*" may span dots, so "*.t*" matches "ab.txt.bak". "*.tx" matches nothing, because the extension
// must match whole.
TEST_F(FindFilesContract, MoreWildcards) {
    EXPECT_EQ(found(at("*.t*")), (Names{"a.txt", "ab.txt.bak", "b.TXT"}));
    EXPECT_EQ(found(at("no???")), (Names{"noext"}));
    EXPECT_EQ(found(at("*txt")), (Names{"a.txt", "b.TXT"}));
    EXPECT_EQ(found(at("*.tx")), Names{});
}

// With 8.3 names, the long ".html" file also has a short name ending ".HTM", so "*.htm" matches it
// through that name.
TEST_F(FindFilesContract, ThreeLetterExtensionsAlsoMatchTheShortName) {
    if (!backend().keepsShortNames()) GTEST_SKIP() << backend().name() << " keeps no short names";
    ASSERT_TRUE(files().writeFile(at("long page name.html"), "<html>"));
    EXPECT_EQ(found(at("*.htm")), (Names{"long page name.html"}));
    EXPECT_EQ(found(at("*.html")), (Names{"long page name.html"}));
}

TEST_F(FindFilesContract, EntriesCarryTheirFacts) {
    std::map<std::string, FoundFile> byName;
    // Entries are copied into the map by name; "." and ".." are present too and must report
    // themselves as folders.
    ASSERT_TRUE(files().findFiles(at("*"), [&](const FoundFile& f) {
        byName[f.name] = f;
        return true;
    }));
    ASSERT_EQ(byName.count("Sub"), 1u);
    EXPECT_TRUE(byName["Sub"].isDirectory());
    EXPECT_TRUE(byName["."].isDirectory());
    EXPECT_TRUE(byName[".."].isDirectory());
    EXPECT_FALSE(byName["a.txt"].isDirectory());
    EXPECT_EQ(byName["abc.exe"].size, 7u);
    // A listed entry's write time is the same value lastWriteTime gives for the file.
    EXPECT_EQ(byName["a.txt"].lastWrite, files().lastWriteTime(at("a.txt")));
    EXPECT_NE(byName["a.txt"].lastWrite, 0u);
}

// Unlike listFiles, findFiles reports no match as FileNotFound and a missing folder as
// PathNotFound, and the callback is never called.
TEST_F(FindFilesContract, NothingMatchingAndMissingFolders) {
    bool called = false;
    auto note = [&](const FoundFile&) {
        called = true;
        return true;
    };
    EXPECT_EQ(files().findFiles(at("*.zip"), note).error(), WinError::FileNotFound);
    EXPECT_EQ(files().findFiles(at("nofolder\\*"), note).error(), WinError::PathNotFound);
    EXPECT_FALSE(called);
}

// Returning false after the first entry stops the walk, and the call still counts as a success.
TEST_F(FindFilesContract, TheCallbackStopsTheWalk) {
    int calls = 0;
    EXPECT_TRUE(files().findFiles(at("*"), [&](const FoundFile&) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

// ReadOnly must be kept by every backend; Hidden only where the backend keeps it. Setting Normal
// then clears both.
TEST_F(FilesContract, AttributesCanBeSetAndCleared) {
    ASSERT_TRUE(files().writeFile(at("attr.txt"), "x"));
    auto a = files().attributes(at("attr.txt"));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(*a & (FileAttr::Directory | FileAttr::ReadOnly | FileAttr::Hidden), 0u);

    ASSERT_TRUE(files().setAttributes(at("attr.txt"), FileAttr::ReadOnly | FileAttr::Hidden));
    a = files().attributes(at("attr.txt"));
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(*a & FileAttr::ReadOnly);
    EXPECT_EQ((*a & FileAttr::Hidden) != 0, backend().keepsHiddenAndSystem());
    EXPECT_FALSE(*a & FileAttr::Directory);

    ASSERT_TRUE(files().setAttributes(at("attr.txt"), FileAttr::Normal));
    a = files().attributes(at("attr.txt"));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(*a & (FileAttr::ReadOnly | FileAttr::Hidden), 0u);

    ASSERT_TRUE(files().createDirectory(at("folder")));
    a = files().attributes(at("folder"));
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(*a & FileAttr::Directory);
}

// Every way of changing a read-only file fails with AccessDenied and leaves its contents. Once the
// attribute is cleared, deleting it works.
TEST_F(FilesContract, ReadOnlyFileRefusesDeleteAndOverwriteUntilCleared) {
    ASSERT_TRUE(files().writeFile(at("ro.txt"), "keep"));
    ASSERT_TRUE(files().setAttributes(at("ro.txt"), FileAttr::ReadOnly));
    EXPECT_EQ(files().deleteFile(at("ro.txt")).error(), WinError::AccessDenied);
    EXPECT_EQ(files().writeFile(at("ro.txt"), "changed").error(), WinError::AccessDenied);
    EXPECT_EQ(files().appendFile(at("ro.txt"), "more").error(), WinError::AccessDenied);
    EXPECT_EQ(files().openStream(at("ro.txt"), OpenMode::ReadWrite).error(),
              WinError::AccessDenied);
    EXPECT_TRUE(files().fileExists(at("ro.txt")));
    EXPECT_EQ(readText(at("ro.txt")), "keep");

    ASSERT_TRUE(files().setAttributes(at("ro.txt"), FileAttr::Normal));
    EXPECT_TRUE(files().deleteFile(at("ro.txt")));
    EXPECT_FALSE(files().fileExists(at("ro.txt")));
}

// deleteFile does not remove folders; it refuses them with AccessDenied, and the folder stays.
TEST_F(FilesContract, DeleteRefusesFolders) {
    ASSERT_TRUE(files().createDirectory(at("dir")));
    EXPECT_EQ(files().deleteFile(at("dir")).error(), WinError::AccessDenied);
    EXPECT_TRUE(files().directoryExists(at("dir")));
}

// moveFile's third argument allows replacing. Without it, an existing target gives AlreadyExists
// and both files stay; with it, the target takes the source's contents and the source goes.
TEST_F(FilesContract, MoveWithAndWithoutReplace) {
    ASSERT_TRUE(files().writeFile(at("a.txt"), "A"));
    ASSERT_TRUE(files().writeFile(at("b.txt"), "B"));

    ASSERT_TRUE(files().moveFile(at("a.txt"), at("c.txt"), false));
    EXPECT_FALSE(files().fileExists(at("a.txt")));
    EXPECT_EQ(readText(at("c.txt")), "A");

    EXPECT_EQ(files().moveFile(at("c.txt"), at("b.txt"), false).error(), WinError::AlreadyExists);
    EXPECT_EQ(readText(at("b.txt")), "B");
    EXPECT_EQ(readText(at("c.txt")), "A");

    ASSERT_TRUE(files().moveFile(at("c.txt"), at("b.txt"), true));
    EXPECT_FALSE(files().fileExists(at("c.txt")));
    EXPECT_EQ(readText(at("b.txt")), "A");

    EXPECT_EQ(files().moveFile(at("missing.txt"), at("d.txt"), true).error(),
              WinError::FileNotFound);
    // A missing target folder fails with PathNotFound and leaves the source in place.
    EXPECT_EQ(files().moveFile(at("b.txt"), at("nofolder\\b.txt"), true).error(),
              WinError::PathNotFound);
    EXPECT_TRUE(files().fileExists(at("b.txt")));
}

// Renaming a folder carries its contents. A rename that changes only the case changes the stored
// name too.
TEST_F(FilesContract, MoveRenamesFoldersAndChangesCase) {
    ASSERT_TRUE(files().createDirectory(at("old")));
    ASSERT_TRUE(files().writeFile(at("old\\f.txt"), "f"));
    ASSERT_TRUE(files().moveFile(at("old"), at("New"), false));
    EXPECT_FALSE(files().directoryExists(at("old")));
    EXPECT_EQ(readText(at("new\\f.txt")), "f");

    ASSERT_TRUE(files().moveFile(at("new\\f.txt"), at("new\\F.TXT"), false));
    EXPECT_EQ(found(at("New\\*.txt")), (Names{"F.TXT"}));
    EXPECT_EQ(readText(at("new\\f.txt")), "f");
}

// The ReadOnly attribute travels with the moved file, and the read-only target refuses replacement
// by a move or a copy. The attribute is cleared at the end.
TEST_F(FilesContract, AReadOnlyFileCanBeMovedButNotReplaced) {
    ASSERT_TRUE(files().writeFile(at("ro.txt"), "ro"));
    ASSERT_TRUE(files().setAttributes(at("ro.txt"), FileAttr::ReadOnly));
    ASSERT_TRUE(files().moveFile(at("ro.txt"), at("moved.txt"), false));
    EXPECT_EQ(readText(at("moved.txt")), "ro");
    EXPECT_TRUE(*files().attributes(at("moved.txt")) & FileAttr::ReadOnly);

    ASSERT_TRUE(files().writeFile(at("new.txt"), "new"));
    EXPECT_EQ(files().moveFile(at("new.txt"), at("moved.txt"), true).error(),
              WinError::AccessDenied);
    EXPECT_EQ(files().copyFile(at("new.txt"), at("moved.txt"), false).error(),
              WinError::AccessDenied);
    EXPECT_EQ(readText(at("moved.txt")), "ro");
    ASSERT_TRUE(files().setAttributes(at("moved.txt"), FileAttr::Normal));
}

// The crash-safe write fails with AccessDenied on a read-only target, and the listing shows that
// no temporary file was left behind.
TEST_F(FilesContract, CrashSafeWriteOntoAReadOnlyFileFailsAndKeepsIt) {
    ASSERT_TRUE(files().writeFile(at("ro.dat"), "old"));
    ASSERT_TRUE(files().setAttributes(at("ro.dat"), FileAttr::ReadOnly));
    EXPECT_EQ(files().writeFileAtomic(at("ro.dat"), "new").error(), WinError::AccessDenied);
    EXPECT_EQ(readText(at("ro.dat")), "old");
    EXPECT_EQ(found(at("*")), (Names{".", "..", "ro.dat"}));
    ASSERT_TRUE(files().setAttributes(at("ro.dat"), FileAttr::Normal));
}

// copyFile's third argument is the opposite of moveFile's: true means fail if the target exists
// (FileExists), and false overwrites it. The copy keeps the source's last write time.
TEST_F(FilesContract, CopyKeepsTheSourceAndItsTime) {
    ASSERT_TRUE(files().writeFile(at("src.bin"), binaryBytes(3000)));
    ASSERT_TRUE(files().copyFile(at("src.bin"), at("dst.bin"), true));
    EXPECT_EQ(readText(at("dst.bin")), binaryBytes(3000));
    EXPECT_EQ(readText(at("src.bin")), binaryBytes(3000));
    EXPECT_EQ(files().lastWriteTime(at("dst.bin")), files().lastWriteTime(at("src.bin")));

    ASSERT_TRUE(files().writeFile(at("other.txt"), "other"));
    EXPECT_EQ(files().copyFile(at("other.txt"), at("dst.bin"), true).error(), WinError::FileExists);
    EXPECT_EQ(readText(at("dst.bin")), binaryBytes(3000));
    ASSERT_TRUE(files().copyFile(at("other.txt"), at("dst.bin"), false));
    EXPECT_EQ(readText(at("dst.bin")), "other");

    EXPECT_EQ(files().copyFile(at("missing.txt"), at("x.txt"), false).error(),
              WinError::FileNotFound);
}

// The exact listing afterwards shows that neither the replacing write nor the fresh one leaves a
// temporary file.
TEST_F(FilesContract, CrashSafeWriteReplacesAndLeavesNothingBehind) {
    ASSERT_TRUE(files().writeFile(at("db.dat"), "old contents"));
    ASSERT_TRUE(files().writeFileAtomic(at("db.dat"), "new contents, longer than before"));
    EXPECT_EQ(readText(at("db.dat")), "new contents, longer than before");
    ASSERT_TRUE(files().writeFileAtomic(at("fresh.dat"), "fresh"));
    EXPECT_EQ(readText(at("fresh.dat")), "fresh");
    EXPECT_EQ(found(at("*")), (Names{".", "..", "db.dat", "fresh.dat"}));
}

// The crash-safe write creates no folders; the missing folder stays missing.
TEST_F(FilesContract, CrashSafeWriteIntoAMissingFolderFails) {
    EXPECT_FALSE(files().writeFileAtomic(at("nofolder\\x.dat"), "x"));
    EXPECT_FALSE(files().directoryExists(at("nofolder")));
}

// 777 does not divide 10000, so the last read is partial: 12 × 777 = 9324 bytes, then 676 bytes,
// then 0 to mark the end. Further reads keep giving 0.
TEST_F(FilesContract, ChunkedReadsDeliverTheWholeFile) {
    const std::string bytes = binaryBytes(10000);
    ASSERT_TRUE(files().writeFile(at("big.bin"), bytes));
    auto opened = files().openRead(at("big.bin"));
    ASSERT_TRUE(opened);
    FileReader& reader = **opened;
    EXPECT_EQ(reader.size(), std::uint64_t{bytes.size()});
    std::string back;
    char buffer[777];
    for (;;) {
        auto n = reader.read(buffer, sizeof buffer);
        ASSERT_TRUE(n.ok());
        if (*n == 0) break;
        EXPECT_LE(*n, sizeof buffer);
        back.append(buffer, *n);
    }
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(reader.read(buffer, sizeof buffer), std::size_t{0});
}

// An open reader allows other reads but refuses deletion with SharingViolation; once reset closes
// it, the delete succeeds.
TEST_F(FilesContract, AnOpenReaderSharesReadingAndWritingButNotDeleting) {
    if (!backend().keepsShareModes()) GTEST_SKIP() << backend().name() << " keeps no share modes";
    ASSERT_TRUE(files().writeFile(at("open.txt"), "open"));
    auto reader = files().openRead(at("open.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(readText(at("open.txt")), "open");
    EXPECT_EQ(files().deleteFile(at("open.txt")).error(), WinError::SharingViolation);
    reader->reset();
    EXPECT_TRUE(files().deleteFile(at("open.txt")));
}

TEST_F(FilesContract, StreamsWriteSeekReadAndTruncate) {
    auto opened = files().openStream(at("stream.bin"), OpenMode::CreateWrite);
    ASSERT_TRUE(opened);
    auto& stream = *opened;
    ASSERT_TRUE(stream->write("0123456789"));
    // A write moves the position to its end, and the size grows to match.
    EXPECT_EQ(stream->position(), std::uint64_t{10});
    EXPECT_EQ(stream->size(), std::uint64_t{10});
    // Seeking back and writing overwrites in place: "0123456789" becomes "01ab456789".
    ASSERT_TRUE(stream->seek(2));
    ASSERT_TRUE(stream->write("ab"));
    ASSERT_TRUE(stream->seek(0));
    char buffer[16] = {};
    auto n = stream->read(buffer, sizeof buffer);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(buffer, *n), "01ab456789");
    // truncate cuts at the current position, so seeking to 6 leaves "01ab45".
    ASSERT_TRUE(stream->seek(6));
    ASSERT_TRUE(stream->truncate());
    ASSERT_TRUE(stream->flush());
    EXPECT_EQ(stream->size(), std::uint64_t{6});
    // Others may read meanwhile, not write.
    EXPECT_EQ(readText(at("stream.bin")), "01ab45");
    // Only where share modes are kept does the open stream refuse a second writer.
    if (backend().keepsShareModes()) {
        EXPECT_EQ(files().writeFile(at("stream.bin"), "x").error(), WinError::SharingViolation);
    }
    stream.reset();

    auto appending = files().openStream(at("stream.bin"), OpenMode::Append);
    ASSERT_TRUE(appending);
    auto& append = *appending;
    // Append opens at the end of the file, position 6, so the write extends it.
    EXPECT_EQ(append->position(), std::uint64_t{6});
    ASSERT_TRUE(append->write("!"));
    append.reset();
    EXPECT_EQ(readText(at("stream.bin")), "01ab45!");

    auto reopened = files().openStream(at("stream.bin"), OpenMode::ReadWrite);
    ASSERT_TRUE(reopened);
    auto& existing = *reopened;
    // ReadWrite opens at position 0 without truncating, so one byte overwrites "0" and the rest
    // stays.
    EXPECT_EQ(existing->position(), std::uint64_t{0});
    ASSERT_TRUE(existing->write("X"));
    existing.reset();
    EXPECT_EQ(readText(at("stream.bin")), "X1ab45!");

    EXPECT_EQ(files().openStream(at("missing.bin"), OpenMode::ReadWrite).error(),
              WinError::FileNotFound);
}

// createDirectory makes one level and fails if the name exists or its parent is missing;
// createDirectories makes the whole chain.
TEST_F(FilesContract, FoldersAreCreatedOneLevelAndRemovedWhenEmpty) {
    ASSERT_TRUE(files().createDirectory(at("dir")));
    EXPECT_TRUE(files().directoryExists(at("dir")));
    EXPECT_EQ(files().createDirectory(at("dir")).error(), WinError::AlreadyExists);
    EXPECT_EQ(files().createDirectory(at("nofolder\\dir")).error(), WinError::PathNotFound);

    ASSERT_TRUE(files().writeFile(at("dir\\f.txt"), "f"));
    // A folder with a file in it is refused with DirNotEmpty and stays.
    EXPECT_EQ(files().removeDirectory(at("dir")).error(), WinError::DirNotEmpty);
    EXPECT_TRUE(files().directoryExists(at("dir")));
    ASSERT_TRUE(files().deleteFile(at("dir\\f.txt")));
    EXPECT_TRUE(files().removeDirectory(at("DIR")));
    EXPECT_FALSE(files().directoryExists(at("dir")));
    // Once the folder is gone, removing it again gives FileNotFound, not PathNotFound, because its
    // parent exists.
    EXPECT_EQ(files().removeDirectory(at("dir")).error(), WinError::FileNotFound);

    EXPECT_TRUE(files().createDirectories(at("x\\y\\z")));
    EXPECT_TRUE(files().directoryExists(at("x\\y\\z")));
}

TEST_F(FilesContract, WritingChangesTheLastWriteTime) {
    ASSERT_TRUE(files().writeFile(at("t.txt"), "1"));
    auto first = files().lastWriteTime(at("t.txt"));
    ASSERT_TRUE(first.ok());
    // The 50 ms pause lets the clock move, so the second write time must be strictly later.
    machine().clock().sleep(50);
    ASSERT_TRUE(files().writeFile(at("t.txt"), "2"));
    auto second = files().lastWriteTime(at("t.txt"));
    ASSERT_TRUE(second.ok());
    EXPECT_GT(*second, *first);
}

// Without read sharing, the lock refuses reading, writing, deleting and renaming alike, and
// everything works again after unlockFile.
TEST_F(FilesContract, LockedFileRefusesWritingDeletingRenamingAndReading) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    ASSERT_TRUE(files().writeFile(at("locked.txt"), "locked"));
    ASSERT_TRUE(backend().lockFile(at("locked.txt"), false));
    std::string data;
    EXPECT_EQ(files().readFile(at("locked.txt"), data).error(), WinError::SharingViolation);
    EXPECT_EQ(files().writeFile(at("locked.txt"), "x").error(), WinError::SharingViolation);
    EXPECT_EQ(files().deleteFile(at("locked.txt")).error(), WinError::SharingViolation);
    EXPECT_EQ(files().moveFile(at("locked.txt"), at("moved.txt"), false).error(),
              WinError::SharingViolation);
    EXPECT_TRUE(files().fileExists(at("locked.txt")));
    backend().unlockFile(at("locked.txt"));
    EXPECT_EQ(readText(at("locked.txt")), "locked");
    EXPECT_TRUE(files().deleteFile(at("locked.txt")));
}

// With read sharing, reading, opening and copying the file from it succeed, while writing and
// deleting still fail.
TEST_F(FilesContract, LockedFileThatSharesReadingCanBeRead) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    ASSERT_TRUE(files().writeFile(at("shared.txt"), "shared"));
    ASSERT_TRUE(backend().lockFile(at("shared.txt"), true));
    EXPECT_EQ(readText(at("shared.txt")), "shared");
    EXPECT_TRUE(files().openRead(at("shared.txt")));
    EXPECT_TRUE(files().copyFile(at("shared.txt"), at("copy.txt"), true));
    EXPECT_EQ(files().writeFile(at("shared.txt"), "x").error(), WinError::SharingViolation);
    EXPECT_EQ(files().deleteFile(at("shared.txt")).error(), WinError::SharingViolation);
    backend().unlockFile(at("shared.txt"));
}

TEST_F(FilesContract, CrashSafeWriteOntoALockedFileFailsAndKeepsIt) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    ASSERT_TRUE(files().writeFile(at("held.dat"), "old"));
    ASSERT_TRUE(backend().lockFile(at("held.dat"), true));
    EXPECT_EQ(files().writeFileAtomic(at("held.dat"), "new").error(),
              WinError::AccessDenied); // renaming onto a held file
    EXPECT_EQ(readText(at("held.dat")), "old");
    // The failed crash-safe write leaves only the held file in the folder.
    EXPECT_EQ(found(at("*")), (Names{".", "..", "held.dat"}));
    backend().unlockFile(at("held.dat"));
}

// Rewriting a Hidden or System file in place, whether by writeFile, a CreateWrite stream or a copy
// onto it, is refused with AccessDenied.
TEST_F(FilesContract, HiddenAndSystemFilesAreNotRecreatedInPlace) {
    if (!backend().keepsHiddenAndSystem())
        GTEST_SKIP() << backend().name() << " keeps no Hidden or System attribute";
    ASSERT_TRUE(files().writeFile(at("hidden.ini"), "old"));
    ASSERT_TRUE(files().setAttributes(at("hidden.ini"), FileAttr::Hidden));
    ASSERT_TRUE(files().writeFile(at("system.ini"), "old"));
    ASSERT_TRUE(files().setAttributes(at("system.ini"), FileAttr::System));
    ASSERT_TRUE(files().writeFile(at("plain.ini"), "plain"));

    EXPECT_EQ(files().writeFile(at("hidden.ini"), "new").error(), WinError::AccessDenied);
    EXPECT_EQ(files().writeFile(at("system.ini"), "new").error(), WinError::AccessDenied);
    EXPECT_EQ(files().openStream(at("hidden.ini"), OpenMode::CreateWrite).error(),
              WinError::AccessDenied);
    EXPECT_EQ(files().copyFile(at("plain.ini"), at("hidden.ini"), false).error(),
              WinError::AccessDenied);
    EXPECT_EQ(readText(at("hidden.ini")), "old");
    // Appending and the crash-safe write (a new file renamed over it) work.
    EXPECT_TRUE(files().appendFile(at("hidden.ini"), "+"));
    EXPECT_EQ(readText(at("hidden.ini")), "old+");
    EXPECT_TRUE(files().writeFileAtomic(at("hidden.ini"), "new"));
    EXPECT_EQ(readText(at("hidden.ini")), "new");
    // The crash-safe write puts a new file in place, so the Hidden attribute is gone afterwards.
    EXPECT_FALSE(*files().attributes(at("hidden.ini")) & FileAttr::Hidden);
}

// A held file, shared for reading only, refuses replacement: a move fails with AccessDenied, while
// a copy and a read-write open fail with SharingViolation.
TEST_F(FilesContract, HeldFilesRefuseBeingReplaced) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    ASSERT_TRUE(files().writeFile(at("held.txt"), "held"));
    ASSERT_TRUE(files().writeFile(at("other.txt"), "other"));
    ASSERT_TRUE(backend().lockFile(at("held.txt"), true));
    EXPECT_EQ(files().moveFile(at("other.txt"), at("held.txt"), true).error(),
              WinError::AccessDenied);
    EXPECT_EQ(files().copyFile(at("other.txt"), at("held.txt"), false).error(),
              WinError::SharingViolation);
    EXPECT_EQ(files().openStream(at("held.txt"), OpenMode::ReadWrite).error(),
              WinError::SharingViolation);
    // Its attributes stay readable and settable.
    EXPECT_TRUE(files().setAttributes(at("held.txt"), FileAttr::Archive));
    EXPECT_TRUE(files().attributes(at("held.txt")).ok());
    EXPECT_EQ(files().fileSize(at("held.txt")), 4u);
    EXPECT_EQ(readText(at("held.txt")), "held");
    backend().unlockFile(at("held.txt"));
}

// Each call gets a file where it needs a folder, or the reverse, and the expected error is named
// for each. Copying onto another case spelling of the same name copies a file onto itself, which
// fails as a sharing violation.
TEST_F(FilesContract, FilesAndFoldersAreNotMistakenForEachOther) {
    ASSERT_TRUE(files().writeFile(at("file.txt"), "f"));
    ASSERT_TRUE(files().createDirectory(at("dir")));
    std::string data;
    EXPECT_EQ(files().removeDirectory(at("file.txt")).error(), DirectoryInvalid);
    EXPECT_EQ(files().createDirectory(at("file.txt")).error(), WinError::AlreadyExists);
    EXPECT_EQ(files().readFile(at("dir"), data).error(), WinError::AccessDenied);
    EXPECT_EQ(files().writeFile(at("dir"), "x").error(), WinError::AccessDenied);
    EXPECT_EQ(files().moveFile(at("file.txt"), at("dir"), true).error(), WinError::AccessDenied);
    EXPECT_EQ(files().moveFile(at("dir"), at("dir\\inside"), false).error(),
              WinError::InvalidParameter);
    EXPECT_EQ(files().copyFile(at("file.txt"), at("FILE.TXT"), false).error(),
              WinError::SharingViolation);
    // A folder's size reads as 0 rather than failing.
    EXPECT_EQ(files().fileSize(at("dir")), 0u);
}

// A trailing dot after a file name, a trailing backslash after a folder, ".." and a doubled
// separator all resolve to the existing entry. A backslash after a file name gives PathNotFound,
// and "<" gives InvalidName (123).
TEST_F(FilesContract, PathSpellings) {
    ASSERT_TRUE(files().writeFile(at("file.txt"), "f"));
    ASSERT_TRUE(files().createDirectory(at("dir")));
    EXPECT_TRUE(files().fileExists(at("file.txt.")));
    EXPECT_TRUE(files().directoryExists(at("dir\\")));
    EXPECT_TRUE(files().fileExists(at("dir\\..\\file.txt")));
    EXPECT_TRUE(files().fileExists(backend().scratchFolder() + "\\\\file.txt"));
    EXPECT_EQ(files().info(at("file.txt\\")).error(), WinError::PathNotFound);
    EXPECT_EQ(files().info(at("file.txt\\x")).error(), WinError::PathNotFound);
    EXPECT_EQ(files().info(at("fi<le.txt")).error(), InvalidName);
}

TEST_F(FilesContract, AColonBeforeASeparatorNamesNothing) {
    // A command text tried inside a folder gives such paths; the scan
    // answers them without asking.
    ASSERT_TRUE(files().createDirectory(at("run c")));
    // The folder "run c" does exist, so a lookup that dropped the colon would wrongly find its
    // file.
    ASSERT_TRUE(files().writeFile(at("run c\\file.txt"), "more than ten bytes"));
    for (const std::string& path :
         {at("run c:\\file.txt"), at("run c:\\"), at("run c\\file.txt:x\\y")}) {
        EXPECT_FALSE(files().info(path).ok()) << path;
        EXPECT_FALSE(files().openRead(path).ok()) << path;
    }
}

TEST_F(FilesContract, TheScratchDriveIsAFixedLogicalDrive) {
    const std::string root = backend().scratchFolder().substr(0, 3);
    auto drives = files().logicalDrives().valueOr({});
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(),
                            [&](const std::string& d) { return sameText(d, root); }));
    EXPECT_EQ(files().driveType(root), DriveType::Fixed);
    EXPECT_TRUE(files().directoryExists(root));
    EXPECT_EQ(files().driveType("Q:\\"), DriveType::NoRootDir);
}

// The current directory is whatever the machine reports; it only has to be nonempty and exist.
TEST_F(FilesContract, CurrentDirectoryExists) {
    const std::string cwd = files().currentDirectory().valueOr("");
    ASSERT_FALSE(cwd.empty());
    EXPECT_TRUE(files().directoryExists(cwd));
}

} // namespace
} // namespace vq::contract

namespace vq::contract {
namespace {

// The deletion waits in the session manager's list in HKLM until the next
// start; the file stays. The test takes its entry out again.
TEST_F(FilesContract, DeleteOnRebootListsTheFileAndLeavesItThere) {
    // The test reads the session manager's value before and after deleteOnReboot, checks the new
    // entry, and then puts the value back as it was.
    if (!backend().deletesOnReboot())
        GTEST_SKIP() << backend().name() << " deletes nothing on a next start";
    const std::string key = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    const std::string name = "PendingFileRenameOperations";
    // Kept so the value can be restored exactly, including when it did not exist before.
    const Result<RegValue> before = registry().readValue(RootKey::LocalMachine, key, name);
    ASSERT_TRUE(files().writeFile(at("later.exe"), "MZ later"));

    ASSERT_TRUE(files().deleteOnReboot(at("later.exe")));
    EXPECT_TRUE(files().fileExists(at("later.exe")));
    const Result<RegValue> after = registry().readValue(RootKey::LocalMachine, key, name);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->type, ValueType::MultiString);
    // The source as an NT path, then an empty target.
    const std::string entry = "\\??\\" + at("later.exe") + std::string(2, '\0');
    EXPECT_NE(after->data.find(entry), std::string::npos);

    // If the value existed, it is written back as it was; otherwise the value this call created is
    // deleted.
    if (before) {
        ASSERT_TRUE(registry().writeValue(RootKey::LocalMachine, key, name, *before));
    } else {
        ASSERT_TRUE(registry().deleteValue(RootKey::LocalMachine, key, name));
    }
}

} // namespace
} // namespace vq::contract
