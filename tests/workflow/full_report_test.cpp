// The Log Optimizer and the full report log "Information.txt": the sections
// in order with every choice and with none, the abort by a second "Build
// log", a file that fails while it is written, and the task manager's lines.

#include "workflow/app_harness.h"

#include "app/console_scan.h"
#include "app/main_form.h"
#include "base/ansi_text.h"
#include "engine/database_cipher.h"
#include "settings/log_optimizer_form.h"
#include "system/keyboard_filters.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The report is written next to the program, in the same folder as files.dat.
constexpr const char* ReportPath = "C:\\Program Files\\Velqora Pro\\Information.txt";
constexpr const char* BuildQuestion = "Do you want to build full report?";

using vq::test::databaseOf;

class FullReport : public ::testing::Test {
  protected:
    // databaseOf builds the database from the given lines; an empty list gives a database that
    // names no file.
    void start(std::initializer_list<std::string_view> lines = {}) {
        h.putFile(DatabasePath, databaseOf(lines));
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
    }
    TForm1& main() { return *h.windows().Form1; }
    TForm12& optimizer() { return *h.windows().Form12; }
    // Opens the Log Optimizer as the Report Manager's button does.
    void openOptimizer() { optimizer().show(); }
    // Splits the file on CR LF. A last piece without CR LF gets "<no line end>" appended, so
    // "ab\r\ncd" gives {"ab", "cd<no line end>"} and a cut-off line shows in the comparison. A
    // missing file gives an empty vector.
    std::vector<std::string> reportLines() {
        const std::optional<std::string> text = h.machine.files().contents(ReportPath);
        if (!text) return {};
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text->size()) {
            const std::size_t end = text->find("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(text->substr(start) + "<no line end>");
                break;
            }
            lines.push_back(text->substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // A machine with one of everything the sections list: a file the
    // database names, a Run value the locations file points at, a Startup
    // folder shortcut, a line in each INI file and a keyboard filter whose
    // driver is missing.
    void prepareMachine() { prepare(h.machine); }
    // Static, so the console test can prepare a second FakeMachine the same way.
    static void prepare(FakeMachine& machine) {
        FakeFiles& files = machine.files();
        files.addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
        files.addFile("C:\\Tools\\tray.exe", "MZ tray program");
        files.addFile("C:\\Program Files\\Velqora Pro\\RegBase.rgk",
                      "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\n-\r\n");
        files.addFile("C:\\WINDOWS\\Win.ini", "[windows]\r\nrun=C:\\Tools\\tray.exe\r\n");
        // Both System.ini lines are reported in the second section headed "Win.ini Startup", as
        // two "Path:" lines.
        files.addFile("C:\\WINDOWS\\System.ini", "[386Enh]\r\ndevice=*vpicd\r\nload=x.drv\r\n");
        Registry& registry = machine.registry();
        ASSERT_TRUE(registry.writeString(RootKey::CurrentUser,
                                         "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                         "Tray", "C:\\Tools\\tray.exe /min"));
        // No spy.sys file is put, so the keyboard section reports the driver's file as not found.
        ASSERT_TRUE(registry.writeMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                              UpperFiltersValue, {"kbdclass", "spy"}));
        const std::string folder =
            "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";
        ASSERT_TRUE(registry.writeString(
            RootKey::CurrentUser,
            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Startup",
            folder));
        machine.shell().addShortcut(folder + "\\Tray.lnk", "C:\\Tools\\tray.exe");
    }
    // Opens the Log Optimizer, scripts the answer to the build question and presses "Build log".
    void build(MsgResult answer = MsgResult::Yes) {
        openOptimizer();
        h.ui.script().answerBox(answer, BuildQuestion);
        optimizer().Button1.click();
    }
    std::vector<ExecuteCall> opened() { return h.machine.shell().executed(); }

    AppHarness h;
};

} // namespace

// The report's first six lines; "Generated at" gives the fake clock's start time.
const std::vector<std::string> ReportHeader = {
    "Velqora Pro v7 - SE (Build date: 20.10.2011) full information log file.",
    "Generated at: 15.06.2010 on 12:00:00",
    "Microsoft Windows 7 x64 Edition",
    "Author: Orvandel Solutions",
    "Web: www.orvandel-solutions.example",
    "E-mail: support@orvandel-solutions.example",
};

// This section is written even when no section is chosen.
const std::vector<std::string> KeyboardSection = {"", "Keyboard drivers: (1)", "Name: spy",
                                                  "Path: File not found (No file)"};

// Concatenates the parts in the given order, keeping duplicates.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// All four sections are ticked when the window first opens, and the window hides once the build is
// done.
TEST_F(FullReport, EverySectionInOrderThenTheFileIsOpened) {
    prepareMachine();
    start({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    openOptimizer();
    EXPECT_EQ(optimizer().GroupBox1.caption(), "Build log about");
    for (CheckBox* box : {&optimizer().CheckBox1, &optimizer().CheckBox2, &optimizer().CheckBox3,
                          &optimizer().CheckBox4})
        EXPECT_TRUE(box->checked());
    h.ui.script().answerBox(MsgResult::Yes, BuildQuestion);
    optimizer().Button1.click();
    EXPECT_FALSE(optimizer().visible());

    const std::vector<std::string>& snapshot = h.app().scan.SystemSnapshot;
    // The snapshot is taken afresh for the report: the Run value and the
    // Startup folder's shortcut are in it.
    ASSERT_EQ(snapshot.size(), 9u);
    // rfind with position 0 checks only the start: the snapshot lowercases the path and adds more
    // after the '['.
    EXPECT_EQ(snapshot[4].rfind("RegRun c:\\tools\\tray.exe[", 0), 0u);
    EXPECT_EQ(snapshot[8].rfind("Startup c:\\tools\\tray.exe[", 0), 0u) << snapshot[8];
    // The count in the heading is the snapshot's size, 9 here.
    std::vector<std::string> detail = {"", "Detail report: (9)"};
    detail.insert(detail.end(), snapshot.begin(), snapshot.end());
    const std::vector<std::string> expected = joined({
        ReportHeader,
        {"", "", "You have some viruses in your computer.",
         "Please Scan your computer with Velqora Pro to remove discovered viruses.",
         "Virus list:", "Infected with Trojan.Evil - File C:\\WINDOWS\\system32\\evil.exe"},
        {"", "Running processes: (4)", "C:\\WINDOWS\\system32\\svchost.exe",
         "C:\\WINDOWS\\system32\\spoolsv.exe", "C:\\WINDOWS\\explorer.exe",
         "C:\\Program Files\\Velqora Pro\\velqora.exe", ""},
        {"Startup files:",
         "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tray",
         "[C:\\Tools\\tray.exe /min]"},
        detail,
        {"", "Startup folder: (1)", "Startup name: Tray.lnk", "Command: C:\\Tools\\tray.exe"},
        {"", "Win.ini Startup: (1)", "Path: run=c:\\tools\\tray.exe"},
        {"", "Win.ini Startup: (2)", "Path: device=*vpicd", "Path: load=x.drv"},
        KeyboardSection,
        {"", "Services: (6)", "Service Name: Automatic Updates [Running], ",
         "Path: C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
         "Service Name: DHCP Client [Running], ",
         "Path: C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
         "Service Name: Event Log [Running], ", "Path: C:\\WINDOWS\\system32\\services.exe",
         "Service Name: Print Spooler [Running], ", "Path: C:\\WINDOWS\\system32\\spoolsv.exe",
         "Service Name: Remote Registry [Stopped], ",
         "Path: C:\\WINDOWS\\system32\\svchost.exe -k LocalService",
         "Service Name: Task Scheduler [Running], ",
         "Path: C:\\WINDOWS\\system32\\svchost.exe -k netsvcs"},
        {"Finished..."},
    });
    EXPECT_EQ(reportLines(), expected);

    // The scan's alert stays listed; the other windows show what they wrote.
    EXPECT_EQ(h.app().scan.FileAlerts.size(), 1u);
    // The rows match the report's counts: 4 processes, 1 start-up value and 6 services.
    EXPECT_EQ(main().List2.rowCount(), 4u);
    EXPECT_EQ(main().List3.rowCount(), 1u);
    EXPECT_EQ(main().List4.rowCount(), 6u);
    // The finished report is opened exactly once, with the "open" verb, on its own path and shown.
    const std::vector<ExecuteCall> shown = opened();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].verb, "open");
    EXPECT_EQ(shown[0].file, ReportPath);
    EXPECT_TRUE(shown[0].show);
    // Report mode and its line flag are cleared, and Button9 gets back its normal caption.
    EXPECT_FALSE(h.app().ReportMode);
    EXPECT_FALSE(h.app().ReportLine);
    EXPECT_EQ(main().Button9.caption(), "Full report log");
}

// A click on each box unticks it; the choices are stored in ReportChoices on the app context.
TEST_F(FullReport, WithNoSectionChosenTheFileKeepsHeaderDetailKeyboardAndEnd) {
    prepareMachine();
    start({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    openOptimizer();
    for (CheckBox* box : {&optimizer().CheckBox1, &optimizer().CheckBox2, &optimizer().CheckBox3,
                          &optimizer().CheckBox4})
        ASSERT_TRUE(box->click());
    const ReportSections& choices = h.app().ReportChoices;
    EXPECT_FALSE(choices.infectedFiles || choices.activeProcesses || choices.startupFiles ||
                 choices.activeServices);
    h.ui.script().answerBox(MsgResult::Yes, BuildQuestion);
    optimizer().Button1.click();

    const std::vector<std::string>& snapshot = h.app().scan.SystemSnapshot;
    std::vector<std::string> detail = {"",
                                       "Detail report: (" + std::to_string(snapshot.size()) + ")"};
    detail.insert(detail.end(), snapshot.begin(), snapshot.end());
    // The two blank lines are written even with every section left out.
    EXPECT_EQ(reportLines(),
              joined({ReportHeader, {"", ""}, detail, KeyboardSection, {"Finished..."}}));
    // No scan ran and the task list was not read.
    EXPECT_TRUE(h.app().scan.FileAlerts.empty());
    EXPECT_EQ(main().List2.rowCount(), 0u);

    // The choices hold for the next build and show when the window comes back.
    optimizer().show();
    EXPECT_FALSE(optimizer().CheckBox2.checked());
    optimizer().CheckBox2.click();
    EXPECT_TRUE(h.app().ReportChoices.activeProcesses);
}

// A No answer writes no file and opens nothing. The window still hides, and the outcome is
// Declined.
TEST_F(FullReport, NoToTheQuestionWritesNothingAndLeavesTheButtons) {
    start();
    build(MsgResult::No);
    EXPECT_FALSE(h.machine.files().fileExists(ReportPath));
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(optimizer().visible());
    EXPECT_EQ(main().Button9.caption(), "Full report log");
    EXPECT_TRUE(main().Button4.enabled());
    EXPECT_TRUE(main().Button5.enabled());
    EXPECT_EQ(optimizer().reportLog().outcome(), ReportOutcome::Declined);
}

// The Log Optimizer stays open while the user scans; "Build log" answered
// No ends nothing but the question.
TEST_F(FullReport, NoToBuildLogDuringAScanLeavesTheScanRunning) {
    h.machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    start({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    main().Note1.setActivePage(TForm1::ResultsPage);
    openOptimizer();
    // The queued click runs while the scan is under way, so the build question comes up between
    // the scan's two boxes.
    h.ui.queue([&] { optimizer().Button1.click(); });
    h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan your computer");
    h.ui.script().answerBox(MsgResult::No, BuildQuestion);
    h.ui.script().answerBox(MsgResult::Ok, "dangerous files on your computer");
    ASSERT_TRUE(main().Button1.click());

    std::vector<std::string> texts;
    for (const ShownBox& box : h.ui.boxes())
        texts.push_back(box.options.caption + ": " + box.options.text);
    ASSERT_EQ(texts.size(), 3u);
    // texts[1] is the build question asked during the scan; the scan's result box comes after it.
    EXPECT_EQ(texts[1], std::string("Question: ") + BuildQuestion);
    EXPECT_EQ(texts[2], "Alert: You have 1 dangerous files on your computer, Click on \"Fix\" "
                        "button to Fix Selected Issues.");
    EXPECT_EQ(h.app().scan.AlertCount, 1);
    // The declined build does not abort the scan; it still counts its alert.
    EXPECT_FALSE(h.app().scan.ScanAborted);
    EXPECT_EQ(optimizer().reportLog().outcome(), ReportOutcome::Declined);
    EXPECT_FALSE(h.machine.files().fileExists(ReportPath));
}

TEST_F(FullReport, WhileBuildingTheMainButtonAbortsAndTheScanButtonsAreOff) {
    start({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Trojan.Other]:other.exe"});
    std::vector<std::string> seen;
    // The queued callback runs during the build and records the state the user sees then.
    h.ui.queue([&] {
        seen.push_back(main().Button9.caption());
        seen.push_back(main().Button4.enabled() ? "scan on" : "scan off");
        seen.push_back(main().Button5.enabled() ? "update on" : "update off");
        seen.push_back(h.app().ReportMode ? "report mode" : "no report mode");
    });
    build();
    // While building, Button9 becomes "Abort log", the scan and update buttons are disabled and
    // report mode is on.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Abort log", "scan off", "update off", "report mode"}));
    EXPECT_EQ(main().Button9.caption(), "Full report log");
    EXPECT_TRUE(main().Button4.enabled());
    EXPECT_TRUE(main().Button5.enabled());
    EXPECT_EQ(optimizer().reportLog().outcome(), ReportOutcome::Built);

    // A second build overwrites the first file.
    h.machine.files().addFile(ReportPath, std::string(100000, 'x'));
    build();
    const std::vector<std::string> lines = reportLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), ReportHeader.front());
    EXPECT_EQ(lines.back(), "Finished...");
}

TEST_F(FullReport, BuildLogDuringABuildAbortsItAndTheFileEndsAndOpens) {
    h.machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    start({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Trojan.Other]:other.exe",
           "[Trojan.Third]:third.exe"});
    // While the scan runs, the user reaches the Log Optimizer again (the main
    // window's "Abort log" shows the Report Manager, whose button shows it).
    h.ui.queue([&] {
        main().Button9.click();
        optimizer().show();
        h.ui.script().answerBox(MsgResult::Ok, "Log process aborted!");
        optimizer().Button1.click();
    });
    build();
    // Two boxes: the build question and the abort notice.
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[1].options.text, "Log process aborted!");
    EXPECT_EQ(h.ui.boxes()[1].options.caption, "Information");
    EXPECT_EQ(h.ui.boxes()[1].options.icon, MsgIcon::Information);
    // The scan stopped at its next check; nothing after it was written.
    EXPECT_TRUE(h.app().scan.ScanAborted);
    // Only the header, one blank line and the end line are written: the abort stops the scan
    // before any of its lines.
    EXPECT_EQ(reportLines(), joined({ReportHeader, {"", "Finished..."}}));
    EXPECT_EQ(optimizer().reportLog().outcome(), ReportOutcome::Aborted);
    // An aborted report is still opened once, unlike a failed one.
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_FALSE(h.app().ReportMode);
    EXPECT_EQ(main().Button9.caption(), "Full report log");
    EXPECT_TRUE(main().Button4.enabled());
}

// afterBytes counts the bytes written before the write fails. The first line is 71 characters plus
// CR LF, so 73 keeps that line whole, and 80 = 73 + 7 keeps "Generat" without a line end.
struct FailureCase {
    const char* name;
    FileOp op;
    std::uint64_t afterBytes;
    std::vector<std::string> kept; // the lines the file keeps; empty: no file
};

// Reuses the FullReport fixture, with one FailureCase per instance.
class FullReportFailure : public FullReport, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FullReportFailure, TheFileKeepsWhatWasWrittenAndTheUserIsTold) {
    const FailureCase& c = GetParam();
    h.machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    start({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    // The failure happens once, with DiskFull, after c.afterBytes bytes; an Open failure means the
    // file is never created.
    h.machine.files().failOn(
        c.op, ReportPath, {.error = WinError::DiskFull, .once = true, .afterBytes = c.afterBytes});
    h.ui.script().answerBox(MsgResult::Yes, BuildQuestion);
    h.ui.script().answerBox(MsgResult::Ok, "Error writing log file!");
    openOptimizer();
    optimizer().Button1.click();
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    const MessageBoxOptions& box = h.ui.boxes()[1].options;
    // The box joins the message and the path with a lone CR.
    EXPECT_EQ(box.text, std::string("Error writing log file!\r") + ReportPath);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(reportLines(), c.kept);
    if (c.op == FileOp::Open) {
        EXPECT_FALSE(h.machine.files().fileExists(ReportPath));
    }
    // Never shown as a finished report.
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(optimizer().reportLog().outcome(), ReportOutcome::Failed);
    EXPECT_EQ(optimizer().reportLog().error(), WinError::DiskFull);
    EXPECT_FALSE(h.app().ReportMode);
    EXPECT_FALSE(h.app().ReportLine);
    // After the failure the main window and its buttons are back as they were before the build.
    EXPECT_TRUE(main().enabled());
    EXPECT_EQ(main().Button9.caption(), "Full report log");
    EXPECT_TRUE(main().Button4.enabled());
    EXPECT_TRUE(main().Button5.enabled());
}

// The first header line is 71 characters and CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullReportFailure,
    ::testing::Values(
        FailureCase{"create", FileOp::Open, 0, {}}, FailureCase{"firstLine", FileOp::Write, 0, {}},
        FailureCase{"secondLine", FileOp::Write, 73, {ReportHeader[0]}},
        FailureCase{"midLine", FileOp::Write, 80, {ReportHeader[0], "Generat<no line end>"}},
        // Inside the scan's lines: the scan stops, nothing follows.
        FailureCase{"scanLines", FileOp::Write, 298,
                    joined({ReportHeader, {"", "", "You have some viruses in your computer."}})}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The window and vlqscan --report on the same machine, with no ignore list
// and with one that covers one of the two files the database names.
struct ConsoleCase {
    // Used as the test's name suffix.
    const char* name;
    const char* ignoreList; // FileIgnoreL.fil, or nullptr for none
    const char* reported;   // the virus line that must be in both files
    const char* notReported;
};

class FullReportConsole : public FullReport, public ::testing::WithParamInterface<ConsoleCase> {};

// The same prepared machine and database are used for both runs. Apart from the time line, the
// window's report and the console's --report file must match line for line.
TEST_P(FullReportConsole, TheConsoleScannerWritesWhatTheWindowWrites) {
    const ConsoleCase& c = GetParam();
    const std::string database =
        databaseOf({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Trojan.Other]:other.exe"});
    const auto prepareBoth = [&c](FakeMachine& machine) {
        prepare(machine);
        machine.files().addFile("C:\\WINDOWS\\system32\\other.exe", "other content");
        // The ignore list, when given, goes on both machines so both scans skip the same file.
        if (c.ignoreList != nullptr)
            machine.files().addFile("C:\\Program Files\\Velqora Pro\\FileIgnoreL.fil",
                                    c.ignoreList);
    };
    prepareBoth(h.machine);
    h.putFile(DatabasePath, database);
    ASSERT_EQ(h.startUp(), std::nullopt);
    h.run();
    build();
    std::vector<std::string> fromWindow = reportLines();

    FakeMachine console;
    prepareBoth(console);
    // The console machine copies the window machine's version and gets the Amd64 architecture, so
    // both headers describe the same system.
    console.systemInfo().setVersion(*h.machine.systemInfo().version());
    console.systemInfo().setNativeArchitecture(ProcessorArch::Amd64);
    console.files().addFile(DatabasePath, database);
    std::ostringstream out;
    std::ostringstream err;
    // RunConsoleScan must return 0; on failure its error output is printed.
    ASSERT_EQ(RunConsoleScan(console, {"--report", ReportPath}, out, err, false), 0) << err.str();
    const std::optional<std::string> text = console.files().contents(ReportPath);
    ASSERT_TRUE(text);
    std::vector<std::string> fromConsole;
    std::istringstream in(*text);
    // getline splits at LF; dropping each line's last character removes the CR.
    for (std::string line; std::getline(in, line);)
        fromConsole.push_back(line.substr(0, line.size() - 1));

    // More than 40 lines shows that the window built the full report and not a cut-off one.
    ASSERT_GT(fromWindow.size(), 40u);
    const auto holds = [](const std::vector<std::string>& lines, const char* line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(holds(fromWindow, c.reported));
    EXPECT_FALSE(holds(fromWindow, c.notReported));
    // The time the file was made aside.
    fromWindow[1] = fromConsole[1] = "";
    EXPECT_EQ(fromConsole, fromWindow);
}

INSTANTIATE_TEST_SUITE_P(
    IgnoreLists, FullReportConsole,
    ::testing::Values(
        ConsoleCase{"none", nullptr,
                    "Infected with Trojan.Other - File C:\\WINDOWS\\system32\\other.exe",
                    "no such line"},
        ConsoleCase{"oneFile",
                    "1\r\nFile\r\nC:\\WINDOWS\\system32\\evil.exe\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n",
                    "Infected with Trojan.Other - File C:\\WINDOWS\\system32\\other.exe",
                    "Infected with Trojan.Evil - File C:\\WINDOWS\\system32\\evil.exe"}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });
