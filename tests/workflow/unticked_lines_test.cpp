// An unticked line on the results page keeps everything that follows from
// it: the files of an infected folder stay through "Add to Quarantine" and
// "Fix", and so do the drive scan's copies of an unticked original.

#include "workflow/app_harness.h"

#include "app/full_scan_form.h"
#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "tools/quarantine_store.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::AddPrompt;
using vq::test::EvilFile;
using vq::test::FixPrompt;
// The folder that the "[Folder.Bad]" database line names under the Windows root; one of the user's
// files below sits in a subfolder of it.
const std::string BadFolder = "C:\\WINDOWS\\BadDir";
// The user's own files that happen to lie in the folder the database names.
const std::vector<std::string> FolderFiles = {
    BadFolder + "\\drop.exe", BadFolder + "\\My letter.doc", BadFolder + "\\Photos\\summer.jpg"};

// Writes an encrypted database, starts the program on the results page, and runs scan, untick and
// fix with their message boxes answered by script.
class UntickedLines : public ::testing::Test {
  protected:
    // The body is the header line, then the caller's lines, then "_end", each ending in CR LF. It
    // is passed through CipherText before being written to DatabasePath.
    void start(const std::string& databaseLines) {
        h.putFile(DatabasePath,
                  CipherText("Database of 12.03.2014           \r\n" + databaseLines + "_end\r\n"));
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        // Puts the results page in view, where List1 shows the alerts.
        main().Note1.setActivePage(TForm1::ResultsPage);
    }
    TForm1& main() { return *h.windows().Form1; }
    void scan() {
        // Answers are queued before the click and matched to a box by a piece of its text: Yes to
        // the scan question, Ok to the report. The click must return true.
        h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan");
        h.ui.script().answerBox(MsgResult::Ok, "dangerous files");
        ASSERT_TRUE(main().Button1.click());
    }
    // Unticks the line that shows `text`, as the user's click does.
    void untick(const std::string& text) {
        // Finds the line by its text, not its position. The line must start ticked so that one
        // toggle unticks it, and if no line matches, the test fails.
        for (std::size_t i = 0; i < main().List1.lineCount(); ++i)
            if (main().List1.line(i).text == text) {
                ASSERT_TRUE(main().List1.line(i).checked);
                main().List1.userToggle(i);
                return;
            }
        FAIL() << "no line " << text;
    }
    void fix() {
        // Yes to the fix question, then Ok to the report; Button2 runs the fix.
        h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
        h.ui.script().answerBox(MsgResult::Ok, "alerts have been cleaned!");
        ASSERT_TRUE(main().Button2.click());
    }
    // The original paths of all quarantine entries, in the store's order.
    std::vector<std::string> quarantined() {
        std::vector<std::string> paths;
        for (const TQFileList& entry : h.quarantine().entries())
            paths.push_back(entry.FileName);
        return paths;
    }

    AppHarness h;
};

} // namespace

TEST_F(UntickedLines, AnUntickedFolderKeepsItsFilesThroughQuarantineAndFix) {
    // EvilFile matches the "[Trojan.Evil]" line under the system folder. Each folder file gets its
    // own content, so the test can later show that none was rewritten.
    h.putFile(EvilFile, "MZ evil program");
    for (const std::string& file : FolderFiles)
        h.putFile(file, "the user's own " + file);
    start("[System32Root]\r\n[Trojan.Evil]:evil.exe\r\n[Win32Root]\r\n[Folder.Bad]:BadDir\\\\\r\n");
    scan();
    // One line is for the trojan and one for the folder; only the folder line is unticked.
    ASSERT_EQ(main().List1.lineCount(), 2u);
    untick("Infected with Folder.Bad");

    // xpButton5 adds to quarantine and then asks about fixing straight away, so all four boxes are
    // queued before the click. Both reports count 1 because the unticked folder is left out.
    h.ui.script().answerBox(MsgResult::Yes, AddPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been added to quarantine!");
    // The fix question follows at once.
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been cleaned!");
    ASSERT_TRUE(main().xpButton5.click());

    // Only the trojan went into quarantine and was removed.
    EXPECT_EQ(quarantined(), std::vector<std::string>{EvilFile});
    EXPECT_FALSE(h.fileExists(EvilFile));
    for (const std::string& file : FolderFiles) {
        EXPECT_TRUE(h.fileExists(file)) << file;
        EXPECT_EQ(h.machine.files().contents(file), "the user's own " + file);
    }
    // The folder's subfolder survives as well, not just the files in it.
    EXPECT_TRUE(h.machine.files().directoryExists(BadFolder + "\\Photos"));
    // The folder's line keeps its text: nothing was done to it.
    EXPECT_EQ(main().List1.line(1).text, "Infected with Folder.Bad");
    EXPECT_FALSE(main().List1.line(1).checked);
}

TEST_F(UntickedLines, AnUntickedOriginalKeepsItsDriveScanCopies) {
    // The copy has the same bytes as EvilFile but sits on a second fixed drive, so the drive scan
    // reports it as a copy of that original.
    const std::string content = "evil content of some length";
    const std::string copy = "D:\\Backup\\old\\copy.bin";
    h.putFile(EvilFile, content);
    h.machine.files().addDrive("D:\\", DriveType::Fixed);
    h.putFile(copy, content);
    start("[System32Root]\r\n[Trojan.Evil]:evil.exe\r\n");
    scan();
    untick("Infected with Trojan.Evil");

    // The drive scan finds the copy while the line stays unticked.
    main().xpButton15.click();
    // xpButton15 opens Form3, and its Button1 starts the drive scan. Advancing the fake clock by
    // 1000 ms lets the scan finish and show its box.
    TForm3& dialog = *h.windows().Form3;
    dialog.Button1.click();
    h.ui.script().answerBox(MsgResult::Ok, "You have 2 dangerous files");
    h.ui.advance(1000);
    // Alert 1 is the copy, flagged IsCopy, and it joins the original's line, which stays unticked.
    ASSERT_EQ(h.app().scan.FileAlerts.size(), 2u);
    ASSERT_TRUE(h.app().scan.FileAlerts[1].IsCopy);
    EXPECT_FALSE(main().List1.line(0).checked);

    fix();
    // With the line unticked, the fix leaves both the original and its copy byte for byte as they
    // were.
    EXPECT_EQ(h.machine.files().contents(EvilFile), content);
    EXPECT_EQ(h.machine.files().contents(copy), content);

    // Ticked again, the line takes the copy along ("Fix" is off after a
    // fix; the menu's "Fix current threats" still runs it).
    main().List1.userToggle(0);
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "2 alerts have been cleaned!");
    main().Fixcurrentthreats1.doClick();
    EXPECT_FALSE(h.fileExists(EvilFile));
    EXPECT_FALSE(h.fileExists(copy));
}

TEST_F(UntickedLines, ASuspiciousAutostartWaitsForTheUsersTick) {
    const std::string random = "C:\\Documents and Settings\\User\\Application Data\\8a7f.exe";
    const std::string runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    h.putFile(EvilFile, "MZ evil program");
    // The autostart target is a harmless file of the user's, listed under the current user's Run
    // key and running as a process. The RegBase.rgk file names that key, so the scan reads it.
    h.putFile(random, "the user's sync client");
    h.putFile("C:\\Program Files\\Velqora Pro\\RegBase.rgk", "1\r\n1\r\n" + runKey + "\r\n\r\n");
    ASSERT_TRUE(h.machine.registry().writeString(RootKey::CurrentUser, runKey, "Sync", random));
    const std::uint32_t pid = h.machine.processes().add(random);
    start("[System32Root]\r\n[Trojan.Evil]:evil.exe\r\n");
    scan();

    ASSERT_EQ(main().List1.lineCount(), 2u);
    // The autostart gets a line of its own, placed first and left unticked, while the trojan's
    // line is ticked. The scan itself does not end the process.
    EXPECT_EQ(main().List1.line(0).text, "Infected with Sys32.8a7f");
    EXPECT_FALSE(main().List1.line(0).checked);
    EXPECT_TRUE(main().List1.line(1).checked);
    EXPECT_TRUE(h.machine.processes().find(pid).has_value());

    // The fix removes only the ticked trojan; the autostart file and its process stay.
    fix();
    EXPECT_FALSE(h.fileExists(EvilFile));
    EXPECT_TRUE(h.fileExists(random));
    EXPECT_TRUE(h.machine.processes().find(pid).has_value());

    // Ticked by the user, it is cleaned like any other alert (the file
    // already gone counts as well).
    main().List1.userToggle(0);
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "2 alerts have been cleaned!");
    main().Fixcurrentthreats1.doClick();
    EXPECT_FALSE(h.fileExists(random));
    EXPECT_FALSE(h.machine.processes().find(pid).has_value());
}

TEST_F(UntickedLines, AnIgnoredFileStaysInAnInfectedFolderThatIsCleaned) {
    // The ignore list written below names this photo inside the folder that the database marks as
    // infected.
    const std::string kept = BadFolder + "\\Photos\\summer.jpg";
    for (const std::string& file : FolderFiles)
        h.putFile(file, "content of " + file);
    h.putFile("C:\\Program Files\\Velqora Pro\\FileIgnoreL.fil",
              "1\r\nFile\r\n" + kept + "\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n");
    start("[Win32Root]\r\n[Folder.Bad]:BadDir\\\\\r\n");
    scan();

    // The ignored file does not change the folder's single alert line.
    ASSERT_EQ(main().List1.lineCount(), 1u);
    EXPECT_EQ(main().List1.line(0).text, "Infected with Folder.Bad");
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "alerts have been cleaned!");
    ASSERT_TRUE(main().Button2.click());

    // The fix deletes the folder's other files but leaves the ignored one with its content.
    EXPECT_FALSE(h.fileExists(BadFolder + "\\drop.exe"));
    EXPECT_FALSE(h.fileExists(BadFolder + "\\My letter.doc"));
    EXPECT_EQ(h.machine.files().contents(kept), "content of " + kept);
}
