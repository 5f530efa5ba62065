// The full-scan dialog offered on the results page after a scan with alerts:
// the fixed drives ticked, "Scan" closing it and its timer finding a copy of
// an alerted file on the ticked drives only, "Abort" and its closing
// questions.

#include "workflow/app_harness.h"

#include "app/full_scan_form.h"
#include "app/main_form.h"
#include "engine/database_cipher.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::EvilFile;
// The alerted file and every path meant to count as its copy hold these same bytes.
// D:\Backup\other.bin differs only in its last character, so the drive scan leaves it out of the
// alerts.
constexpr const char* EvilContent = "evil content of some length";
// Abort's question is compared with this whole text, with its lines split by bare "\r".
constexpr const char* AbortQuestion =
    "Do you want to abort full scan process?\r\rNote:\rIf aborting without full scan process "
    "your computer might not be cleaned 100%!";

// Each test gets a new harness. Its machine holds the alerted file, a fixed D:, a CD E: and a
// remote F:, copies on C:, D: and F:, and a database with one threat entry, and the program is
// already started and run.
class FullScanDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeFiles& files = h.machine.files();
        files.addFile(EvilFile, EvilContent);
        // Only C: and D: are expected in the dialog's list. F: also holds a copy, but a remote
        // drive is never offered, so that copy is never found.
        files.addDrive("D:\\", DriveType::Fixed);
        files.addDrive("E:\\", DriveType::CdRom);
        files.addDrive("F:\\", DriveType::Remote);
        files.addFile("D:\\Backup\\old\\copy.bin", EvilContent);
        files.addFile("D:\\Backup\\other.bin", "evil content of some lengtX");
        // A copy on C: is found only while C: stays ticked. ScanFindsACopyOnTheTickedDrivesOnly
        // unticks C: and misses it; AbortAsksAndNoStartsTheScanAfterAll keeps it ticked and finds
        // it.
        files.addFile("C:\\Temp\\second.exe", EvilContent);
        files.addFile("F:\\share\\remote.exe", EvilContent);
        h.putFile(DatabasePath, CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                                           "[Trojan.Evil]:evil.exe\r\n_end\r\n"));
        // startUp yields nullopt when start-up succeeds. A failed ASSERT here ends SetUp, so the
        // test body does not run.
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
    }
    TForm1& main() { return *h.windows().Form1; }
    TForm3& dialog() { return *h.windows().Form3; }

    // Both boxes of the quick scan are scripted before the click, because they appear during it.
    // The single-alert check makes every test start from the same results.
    void quickScan() {
        h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan");
        h.ui.script().answerBox(MsgResult::Ok, "You have 1 dangerous files");
        main().Button4.click();
        ASSERT_EQ(h.app().scan.FileAlerts.size(), 1u);
    }
    // Each drive line is rendered with its tick state, so the whole list compares in one
    // expectation.
    std::vector<std::string> driveLines() {
        std::vector<std::string> lines;
        for (const CheckLine& line : dialog().cList1.lines())
            lines.push_back(line.text + (line.checked ? " [x]" : " [ ]"));
        return lines;
    }
    std::vector<std::string> alertPaths() {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < h.app().scan.FileAlerts.size(); ++i)
            paths.push_back(h.app().scan.FileAlerts[i].Path);
        return paths;
    }
    // Quick scan, Abort, Fix, Add to Quarantine enabled; Back and Full scan shown.
    std::vector<bool> buttonStates() {
        return {main().Button1.enabled(),   main().Button3.enabled(), main().Button2.enabled(),
                main().xpButton5.enabled(), main().Button6.visible(), main().xpButton15.visible()};
    }

    // The harness owns the fake machine and the scripted UI that every helper above reaches
    // through h.
    AppHarness h;
};

} // namespace

TEST_F(FullScanDialog, IsOfferedOnlyWhileTheResultsHoldAlerts) {
    EXPECT_FALSE(main().xpButton15.visible());
    quickScan();
    EXPECT_TRUE(main().xpButton15.visible());
    EXPECT_EQ(main().xpButton15.parent(), &main().ResultsPageSheet);
    EXPECT_EQ(main().xpButton15.caption(), "Full scan");

    // A later scan without alerts takes the offer away.
    h.machine.files().remove(EvilFile);
    h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan");
    h.ui.script().answerBox(MsgResult::Ok, "clean from this kind");
    main().Button1.click();
    EXPECT_FALSE(main().xpButton15.visible());
}

TEST_F(FullScanDialog, ScanFindsACopyOnTheTickedDrivesOnly) {
    quickScan();
    main().xpButton15.click();

    ASSERT_TRUE(dialog().visible());
    EXPECT_EQ(dialog().caption(), "Full scan process!");
    EXPECT_FALSE(main().enabled());
    EXPECT_EQ(dialog().Memo1.lines(),
              (std::vector<std::string>{
                  "Some dangerous files has been found on your computer. For safely reasons "
                  "please click on <Scan> button for full scan process of all drives And files in "
                  "you computer. Note: This might take couple of minutes."}));
    // Fixed drives only: no CD drive, no network drive.
    EXPECT_EQ(driveLines(), (std::vector<std::string>{"C:\\ [x]", "D:\\ [x]"}));
    EXPECT_EQ(dialog().Label1.caption(), "Scan drives C:\\;D:\\;");

    dialog().cList1.userToggle(0);
    EXPECT_EQ(dialog().Label1.caption(), "Scan drives D:\\;");
    EXPECT_EQ(dialog().selectedDrives(), "D:\\;");

    // Scan only hides the dialog and starts Timer1; the drives are walked on the timer's tick.
    dialog().Button1.click();
    EXPECT_FALSE(dialog().visible());
    EXPECT_TRUE(main().enabled());
    EXPECT_TRUE(h.ui.timerRunning(dialog().Timer1));
    // Nothing is walked before the timer's tick.
    EXPECT_EQ(alertPaths().size(), 1u);

    // The closing box appears inside the tick, so its answer has to be scripted before advancing.
    h.ui.script().answerBox(MsgResult::Ok, "You have 2 dangerous files");
    // One 1000 ms advance fires the tick. Timer1 is expected to stop itself after this single run.
    h.ui.advance(1000);
    EXPECT_FALSE(h.ui.timerRunning(dialog().Timer1));
    // The original alert stays first and the copy is appended. Neither the near-copy on D: nor the
    // copy on the remote F: is added.
    EXPECT_EQ(alertPaths(), (std::vector<std::string>{EvilFile, "D:\\Backup\\old\\copy.bin"}));
    EXPECT_TRUE(h.app().scan.FileAlerts[1].IsCopy);
    EXPECT_EQ(h.app().scan.FileAlerts[1].ThreatName, "Trojan.Evil");
    EXPECT_EQ(main().List1.lineCount(), 1u);
    EXPECT_EQ(main().Memo2.lines().back(), "Click on \"Fix\" button to fix selected tasks.");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    // The button states match those after a quick scan, with Abort off again once the drive scan
    // has finished.
    EXPECT_EQ(buttonStates(), (std::vector<bool>{true, false, true, true, true, true}));

    // "Refresh" lists every fixed drive again, ticked.
    main().xpButton15.click();
    EXPECT_EQ(driveLines(), (std::vector<std::string>{"C:\\ [x]", "D:\\ [x]"}));
    dialog().Button3.click();
    EXPECT_EQ(dialog().Label1.caption(), "Scan drives C:\\;D:\\;");
    // Closing without Scan re-enables the main window and leaves Timer1 stopped, so no walk
    // follows.
    dialog().close();
    EXPECT_TRUE(main().enabled());
    EXPECT_FALSE(h.ui.timerRunning(dialog().Timer1));
}

TEST_F(FullScanDialog, AbortOnTheMainWindowStopsTheDriveScan) {
    quickScan();
    main().xpButton15.click();
    dialog().Button1.click();
    // The box count is taken before the tick, so the final check can show that the aborted walk
    // added none.
    const std::size_t boxes = h.ui.boxes().size();
    // The queued action runs during the advance below. Its checks expect the drive scan in
    // progress: Abort enabled and the Full scan offer hidden.
    h.ui.queue([&] {
        EXPECT_TRUE(main().Button3.enabled());
        EXPECT_FALSE(main().xpButton15.visible());
        main().Button3.click();
    });
    h.ui.advance(1000);
    EXPECT_EQ(main().sb1.panelText(0), "Scan process aborted.");
    EXPECT_EQ(alertPaths().size(), 1u);
    // An aborted drive scan shows no closing box.
    EXPECT_EQ(h.ui.boxes().size(), boxes);
}

TEST_F(FullScanDialog, AbortAsksAndNoStartsTheScanAfterAll) {
    quickScan();
    main().xpButton15.click();
    h.ui.script().answerBox(MsgResult::No, "abort full scan");
    // Button2 is the dialog's Abort. Answering No to the question goes ahead with the scan after
    // all, so Timer1 runs with both fixed drives ticked.
    dialog().Button2.click();

    const MessageBoxOptions& question = h.ui.boxes().back().options;
    EXPECT_EQ(question.text, AbortQuestion);
    EXPECT_EQ(question.caption, "Velqora Pro Scan alert");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Information);
    EXPECT_FALSE(dialog().visible());
    EXPECT_TRUE(main().enabled());

    h.ui.script().answerBox(MsgResult::Ok, "You have 3 dangerous files");
    h.ui.advance(1000);
    // Both ticked drives are walked, C: before D:, so the C: copy precedes the D: copy.
    EXPECT_EQ(alertPaths(), (std::vector<std::string>{EvilFile, "C:\\Temp\\second.exe",
                                                      "D:\\Backup\\old\\copy.bin"}));
}

TEST_F(FullScanDialog, AbortYesThenNoToCleaningKeepsTheResults) {
    quickScan();
    // The status text is overwritten here so the later check proves the abort path writes "Scan
    // process finished." itself.
    main().sb1.setPanelText(0, "something else");
    main().xpButton15.click();
    h.ui.script().answerBox(MsgResult::Yes, "abort full scan");
    h.ui.script().answerBox(MsgResult::No, "Do you want to clean active virus alerts?");
    dialog().Button2.click();

    EXPECT_EQ(h.ui.boxes().back().options.caption, "Question");
    EXPECT_EQ(h.ui.boxes().back().options.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(main().enabled());
    EXPECT_EQ(main().List1.lineCount(), 1u);
    EXPECT_EQ(main().List1.line(0).text, "Infected with Trojan.Evil");
    EXPECT_EQ(main().sb1.panelText(0), "Scan process finished.");
    EXPECT_EQ(buttonStates(), (std::vector<bool>{true, false, true, true, true, true}));

    // Given up: the timer never walks the drives.
    const std::size_t boxes = h.ui.boxes().size();
    // 5000 ms covers several timer periods, yet no walk happens and no box appears.
    h.ui.advance(5000);
    EXPECT_EQ(alertPaths().size(), 1u);
    EXPECT_EQ(h.ui.boxes().size(), boxes);
}

TEST_F(FullScanDialog, AbortYesThenYesCleansTheTickedAlertsWithoutTheFixQuestion) {
    quickScan();
    main().xpButton15.click();
    h.ui.script().answerBox(MsgResult::Yes, "abort full scan");
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to clean active virus alerts?");
    // The cleaning run's own boxes.
    h.ui.script().setAutoAnswerOk(true);
    dialog().Button2.click();

    // The cleaning run removes the alerted file. Every box it shows is answered OK by the
    // auto-answer set above.
    EXPECT_FALSE(h.machine.files().fileExists(EvilFile));
    for (const ShownBox& box : h.ui.boxes())
        EXPECT_EQ(box.options.text.find("Do you wish to fix selected alerts?"), std::string::npos);
    EXPECT_EQ(main().sb1.panelText(0), "Fix process finished.");
    EXPECT_TRUE(main().enabled());
    // Copies elsewhere stay: no drive was walked.
    EXPECT_TRUE(h.machine.files().fileExists("D:\\Backup\\old\\copy.bin"));
}
