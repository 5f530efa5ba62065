// "Fix" leaves a way back: the quarantine keeps a coded copy of each file
// before it goes (one copy, also after "Add to Quarantine"), a file it
// cannot keep stays, and the start-up values removed with it wait in a
// ".reg" file in "Backups".

#include "workflow/app_harness.h"

#include "reg_file_text.h"

#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "tools/quarantine_store.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::EvilFile;
using vq::test::FixPrompt;
const std::string Program = "C:\\Program Files\\Velqora Pro\\";
using vq::test::RunKey;

// After SetUp the scan has run and found the one alert, so each test starts at the point where the
// user can press Button2.
class FixWayBack : public ::testing::Test {
  protected:
    void SetUp() override {
        // files.dat is stored ciphered, so the plain database text goes through CipherText first.
        // It names evil.exe under the System32Root section.
        h.putFile(DatabasePath, CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                                           "[Trojan.Evil]:evil.exe\r\n_end\r\n"));
        h.putFile(EvilFile, "MZ evil program");
        // The locations file names RunKey, so the scan reads the Run value that points at the evil
        // file.
        h.putFile(Program + "RegBase.rgk", "1\r\n1\r\n" + RunKey + "\r\n\r\n");
        ASSERT_TRUE(
            h.machine.registry().writeString(RootKey::CurrentUser, RunKey, "Evil", EvilFile));
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        // A fixed time format keeps the log's time stamp predictable; loggedEnding compares only
        // what follows it.
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
        main().Note1.setActivePage(TForm1::ResultsPage);
        // The scan asks before it starts and reports the dangerous files it found; both boxes must
        // be scripted before Button1 is clicked.
        h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan");
        h.ui.script().answerBox(MsgResult::Ok, "dangerous files");
        ASSERT_TRUE(main().Button1.click());
    }
    TForm1& main() { return *h.windows().Form1; }
    // Scripts the confirmation and the count box, then presses the button that cleans the listed
    // alerts.
    void fix() {
        h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
        h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been cleaned!");
        ASSERT_TRUE(main().Button2.click());
    }
    // A log line after its time stamp.
    bool loggedEnding(const std::string& tail) {
        // ends_with skips each line's leading time stamp, so the test does not depend on the
        // clock.
        const std::vector<std::string>& log = main().Memo2.lines();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.ends_with(tail); });
    }

    AppHarness h;
};

} // namespace

// The entry's Task is the threat name from the database. The backup's file name comes from the
// fake clock's start, and the .reg text doubles every backslash inside the value.
TEST_F(FixWayBack, KeepsACopyAndTheRunValueBeforeDeleting) {
    fix();

    EXPECT_FALSE(h.fileExists(EvilFile));
    ASSERT_EQ(h.quarantine().entries().size(), 1u);
    EXPECT_EQ(h.quarantine().entries()[0].FileName, EvilFile);
    EXPECT_EQ(h.quarantine().entries()[0].Task, "Trojan.Evil");
    EXPECT_FALSE(h.machine.registry().readValue(RootKey::CurrentUser, RunKey, "Evil"));
    // The fake clock's start names the run's backup.
    EXPECT_EQ(
        h.machine.files().contents(Program + "Backups\\Registry 2010-06-15 12-00-00.reg"),
        RegFileText("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                    "\"Evil\"=\"C:\\\\WINDOWS\\\\system32\\\\evil.exe\"\r\n\r\n"));

    // The Quarantine Manager's store gives the file back.
    EXPECT_EQ(h.quarantine().QuarantineRestoreFile(EvilFile, "C:\\WINDOWS\\system32\\"),
              RestoreOutcome::Restored);
    // Restoring writes back the exact bytes that were quarantined.
    EXPECT_EQ(h.machine.files().contents(EvilFile), "MZ evil program");
}

TEST_F(FixWayBack, AFileWithoutACopyIsNotDeletedAndTheFixSaysSo) {
    // Every open of the quarantine copy's path fails, so no copy can be kept. The file must then
    // stay, and it does not count as cleaned.
    h.machine.files().failOn(FileOp::Open, Program + "Quarantine\\evil.exe", {.once = false});
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "Cannot clean file " + EvilFile + ".");
    h.ui.script().answerBox(MsgResult::Ok, "0 alerts have been cleaned!");
    ASSERT_TRUE(main().Button2.click());

    EXPECT_EQ(h.machine.files().contents(EvilFile), "MZ evil program");
    EXPECT_TRUE(h.quarantine().entries().empty());
    // The Run value stays too: what is removed together with a file is kept while that file is
    // kept.
    EXPECT_TRUE(h.machine.registry().readValue(RootKey::CurrentUser, RunKey, "Evil"));
    // The results list marks the file "[Err]" in place of its alert line.
    EXPECT_EQ(main().List1.line(0).text, "[Err] " + EvilFile);
    EXPECT_TRUE(
        loggedEnding(": " + EvilFile + " - no copy could be kept in the quarantine, not deleted"));
}
