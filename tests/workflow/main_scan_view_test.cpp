// The main window as the scan runs' view: a drive scan on the fake machine
// shows its header line, its log lines in Memo2, its progress in the status
// bar, the results page's buttons and its closing message, and leaves the
// alert lines as they were.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/alert_lines.h"
#include "engine/drive_copy_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The fixture pins the clock and time format so that each log line starts "09:41:07: ". It then
// opens the results page but answers No to the scan, leaving the page empty for the tests.
class MainScanViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
        // Both are set before any line is logged, so every timestamp below is predictable.
        h.machine.clock().setNow({2014, 3, 12, 9, 41, 7, 0});
        h.ui.script().answerBox(MsgResult::No, "Would you like to scan");
        main().Button4.click();
    }
    TForm1& main() { return *h.windows().Form1; }

    AppHarness h;
};

} // namespace

TEST_F(MainScanViewTest, AlertLinesKeepTheirIndexAcrossADriveScan) {
    FakeFiles& files = h.machine.files();
    files.addFile("C:\\Bad\\evil.exe", "evil content");
    files.addFile("C:\\Bad\\other.exe", "other");
    // The copy has the same content as evil.exe, so the drive scan reports it as a copy under
    // evil's name.
    files.addFile("C:\\Users\\copy.bin", "evil content");
    ScanView& view = main().scanView();
    ScanState& state = h.app().scan;

    // Lines as a scan leaves them: its header gone, line i the alert i.
    AddScanHeaderLine(view);
    EXPECT_EQ(main().List1.lineCount(), 1u);
    EXPECT_FALSE(main().List1.lineEnabled(0));
    AddAlertWithLine(state, view, view.timeText(), "C:\\Bad\\evil.exe", "Sys32.evil",
                     "0c7949af37a1afb72d0cb9678fa49279", AlertKind::File);
    AddAlertWithLine(state, view, view.timeText(), "C:\\Bad\\other.exe", "Lock:Sys32.other", "",
                     AlertKind::File);
    RemoveScanHeaderLine(view);
    main().List1.userToggle(1);
    ASSERT_EQ(main().List1.lineCount(), 2u);

    // The closing box counts three alerts, the two files plus the copy.
    h.ui.script().answerBox(MsgResult::Ok, "You have 3 ");
    // Showing the window sets the stop flag, so it is cleared here or the drive scan would stop at
    // once.
    state.ScanAborted = false;
    ScanDrivesForCopies(files, state, view, {"C:\\"});

    const std::vector<std::string> lines = {"Infected with Sys32.evil",
                                            "Infected with Sys32.other"};
    // The copy adds an alert but no list line, so the list still has two lines while FileAlerts
    // has three.
    ASSERT_EQ(main().List1.lineCount(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(main().List1.line(i).text, lines[i]);
        EXPECT_EQ(state.FileAlerts[i].ListIndex, static_cast<int>(i));
    }
    EXPECT_TRUE(main().List1.checked(0));
    EXPECT_FALSE(main().List1.checked(1));
    ASSERT_EQ(state.FileAlerts.size(), 3u);
    EXPECT_TRUE(state.FileAlerts[2].IsCopy);
    EXPECT_EQ(state.FileAlerts[2].Path, "C:\\Users\\copy.bin");

    const std::vector<std::string>& log = main().Memo2.lines();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "09:41:07: Infected file (Sys32.evil) C:\\Bad\\evil.exe");
    EXPECT_EQ(log[1], "09:41:07: Infected file (Sys32.other) C:\\Bad\\other.exe");
    // The drive scan's own lines follow the two alerts already logged.
    EXPECT_EQ(log[2], "09:41:07: Scanning, please wait...");
    EXPECT_EQ(log[3], "09:41:07: Infected file (Sys32.evil) C:\\Users\\copy.bin");
    EXPECT_EQ(log.back(), "Click on \"Fix\" button to fix selected tasks.");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    EXPECT_TRUE(main().Button1.enabled());
    EXPECT_TRUE(main().Button2.enabled());
    EXPECT_FALSE(main().Button3.enabled());
    EXPECT_TRUE(main().Button6.visible());
    // The first box was the quick scan's question, answered No.
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[1].options.caption, "Alert");
    EXPECT_EQ(h.ui.boxes()[1].options.icon, MsgIcon::Information);
    EXPECT_TRUE(main().enabled()) << "enabled again after the box";
}

TEST_F(MainScanViewTest, RunButtonsMessageLinesAndQuestions) {
    ScanView& view = main().scanView();
    main().Memo2.addLine("an old log line");
    main().List1.addLine("an old alert", true);

    view.clearLog();
    view.clearAlertLines();
    EXPECT_TRUE(main().Memo2.lines().empty());
    EXPECT_EQ(main().List1.lineCount(), 0u);

    view.addDisabledLine("Your computer is clean...");
    ASSERT_EQ(main().List1.lineCount(), 1u);
    EXPECT_FALSE(main().List1.checked(0));
    EXPECT_FALSE(main().List1.lineEnabled(0));

    // "Add to Quarantine" follows "Fix".
    for (const bool fix : {true, false}) {
        // Abort is always the opposite of the others; the loop checks both states so that no stale
        // state passes.
        view.setButtons({.abort = !fix, .quickScan = fix, .fix = fix, .back = fix});
        EXPECT_EQ(main().Button2.enabled(), fix);
        EXPECT_EQ(main().xpButton5.enabled(), fix);
        EXPECT_EQ(main().Button3.enabled(), !fix);
        EXPECT_EQ(main().Button1.enabled(), fix);
        EXPECT_EQ(main().Button6.visible(), fix);
    }

    // The two answers are used in order, so the first ask returns true and the second false.
    h.ui.script().answerBox(MsgResult::Yes, "send us");
    h.ui.script().answerBox(MsgResult::No, "send us");
    EXPECT_TRUE(view.ask("Do you wish to send us your log file?", "Question"));
    EXPECT_FALSE(view.ask("Do you wish to send us your log file?", "Question"));
    // The first box is SetUp's scan question.
    ASSERT_EQ(h.ui.boxes().size(), 3u);
    EXPECT_EQ(h.ui.boxes()[1].options.caption, "Question");
    EXPECT_EQ(h.ui.boxes()[1].options.buttons, MsgButtons::YesNo);
    EXPECT_EQ(h.ui.boxes()[1].options.icon, MsgIcon::Question);
    EXPECT_TRUE(main().enabled()) << "enabled again after the question";
}
