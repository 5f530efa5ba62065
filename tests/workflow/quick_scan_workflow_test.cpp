// "Scan for viruses" and "Quick scan" on the main window: the question
// first, then the scan with its alert lines, log, closing message and the
// buttons of each state; "No" changes nothing; "Abort" stops the run.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/database_cipher.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The opening words of the scan question. Answers are tied to them, and the full text is checked
// in the first test.
constexpr const char* Prompt = "Would you like to scan your computer for Viruses";

using vq::test::databaseOf;

class QuickScanWorkflow : public ::testing::Test {
  protected:
    void start(std::initializer_list<std::string_view> lines) {
        // databaseOf builds the database file from its text lines, which must be in place before
        // start-up loads it.
        h.putFile(DatabasePath, databaseOf(lines));
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        // Set after start-up and before any scan, so every log line of the scan reads 09:41:07.
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
        h.machine.clock().setNow({2014, 3, 12, 9, 41, 7, 0});
    }
    TForm1& main() { return *h.windows().Form1; }
    // The texts of the alert list, top to bottom.
    std::vector<std::string> listLines() {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < main().List1.lineCount(); ++i)
            lines.push_back(main().List1.line(i).text);
        return lines;
    }
    // Quick scan, Abort, Fix, Add to Quarantine enabled; Back shown.
    std::vector<bool> buttonStates() {
        // Kept in the order of the comment above, so each test can compare a literal list position
        // by position.
        return {main().Button1.enabled(), main().Button3.enabled(), main().Button2.enabled(),
                main().xpButton5.enabled(), main().Button6.visible()};
    }

    AppHarness h;
};

} // namespace

TEST_F(QuickScanWorkflow, ScanForVirusesAsksThenListsTheAlerts) {
    FakeFiles& files = h.machine.files();
    files.addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
    // Going by the files placed and the log, a root line sets the folder that the lines after it
    // are looked for in. A name ending in a backslash is a directory.
    start({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Win32Root]", "[Folder.Bad]:BadDir\\\\"});

    h.ui.script().answerBox(MsgResult::Yes, Prompt);
    h.ui.script().answerBox(MsgResult::Ok, "You have 3 dangerous files");
    // Button4 is Scan for viruses. Both answers are queued because the question and the closing
    // alert come up inside the click.
    main().Button4.click();

    EXPECT_EQ(main().Note1.activePage(), TForm1::ResultsPage);
    // Exactly two boxes: the Yes/No question and the closing alert.
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    const MessageBoxOptions& question = h.ui.boxes()[0].options;
    EXPECT_EQ(question.text,
              "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & "
              "Adware?\r\rImportant note:\rBefore scanning please close Internet "
              "Explorer/Internet Browsers and all Active Applications.");
    EXPECT_EQ(question.caption, "Question");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    const MessageBoxOptions& alert = h.ui.boxes()[1].options;
    EXPECT_EQ(alert.caption, "Alert");
    EXPECT_EQ(alert.text, "You have 3 dangerous files on your computer, Click on \"Fix\" button "
                          "to Fix Selected Issues.");

    EXPECT_EQ(listLines(),
              (std::vector<std::string>{"Infected with Trojan.Evil", "Infected with Folder.Bad"}));
    // Every alert row is ticked, so Fix acts on all of them unless some are unticked.
    EXPECT_TRUE(main().List1.checked(0));
    EXPECT_TRUE(main().List1.checked(1));
    const std::vector<std::string>& log = main().Memo2.lines();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "09:41:07: Scanning, please wait...");
    EXPECT_EQ(log[1], "09:41:07: Infected file (Trojan.Evil) C:\\WINDOWS\\system32\\evil.exe");
    EXPECT_EQ(log[2], "09:41:07: Infected directory C:\\WINDOWS\\BadDir");
    // The count line is next to last in the log.
    EXPECT_EQ(log[log.size() - 2], "09:41:07: 2 Dangerous files have been found on your computer.");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    // After the scan, Quick scan, Fix and Add to Quarantine are enabled, Abort is not, and Back is
    // shown.
    EXPECT_EQ(buttonStates(), (std::vector<bool>{true, false, true, true, true}));
    EXPECT_TRUE(main().enabled());
}

TEST_F(QuickScanWorkflow, TheSnapshotShowsWhatItReadsInTheReportManagerToo) {
    // Read last of all: the Uninstall key comes last, and takes no presence test.
    ASSERT_TRUE(h.machine.registry().writeString(
        RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zed",
        "UninstallString", "\"C:\\Tools\\Zed\\uninstall.exe\""));
    // gone.exe is not on the machine, so only the snapshot's texts are at stake.
    start({"[System32Root]", "[Trojan.Gone]:gone.exe"});
    // The Report Manager's status starts empty. The scan fills it though that window is never
    // shown.
    ASSERT_EQ(h.windows().FormR->StatusBar1.simpleText(), "");
    h.ui.script().answerBox(MsgResult::Yes, Prompt);
    h.ui.script().answerBox(MsgResult::Ok, "clean from this kind");
    main().Button4.click();

    // The scan's own texts went to the main window only.
    EXPECT_EQ(h.windows().FormR->StatusBar1.simpleText(), "C:\\Tools\\Zed\\uninstall.exe");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    EXPECT_FALSE(h.windows().FormR->visible());
}

TEST_F(QuickScanWorkflow, ACleanScanShowsTheCleanMessages) {
    // Nothing in the database matches a file on the machine, so the clean texts follow.
    start({"[System32Root]", "[Trojan.Gone]:gone.exe"});
    h.ui.script().answerBox(MsgResult::Yes, Prompt);
    h.ui.script().answerBox(MsgResult::Ok, "clean from this kind");
    main().Button4.click();

    EXPECT_EQ(listLines(), (std::vector<std::string>{"Your computer is clean..."}));
    // The clean line is disabled. Fix and Add to Quarantine stay off because there is nothing to
    // act on.
    EXPECT_FALSE(main().List1.lineEnabled(0));
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Information");
    EXPECT_EQ(main().Memo2.lines().back(), "09:41:07: Your computer is clean!");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    EXPECT_EQ(buttonStates(), (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(QuickScanWorkflow, NoLeavesEverythingAsItWas) {
    h.machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    start({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    // Earlier results are put in by hand so that a No answer can be seen to keep them.
    main().List1.addLine("an earlier alert", true);
    main().Memo2.addLine("an earlier log line");
    main().sb1.setPanelText(0, "earlier status");

    h.ui.script().answerBox(MsgResult::No, Prompt);
    main().Button4.click();

    // The results page comes up even when the answer is No.
    EXPECT_EQ(main().Note1.activePage(), TForm1::ResultsPage);
    EXPECT_EQ(listLines(), (std::vector<std::string>{"an earlier alert"}));
    EXPECT_EQ(main().Memo2.lines(), (std::vector<std::string>{"an earlier log line"}));
    EXPECT_EQ(main().sb1.panelText(0), "earlier status");
    // No scan ran, so no file alert was recorded although evil.exe is there.
    EXPECT_TRUE(h.app().scan.FileAlerts.empty());
    EXPECT_EQ(buttonStates(), (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(QuickScanWorkflow, AbortEndsTheScan) {
    FakeFiles& files = h.machine.files();
    files.addFile("C:\\WINDOWS\\abca1.exe", "range hit");
    files.addFile("C:\\WINDOWS\\later.exe", "a later line");
    start({"[Win32Root]", "[Range.Abc]:abc??a1?f9?.exe", "[Later]:later.exe"});

    h.ui.script().answerBox(MsgResult::Yes, Prompt);
    h.ui.script().answerBox(MsgResult::Ok, "You have 1 dangerous files");
    // The user presses "Abort" once the first alert shows: the click waits
    // in the queue until the scan's next pump.
    std::function<void()> abortAfterFirstHit = [&] {
        if (h.app().scan.FileAlerts.empty()) {
            h.ui.queue(abortAfterFirstHit);
            return;
        }
        // While the scan runs, Abort is on, Quick scan is off and Back is hidden.
        EXPECT_TRUE(main().Button3.enabled());
        EXPECT_FALSE(main().Button1.enabled());
        EXPECT_FALSE(main().Button6.visible());
        main().Button3.click();
    };
    h.ui.queue(abortAfterFirstHit);
    main().Note1.setActivePage(TForm1::ResultsPage);
    // Button1 is Quick scan, and its click reports true here.
    ASSERT_TRUE(main().Button1.click());

    EXPECT_EQ(main().sb1.panelText(0), "Scan process aborted.");
    // The run stopped before the later database line, so later.exe got no alert.
    EXPECT_FALSE(h.app().scan.FileAlerts.HasFileAlert("C:\\WINDOWS\\later.exe"));
    // Once aborted, Quick scan is on again and Abort off.
    EXPECT_EQ(buttonStates()[0], true);
    EXPECT_EQ(buttonStates()[1], false);
}
