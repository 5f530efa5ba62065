// The console scanner's cleaner: --quarantine and --fix on every alert with
// the window's engine code, --quarantine-list and --restore N; a refused or
// failed operation is named on stderr, gives exit code 2 and loses nothing.

#include "app/console_scan.h"

#include "engine/database_cipher.h"
#include "platform/fake/fake_machine.h"

#include "console_run.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vq;
using vq::test::ConsoleRun;
using vq::test::RunConsole;

namespace {

using vq::test::ProgramFolder;
// The database names this file and the Run value points at it; its content is 17 bytes, which is
// the size the quarantine list shows for entry 1.
const std::string BadFile = "C:\\Bad\\evil.exe";
// No Run value points here, so cleaning it removes only the file; its 7 bytes are the listed size
// of entry 2.
const std::string Worm = "C:\\Bad\\worm.exe";
using vq::test::RunKey;

// Each test starts from a fresh FakeMachine that already holds the ciphered database, the registry
// locations file, both infected files and the Run value. Runs within one test share state only
// through that machine.
class ConsoleQuarantineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These two formats decide how the list prints each entry's time stamp: the date, then a
        // comma, then the time.
        machine.systemInfo().setDateFormat("dd.MM.yyyy");
        machine.systemInfo().setTimeFormat("HH:mm:ss");
        FakeFiles& files = machine.files();
        // CipherText stores the database in the coded form the scanner reads. Both entries carry
        // full paths, so each one gives one file alert.
        files.addFile(ProgramFolder + "files.dat",
                      CipherText("Database of 12.03.2014           \r\n[Trojan.Evil]:" + BadFile +
                                 "\r\n[Worm.W]:" + Worm + "\r\n_end\r\n"));
        // Names RunKey as a location to check, which is how the Evil value is found and removed
        // along with evil.exe.
        files.addFile(ProgramFolder + "RegBase.rgk", "1\r\n1\r\n" + RunKey + "\r\n\r\n");
        files.addFile(BadFile, "MZ evil, 17 bytes");
        files.addFile(Worm, "MZ worm");
        ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Evil", BadFile));
    }
    ConsoleRun run(const std::vector<std::string>& args) { return RunConsole(machine, args); }
    bool exists(const std::string& path) { return machine.files().fileExists(path); }

    FakeMachine machine;
};

} // namespace

// The three runs share the machine, so the quarantine that the first run writes is what the second
// run lists and the third run restores from.
TEST_F(ConsoleQuarantineTest, QuarantineFixListAndRestore) {
    const ConsoleRun fixed = run({"--fix", "--quarantine"});
    EXPECT_EQ(fixed.code, 1) << fixed.err;
    EXPECT_EQ(fixed.err, "");
    // The summary lines come after the alerts, with the quarantine line before the cleaned line,
    // even though --fix is given first on this command line.
    EXPECT_EQ(fixed.out, "ALERT\tTrojan.Evil\tC:\\Bad\\evil.exe\tfile\n"
                         "ALERT\tWorm.W\tC:\\Bad\\worm.exe\tfile\n"
                         "2 alerts\n"
                         "2 added to the quarantine\n"
                         "2 cleaned\n");
    EXPECT_FALSE(exists(BadFile));
    EXPECT_FALSE(exists(Worm));
    EXPECT_FALSE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Evil").ok());

    const ConsoleRun listed = run({"--quarantine-list"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    // The columns are the entry number counted from 1, the original path, the time stamp, and the
    // size in bytes.
    EXPECT_EQ(listed.out, "1\tC:\\Bad\\evil.exe\t15.06.2010, 12:00:00\t17\n"
                          "2\tC:\\Bad\\worm.exe\t15.06.2010, 12:00:00\t7\n");

    // A restore and a listing may share one run. The restore prints first, and the listing after
    // it no longer holds entry 2.
    const ConsoleRun restored = run({"--restore", "2", "--quarantine-list"});
    EXPECT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(restored.out, "restored C:\\Bad\\worm.exe\n"
                            "1\tC:\\Bad\\evil.exe\t15.06.2010, 12:00:00\t17\n");
    // The restored file has its original bytes, although the quarantine keeps only a coded copy.
    EXPECT_EQ(machine.files().contents(Worm), "MZ worm");
    EXPECT_FALSE(exists(BadFile));
}

// The stored copy of evil.exe cannot be written, so evil.exe is left whole while the worm is still
// quarantined and cleaned.
TEST_F(ConsoleQuarantineTest, AFileTheQuarantineCannotKeepIsNotCleaned) {
    // The coded copy of evil.exe cannot be written.
    machine.files().failOn(FileOp::Write, ProgramFolder + "Quarantine\\evil.exe", {.once = false});

    const ConsoleRun result = run({"--quarantine", "--fix"});

    // One refused item makes the whole run an error, even though the other item was cleaned.
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(machine.files().contents(BadFile), "MZ evil, 17 bytes");
    EXPECT_FALSE(exists(Worm));
    EXPECT_NE(result.err.find("vlqscan: not added to the quarantine: C:\\Bad\\evil.exe"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("vlqscan: not cleaned, as no copy was kept: C:\\Bad\\evil.exe"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("1 added to the quarantine\n1 cleaned\n"), std::string::npos)
        << result.out;
    // Its Run value stays with it.
    EXPECT_TRUE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Evil").ok());
}

// With once set to false, deleting the worm fails on every attempt, not only the first.
TEST_F(ConsoleQuarantineTest, AFileThatCannotBeDeletedIsAnError) {
    machine.files().failOn(FileOp::Delete, Worm, {.once = false});

    const ConsoleRun result = run({"--fix", "--json"});

    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(exists(Worm));
    EXPECT_FALSE(exists(BadFile));
    EXPECT_EQ(result.err, "vlqscan: not cleaned: C:\\Bad\\worm.exe (the file is still there)\n");
    // The JSON count still holds both alerts, while cleaned counts only evil.exe.
    EXPECT_NE(result.out.find("\"count\": 2,\n  \"cleaned\": 1\n}"), std::string::npos)
        << result.out;
}

TEST_F(ConsoleQuarantineTest, QuarantineCommandErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // The three malformed numbers share one message. A well-formed number with no entry gets its
    // own message, which also states how many entries exist.
    const Case cases[] = {
        {{"--restore", "1"}, "vlqscan: the quarantine has no entry 1 (0 entries)\n"},
        {{"--restore"}, "vlqscan: --restore needs an entry number from 1\n"},
        {{"--restore", "0"}, "vlqscan: --restore needs an entry number from 1\n"},
        {{"--restore", "x1"}, "vlqscan: --restore needs an entry number from 1\n"},
        {{"--quarantine-list", "--fix"},
         "vlqscan: --restore and --quarantine-list run without a scan\n"},
    };
    for (const Case& c : cases) {
        const ConsoleRun result = run(c.args);
        EXPECT_EQ(result.code, 2) << c.args[0];
        // Only the first line of stderr is compared, so any usage text after it is ignored.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.err) << c.args[0];
        EXPECT_EQ(result.out, "") << c.args[0];
    }
    EXPECT_TRUE(exists(BadFile) && exists(Worm));

    // An entry whose stored copy went missing stays listed.
    ASSERT_EQ(run({"--quarantine"}).code, 1);
    // A run with --quarantine but no --fix leaves both files in place, so evil.exe is deleted by
    // hand after its stored copy is removed; nothing of it is left on disk.
    machine.files().remove(ProgramFolder + "Quarantine\\evil.exe");
    ASSERT_TRUE(machine.files().deleteFile(BadFile));
    const ConsoleRun restore = run({"--restore", "1"});
    EXPECT_EQ(restore.code, 2);
    EXPECT_EQ(restore.err,
              "vlqscan: cannot restore C:\\Bad\\evil.exe: its stored copy is missing\n");
    // The entry survives the failed restore, and its size column shows "-" now that its stored
    // copy is gone.
    EXPECT_EQ(run({"--quarantine-list"}).out, "1\tC:\\Bad\\evil.exe\t15.06.2010, 12:00:00\t-\n"
                                              "2\tC:\\Bad\\worm.exe\t15.06.2010, 12:00:00\t7\n");
}
