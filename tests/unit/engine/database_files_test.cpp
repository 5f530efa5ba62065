/*
 * Exercises loading, saving and updating the threat database through fake files and a fake clock.
 * Loading deciphers the file and accepts either compressed or plain text. A compressed file that
 * fails to decompress empties the database, while a file that cannot be opened leaves it
 * untouched. Saving writes ciphered plain text and keeps the old file when writing or renaming
 * fails. Updates are ciphered plain texts merged into the loaded database, and their entries and
 * version line survive a save and reload.
 */
#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"

#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

using test::databaseText;

// Each test gets a fresh fake file system holding only the C:\Velqora folder, so dbPath and
// updPath exist only once a test adds them.
class DatabaseFiles : public ::testing::Test {
  protected:
    DatabaseFiles() { files.addDirectory("C:\\Velqora"); }

    FakeClock clock;
    FakeFiles files{clock};
    ThreatDatabase db;
    const std::string dbPath = "C:\\Velqora\\files.dat";
    const std::string updPath = "C:\\Velqora\\Upd.dat";
    const std::string original = databaseText("12.12.2026, Upd 1", {"[A]:a.exe", "[B]:b.exe"});
};

TEST_F(DatabaseFiles, LoadsCompressedAndPlainDatabasesAlike) {
    const struct {
        const char* name;
        std::string fileBytes;
    } cases[] = {
        {"compressed, as downloaded", CipherText(*Bzip2Compress(original))},
        {"plain, as saved after updates", CipherText(original)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(dbPath, c.fileBytes);
        // Old text and a nonzero position are set first, so the checks show that a load replaces
        // the text and rewinds to the start.
        db.assign("old");
        db.setPosition(2);
        ASSERT_TRUE(LoadThreatDatabase(db, files, dbPath));
        EXPECT_EQ(db.text(), original);
        EXPECT_EQ(db.position(), 0u);
    }
}

TEST_F(DatabaseFiles, ManyStreamsLoadAsOneText) {
    const std::string head = original.substr(0, 40);
    const std::string tail = original.substr(40);
    // The split at byte 40 falls inside the text, and the two streams must still join into the
    // original.
    files.addFile(dbPath, CipherText(*Bzip2Compress(head) + *Bzip2Compress(tail)));
    ASSERT_TRUE(LoadThreatDatabase(db, files, dbPath));
    EXPECT_EQ(db.text(), original);
}

// Compressed data that does not decompress is never read as text: its bytes
// would become entries naming files and processes.
TEST_F(DatabaseFiles, DamagedCompressedDataFailsTheLoadAndEmptiesTheDatabase) {
    const std::string packed = *Bzip2Compress(original);
    std::string damaged = packed;
    // Byte 20 lies past the four header bytes, inside the stream itself.
    damaged[20] = static_cast<char>(damaged[20] ^ 0x55);
    const struct {
        const char* name;
        std::string inner;
        std::string error;
    } cases[] = {
        {"damaged", damaged,
         "Cannot read file C:\\Velqora\\files.dat: the compressed data is damaged"},
        {"truncated", packed.substr(0, packed.size() - 10),
         "Cannot read file C:\\Velqora\\files.dat: the compressed data is cut short"},
        {"stream header only", "BZh9",
         "Cannot read file C:\\Velqora\\files.dat: the compressed data is cut short"},
        {"text after the stream", packed + "[X]:x.exe\r\n_end\r\n",
         "Cannot read file C:\\Velqora\\files.dat: bytes that are not compressed data follow "
         "the last stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(dbPath, CipherText(c.inner));
        db.assign(original);
        db.setPosition(7);
        // The error joins the path to the decompression problem. The database is emptied with its
        // position reset, so ReadDatabaseLine gives "_end" at once.
        const DatabaseResult result = LoadThreatDatabase(db, files, dbPath);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(db.empty());
        EXPECT_EQ(db.position(), 0u);
        EXPECT_EQ(ReadDatabaseLine(db), "_end");
    }
    // Loading from bytes names no file, so the same problem gets a different prefix.
    const DatabaseResult bytes = LoadDatabaseBytes(db, CipherText(damaged));
    EXPECT_FALSE(bytes);
    EXPECT_EQ(bytes.error, "The database cannot be read: the compressed data is damaged");
}

TEST_F(DatabaseFiles, AnEmptyFileGivesAnEmptyDatabase) {
    // A zero-length file counts as a successful load of nothing.
    files.addFile(dbPath, "");
    db.assign(original);
    ASSERT_TRUE(LoadThreatDatabase(db, files, dbPath));
    EXPECT_TRUE(db.empty());
    EXPECT_EQ(ReadDatabaseLine(db), "_end");
}

TEST_F(DatabaseFiles, AFileThatCannotBeReadKeepsThePreviousContent) {
    files.addFile("C:\\Velqora\\locked.dat", CipherText(original));
    files.lock("C:\\Velqora\\locked.dat");
    files.addFile("C:\\Velqora\\faulty.dat", CipherText(original));
    files.failOn(FileOp::Read, "C:\\Velqora\\faulty.dat", FileFault{0, false, 10});
    // dbPath has not been added in this test, so the four paths are a missing file, a locked file,
    // a read fault and a folder, and all four must give the same open error.
    for (const std::string& path :
         {dbPath, std::string("C:\\Velqora\\locked.dat"), std::string("C:\\Velqora\\faulty.dat"),
          std::string("C:\\Velqora")}) {
        SCOPED_TRACE(path);
        db.assign("previous\r\n_end\r\n");
        db.setPosition(3);
        const DatabaseResult result = LoadThreatDatabase(db, files, path);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, "Cannot open file " + path);
        // Unlike a decompression failure, an open failure keeps both the old text and its
        // position.
        EXPECT_EQ(db.text(), "previous\r\n_end\r\n");
        EXPECT_EQ(db.position(), 3u);
    }
}

TEST_F(DatabaseFiles, SaveWritesTheCipheredTextAndLoadsBack) {
    db.assign(original);
    ASSERT_TRUE(SaveThreatDatabase(db, files, dbPath));
    EXPECT_EQ(files.contents(dbPath), CipherText(original)); // never compressed
    ThreatDatabase loaded;
    ASSERT_TRUE(LoadThreatDatabase(loaded, files, dbPath));
    EXPECT_EQ(loaded.text(), original);
}

TEST_F(DatabaseFiles, AFailedSaveLeavesTheOldFileWhole) {
    files.addFile(dbPath, "old file bytes");
    db.assign(original);
    for (FileOp op : {FileOp::Write, FileOp::Rename}) {
        // The fault hits every path, one step per run. The old bytes must survive a failure in
        // either the write or the rename, and clearing the faults keeps one run's fault out of the
        // next.
        files.failOn(op, "*", FileFault{0, true, 5});
        const DatabaseResult result = SaveThreatDatabase(db, files, dbPath);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, "Cannot write file " + dbPath);
        EXPECT_EQ(files.contents(dbPath), "old file bytes");
        files.clearFaults();
    }
}

TEST_F(DatabaseFiles, UpdatesMergeFromTheirFilesAndSurviveASave) {
    files.addFile(dbPath, CipherText(*Bzip2Compress(original)));
    ASSERT_TRUE(LoadThreatDatabase(db, files, dbPath));
    files.addFile(updPath, CipherText(databaseText("13.12.2026, Upd 2", {"[C]:c.exe"})));
    ASSERT_TRUE(MergeDatabaseUpdate(db, files, updPath));
    files.addFile(updPath, CipherText(databaseText("14.12.2026, Upd 3", {"[D]:d.exe"})));
    int pumped = 0;
    // The callback given to the second merge must be called at least once while the merge runs.
    ASSERT_TRUE(MergeDatabaseUpdate(db, files, updPath, [&] { ++pumped; }));
    EXPECT_GT(pumped, 0);
    ASSERT_TRUE(SaveThreatDatabase(db, files, dbPath));

    ThreatDatabase reloaded;
    ASSERT_TRUE(LoadThreatDatabase(reloaded, files, dbPath));
    const std::string expected =
        databaseText("14.12.2026, Upd 3", {"[A]:a.exe", "[B]:b.exe", "[C]:c.exe", "[D]:d.exe"});
    EXPECT_EQ(reloaded.text(), expected);
    // The version line is the last update's, padded with trailing blanks.
    EXPECT_EQ(DatabaseVersionLine(reloaded), "14.12.2026, Upd 3                ");
}

TEST_F(DatabaseFiles, MissingOrMalformedUpdatesLeaveTheDatabaseAsItWas) {
    db.assign(original);
    const DatabaseResult missing = MergeDatabaseUpdate(db, files, updPath);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, "Cannot open file " + updPath);

    // A compressed update is not the update form: refused, not half-merged.
    const std::string update = databaseText("13.12.2026, Upd 2", {"[C]:c.exe"});
    // Three forms are each refused: a ciphered compressed update, an update that is not ciphered,
    // and an empty file. The text loaded earlier must stay as it was.
    for (const std::string& bytes : {CipherText(*Bzip2Compress(update)), update, std::string()}) {
        files.addFile(updPath, bytes);
        EXPECT_FALSE(MergeDatabaseUpdate(db, files, updPath));
        EXPECT_EQ(db.text(), original);
    }
}

} // namespace
} // namespace vq
