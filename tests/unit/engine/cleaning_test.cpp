// The fix on the fake machine: which alerts it takes, what it does to a
// file (processes, attributes, start-up values), the time limit on a file
// that keeps coming back, "Lock:" alerts, folders deepest first, the
// program's own files, failures, abort and the summary marks.

#include "engine/cleaning.h"

#include "engine/file_alerts.h"
#include "platform/fake/fake_machine.h"
#include "unit/engine/recording_scan_view.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::EvilMd5;
using vq::test::ProgramFolder;
using vq::test::RunKey;

// Fixture that runs the fix against a fake machine, pairing each lined alert with a view line and
// recording what is handed to the quarantine callback and how often the log is sent.
class CleanAlertsTest : public ::testing::Test {
  protected:
    // Written before each test, as the start-up values checked below live under that key.
    void SetUp() override {
        // The locations file names the user's Run key.
        machine.files().addFile(ProgramFolder + "RegBase.rgk", "1\r\n1\r\n" + RunKey + "\r\n\r\n");
    }

    // A detected file with its checked (or unticked) line, as a scan leaves it.
    void fileAlert(const std::string& path, const std::string& threat, bool checked = true) {
        // Read before the push, so the alert refers to the line about to be appended; every such
        // alert carries EvilMd5.
        const auto index = static_cast<std::int32_t>(view.lines.size());
        ASSERT_TRUE(state.FileAlerts.AddFileAlert(path, threat, EvilMd5, AlertKind::File, index));
        view.lines.push_back({"Infected with " + AlertDisplayName(threat), checked, true});
    }
    // Folder alerts are always ticked and carry no MD5.
    void folderAlert(const std::string& path, const std::string& threat) {
        const auto index = static_cast<std::int32_t>(view.lines.size());
        ASSERT_TRUE(state.FileAlerts.AddFileAlert(path, threat, "", AlertKind::Folder, index));
        view.lines.push_back({"Infected with " + threat, true, true});
    }
    // An alert without a line of its own.
    void lineless(const std::string& path, AlertKind kind, const std::string& threat = "T") {
        // Line index -1: the alert has no view line, and the fix takes such alerts without asking
        // any tick (see TakesTickedLinesAndEveryFileWithoutALine).
        ASSERT_TRUE(state.FileAlerts.AddFileAlert(path, threat, "", kind, -1));
    }
    void put(const std::string& path) { machine.files().addFile(path, "MZ infected content"); }
    bool exists(const std::string& path) { return machine.files().fileExists(path); }

    // Builds the setup on each call; keepCopy records path|threat|md5 and refuses only noCopyOf,
    // and sendLog just counts.
    CleanReport clean(bool logUploadWanted = false) {
        CleanSetup setup{
            .machine = machine,
            .state = state,
            .view = view,
            .programFolder = ProgramFolder,
            .logUploadWanted = logUploadWanted,
            .sendLog = [this] { ++logsSent; },
            .ignored = IgnoredPaths(ignoreList),
            .keepCopy =
                [this](const std::string& path, const std::string& threat, const std::string& md5) {
                    copies.push_back(path + "|" + threat + "|" + md5);
                    return path != noCopyOf;
                }};
        // With the quarantine closed no keepCopy is given, and the fix then deletes nothing (see
        // WithoutAQuarantineNothingIsDeleted).
        if (!quarantineOpen) setup.keepCopy = nullptr;
        return CleanAlerts(setup);
    }

    FakeMachine machine;
    ScanState state;
    RecordingScanView view;
    int logsSent = 0;
    // Paths the fix must leave alone; passed to the setup as IgnoredPaths.
    FileIgnoreEntryList ignoreList;
    // What the fix asked the quarantine to keep, and the file it cannot.
    std::vector<std::string> copies;
    // The path for which keepCopy returns false.
    std::string noCopyOf;
    // Set to false to pass no keepCopy at all.
    bool quarantineOpen = true;
};

} // namespace

// A read-only, hidden file whose image is running, with one Run value pointing at it and one that
// does not: only the matching value must go.
TEST_F(CleanAlertsTest, EndsTheProcessDeletesTheFileAndItsRunValue) {
    const std::string evil = "C:\\Bad\\evil.exe";
    put(evil);
    ASSERT_TRUE(machine.files().setAttributes(evil, FileAttr::ReadOnly | FileAttr::Hidden));
    // Running: its image refuses deletion until the process ends.
    const std::uint32_t pid = machine.processes().add(evil);
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Evil", evil));
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Good", "C:\\ok.exe"));
    fileAlert(evil, "Sys32.evil");

    const CleanReport report = clean();

    EXPECT_FALSE(exists(evil));
    EXPECT_FALSE(machine.processes().find(pid).has_value());
    EXPECT_FALSE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Evil").ok());
    EXPECT_TRUE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Good").ok());
    EXPECT_EQ(report.removed, 1);
    EXPECT_FALSE(report.aborted);
    EXPECT_TRUE(report.problems.empty());
    // One pause of 10 ms before the file was seen gone.
    EXPECT_EQ(view.lines[0].text, "Clean...[0.01 sec]");
    // The log opens with an empty line; each alert logs its threat and then the cleaned path, and
    // the run ends with a hint to scan again.
    const std::vector<std::string> log = {
        "",
        "12:00:00: Cleaning please wait...",
        "12:00:00: Cleaning Sys32.evil",
        "12:00:00: File cleaned C:\\Bad\\evil.exe",
        "12:00:00 Cleaning process finished!",
        "If you wish Click on \"Quick Scan\" button to start scan again.",
    };
    EXPECT_EQ(view.logLines, log);
    EXPECT_EQ(view.boxes, std::vector<std::string>{"Information: 1 alerts have been cleaned!"});
    // Two button states: only Abort while running, then Quick Scan and Back with Fix and Abort
    // left off.
    ASSERT_EQ(view.buttons.size(), 2u);
    EXPECT_TRUE(view.buttons[0].abort);
    EXPECT_FALSE(view.buttons[0].quickScan || view.buttons[0].fix || view.buttons[0].back);
    EXPECT_FALSE(view.buttons[1].abort || view.buttons[1].fix);
    EXPECT_TRUE(view.buttons[1].quickScan && view.buttons[1].back);
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.front(), "Cleaning Sys32.evil");
    EXPECT_EQ(view.statuses.back(), "Fix process finished.");
}

// Two processes share the file name; the one whose image lies in an ignored folder keeps running
// and its file is kept, so a matching name alone does not end a process.
TEST_F(CleanAlertsTest, AProgramOfTheSameNameWhoseFileIsIgnoredKeepsRunning) {
    const std::string evil = "C:\\Bad\\tool.exe";
    const std::string kept = "C:\\Tools\\tool.exe";
    put(evil);
    put(kept);
    const std::uint32_t bad = machine.processes().add(evil);
    const std::uint32_t good = machine.processes().add(kept);
    AddFolderIgnoreEntry(ignoreList, "C:\\Tools");
    fileAlert(evil, "Sys32.tool");

    EXPECT_EQ(clean().removed, 1);
    EXPECT_FALSE(exists(evil));
    EXPECT_FALSE(machine.processes().find(bad).has_value());
    EXPECT_TRUE(machine.processes().find(good).has_value());
    EXPECT_TRUE(exists(kept));
}

TEST_F(CleanAlertsTest, TakesTickedLinesAndEveryFileWithoutALine) {
    struct Case {
        const char* path;
        AlertKind kind;
        bool line;
        bool checked;
        bool deleted;
    };
    // Files with no line are taken whatever their kind, with checked unused; only the unticked
    // lined file stays, giving 4 removed of 5.
    const Case cases[] = {
        {"C:\\A\\ticked.exe", AlertKind::File, true, true, true},
        {"C:\\A\\unticked.exe", AlertKind::File, true, false, false},
        {"C:\\A\\Folder\\inside.dll", AlertKind::FolderFile, false, false, true},
        {"C:\\A\\copy.exe", AlertKind::Copy, false, false, true},
        // A detected file that never got a line (full report log) is taken.
        {"C:\\A\\noline.exe", AlertKind::File, false, false, true},
    };
    for (const Case& c : cases) {
        put(c.path);
        if (c.line)
            fileAlert(c.path, "Sys32.x", c.checked);
        else
            lineless(c.path, c.kind);
    }

    const CleanReport report = clean();

    for (const Case& c : cases)
        EXPECT_EQ(exists(c.path), !c.deleted) << c.path;
    EXPECT_EQ(report.removed, 4);
    // The unticked line keeps its text.
    EXPECT_EQ(view.lines[0].text, "Clean...[0.01 sec]");
    EXPECT_EQ(view.lines[1].text, "Infected with Sys32.x");
}

// No file is put, so nothing needs deleting: the alert counts as removed without any pause, hence
// 0.00 sec.
TEST_F(CleanAlertsTest, AFileAlreadyGoneCountsAsCleaned) {
    fileAlert("C:\\Gone\\away.exe", "Sys32.away");
    const CleanReport report = clean();
    EXPECT_EQ(report.removed, 1);
    EXPECT_EQ(view.lines[0].text, "Clean...[0.00 sec]");
    EXPECT_EQ(view.boxes, std::vector<std::string>{"Information: 1 alerts have been cleaned!"});
}

TEST_F(CleanAlertsTest, AFileThatKeepsComingBackStopsAfterFourSeconds) {
    const std::string back = "C:\\Bad\\phoenix.exe";
    const std::string next = "C:\\Bad\\next.exe";
    put(back);
    put(next);
    fileAlert(back, "Sys32.phoenix");
    fileAlert(next, "Sys32.next");
    // Something out there writes it again whenever it is gone.
    view.onPump = [&] {
        // Re-creates the file on each pump while its line shows "Cleaning...", so every delete is
        // undone while the fix keeps retrying.
        if (view.lines[0].text == "Cleaning..." && !exists(back)) put(back);
    };
    // Measured on the fake clock: the retries must stop after four seconds, overshooting by at
    // most 30 ms.
    const std::uint64_t start = machine.clock().tickCount();

    const CleanReport report = clean();

    EXPECT_TRUE(exists(back));
    EXPECT_FALSE(exists(next)) << "the run goes on with the next alert";
    const std::uint64_t spent = machine.clock().tickCount() - start;
    EXPECT_GE(spent, 4000u);
    EXPECT_LE(spent, 4030u);
    // The failed line is rewritten to "[Err] " plus the path, while the next alert still cleans in
    // one pause.
    EXPECT_EQ(view.lines[0].text, "[Err] C:\\Bad\\phoenix.exe");
    EXPECT_EQ(view.lines[1].text, "Clean...[0.01 sec]");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].path, back);
    EXPECT_EQ(report.problems[0].failure, CleanFailure::StillThere);
    EXPECT_EQ(report.removed, 1);
    // The error box comes during the run, before the summary box, which still counts the one file
    // cleaned.
    const std::vector<std::string> boxes = {
        "Error! Cannot clean file C:\\Bad\\phoenix.exe.",
        "Information: 1 alerts have been cleaned!",
    };
    EXPECT_EQ(view.boxes, boxes);
    // logLines[3] follows the empty line, the wait line and the "Cleaning Sys32.phoenix" line.
    EXPECT_EQ(view.logLines[3], "12:00:00: Cannot clean file.");
}

// A "Lock:" alert is neither deleted nor has its process ended; it is reported as Locked with an
// error line and box.
TEST_F(CleanAlertsTest, LockAlertsAreReportedAndLeftAlone) {
    const std::string locked = "C:\\Windows\\x1234.exe";
    put(locked);
    const std::uint32_t pid = machine.processes().add(locked);
    fileAlert(locked, "Lock:Sys32.x1234");

    const CleanReport report = clean();

    EXPECT_TRUE(exists(locked));
    EXPECT_TRUE(machine.processes().find(pid).has_value()) << "no process ended for it";
    EXPECT_EQ(report.removed, 0);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].failure, CleanFailure::Locked);
    EXPECT_EQ(view.lines[0].text, "[Err] C:\\Windows\\x1234.exe");
    EXPECT_EQ(view.boxes.front(), "Error! Cannot clean file C:\\Windows\\x1234.exe.");
}

TEST_F(CleanAlertsTest, FoldersGoDeepestFirstAndAFolderThatIsNotEmptyStays) {
    // The outer folder was detected before the inner one: order alone
    // would try it first.
    folderAlert("C:\\Top\\Inner", "Folder.Inner");
    lineless("C:\\Top\\Inner\\a.exe", AlertKind::FolderFile);
    folderAlert("C:\\Top", "Folder.Top");
    lineless("C:\\Top\\Inner\\Deep", AlertKind::Subfolder);
    lineless("C:\\Top\\Inner\\Deep\\b.dll", AlertKind::FolderFile);
    folderAlert("C:\\Kept", "Folder.Kept");
    put("C:\\Top\\Inner\\a.exe");
    put("C:\\Top\\Inner\\Deep\\b.dll");
    // Not an alert: the folder holding it stays.
    put("C:\\Kept\\user.txt");

    const CleanReport report = clean();

    EXPECT_FALSE(machine.files().directoryExists("C:\\Top"));
    EXPECT_TRUE(exists("C:\\Kept\\user.txt"));
    // 5 removed: the two files, Deep, Inner and Top; Kept stays because user.txt is no alert.
    EXPECT_EQ(report.removed, 5);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].path, "C:\\Kept");
    EXPECT_EQ(report.problems[0].failure, CleanFailure::FolderStays);
    std::vector<std::string> folderLog;
    // "irectory" matches both "Directory removed" and "Cannot remove directory", whatever the
    // first letter's case.
    for (const std::string& line : view.logLines)
        if (line.find("irectory") != std::string::npos) folderLog.push_back(line);
    // Deep (four levels) goes before Inner (three) before the two top-level folders, although
    // Top's alert came before Deep's.
    const std::vector<std::string> expected = {
        "12:00:00: Directory removed C:\\Top\\Inner\\Deep",
        "12:00:00: Directory removed C:\\Top\\Inner",
        "12:00:00: Cannot remove directory C:\\Kept",
        "12:00:00: Directory removed C:\\Top",
    };
    EXPECT_EQ(folderLog, expected);
    // Folder lines get "Clean..." or "Err..." with no time, unlike file lines.
    EXPECT_EQ(view.lines[0].text, "Clean...");
    EXPECT_EQ(view.lines[1].text, "Clean...");
    EXPECT_EQ(view.lines[2].text, "Err...");
}

// Covers the program's executable, its database named by a path with forward slashes and its own
// mix of case, a stored quarantine copy, the program folder and two of its subfolders, one of them
// empty.
TEST_F(CleanAlertsTest, NeverTouchesTheProgramsOwnFilesOrProcess) {
    const std::string exe = FakeMachine::ProgramPath;
    const std::string database = ProgramFolder + "files.dat";
    const std::string stored = ProgramFolder + "Quarantine\\evil.exe";
    put(database);
    put(stored);
    ASSERT_TRUE(exists(exe));
    // The program's own Run value must survive.
    ASSERT_TRUE(
        machine.registry().writeString(RootKey::CurrentUser, RunKey, "Velqora", "\"" + exe + "\""));
    fileAlert(exe, "Sys32.velqora");
    fileAlert("c:/program files/VELQORA PRO/files.dat", "Trojan.Db");
    lineless(stored, AlertKind::FolderFile);
    folderAlert(FakeMachine::ProgramFolder, "Folder.Prog");
    lineless(ProgramFolder + "Quarantine", AlertKind::Subfolder);
    machine.files().addDirectory(ProgramFolder + "Empty");
    lineless(ProgramFolder + "Empty", AlertKind::Subfolder);

    const CleanReport report = clean();

    EXPECT_TRUE(exists(exe));
    EXPECT_TRUE(exists(database));
    EXPECT_TRUE(exists(stored));
    EXPECT_TRUE(machine.files().directoryExists(ProgramFolder + "Empty"));
    // No process at all is ended, not even the program's own.
    EXPECT_TRUE(machine.processes().terminated().empty());
    EXPECT_TRUE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Velqora").ok());
    EXPECT_EQ(report.removed, 0);
    std::vector<CleanFailure> failures;
    for (const CleanProblem& problem : report.problems)
        failures.push_back(problem.failure);
    // The three files fail as OwnFile; the program folder and both subfolders stay as FolderStays,
    // the empty one included.
    const std::vector<CleanFailure> expected = {
        CleanFailure::OwnFile,     CleanFailure::OwnFile,     CleanFailure::OwnFile,
        CleanFailure::FolderStays, CleanFailure::FolderStays, CleanFailure::FolderStays};
    EXPECT_EQ(failures, expected);
    EXPECT_EQ(view.lines[0].text, "[Err] " + exe);
}

// Four kinds of protection: a genuine system file, the image of a process marked critical, a
// library with a CompanyName version value in the Windows folder, and the system folder itself;
// the fake host and the dropped file beside them are deleted.
TEST_F(CleanAlertsTest, LeavesProtectedSystemObjectsAndDeletesTheFakesBesideThem) {
    // The genuine service host (Microsoft's, running) and a fake of its name
    // one folder up, without version information, running too.
    const std::string genuine = "C:\\WINDOWS\\system32\\svchost.exe";
    const std::string fake = "C:\\WINDOWS\\svchost.exe";
    put(fake);
    const std::uint32_t fakePid = machine.processes().add(fake);
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Host", genuine));
    // A critical process's image outside the Windows folder.
    const std::string guardian = "C:\\Agent\\guardian.exe";
    put(guardian);
    FakeProcess critical;
    critical.path = guardian;
    critical.critical = true;
    const std::uint32_t criticalPid = machine.processes().add(critical);
    // An infected folder in the Windows folder holding a Microsoft library
    // beside a dropped file.
    const std::string library = "C:\\WINDOWS\\Drop\\shell32.dll";
    const std::string dropped = "C:\\WINDOWS\\Drop\\drop.exe";
    put(library);
    put(dropped);
    machine.services().setFileVersionValue(library, "CompanyName", "Microsoft Corporation");
    fileAlert(genuine, "Sys32.svchost");
    fileAlert(fake, "Sys32.svchost");
    fileAlert(guardian, "Trojan.Guard");
    folderAlert("C:\\WINDOWS\\Drop", "Folder.Drop");
    lineless(library, AlertKind::FolderFile);
    lineless(dropped, AlertKind::FolderFile);
    folderAlert("C:\\WINDOWS\\system32", "Folder.Sys");

    const CleanReport report = clean();

    EXPECT_TRUE(exists(genuine));
    EXPECT_FALSE(exists(fake));
    EXPECT_TRUE(exists(guardian));
    EXPECT_TRUE(exists(library));
    EXPECT_FALSE(exists(dropped));
    EXPECT_TRUE(machine.files().directoryExists("C:\\WINDOWS\\system32"));
    EXPECT_TRUE(machine.processes().find(828).has_value()); // the genuine host runs on
    EXPECT_TRUE(machine.processes().find(criticalPid).has_value());
    EXPECT_FALSE(machine.processes().find(fakePid).has_value());
    EXPECT_TRUE(machine.registry().readValue(RootKey::CurrentUser, RunKey, "Host").ok());
    // 2 removed: the fake host and the dropped file.
    EXPECT_EQ(report.removed, 2);
    std::vector<std::pair<std::string, CleanFailure>> problems;
    for (const CleanProblem& problem : report.problems)
        problems.emplace_back(problem.path, problem.failure);
    // Drop stays because the protected library is still in it, and so is reported as FolderStays
    // rather than Protected.
    const std::vector<std::pair<std::string, CleanFailure>> expected = {
        {genuine, CleanFailure::Protected},
        {guardian, CleanFailure::Protected},
        {library, CleanFailure::Protected},
        {"C:\\WINDOWS\\system32", CleanFailure::Protected},
        {"C:\\WINDOWS\\Drop", CleanFailure::FolderStays},
    };
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(view.lines[0].text, "[Err] " + genuine + " (protected system file, not changed)");
    EXPECT_EQ(view.lines[4].text, "Err... (protected system folder, not changed)");
    const auto logged = [&](const std::string& line) {
        return std::find(view.logLines.begin(), view.logLines.end(), line) != view.logLines.end();
    };
    EXPECT_TRUE(logged("12:00:00: " + genuine + " - protected system file, not changed"));
    EXPECT_TRUE(logged("12:00:00: C:\\WINDOWS\\system32 - protected system folder, not changed"));
    // Leaving a protected object alone is no error: no box says so.
    for (const std::string& box : view.boxes)
        EXPECT_EQ(box.find("Cannot clean"), std::string::npos) << box;
}

// Delete fails on stuck.exe every time ({.once = false}); the other file is still deleted, and the
// folder alert, which still holds stuck.exe and readme.txt, stays.
TEST_F(CleanAlertsTest, AFailedDeleteIsReportedAndNothingElseIsLost) {
    const std::string stuck = "C:\\Bad\\stuck.exe";
    const std::string other = "C:\\Bad\\other.exe";
    const std::string bystander = "C:\\Bad\\readme.txt";
    put(stuck);
    put(other);
    put(bystander);
    machine.files().failOn(FileOp::Delete, stuck, {.once = false});
    fileAlert(stuck, "Sys32.stuck");
    fileAlert(other, "Sys32.other");
    lineless("C:\\Bad", AlertKind::Subfolder);

    const CleanReport report = clean();

    EXPECT_TRUE(exists(stuck));
    EXPECT_FALSE(exists(other));
    EXPECT_TRUE(exists(bystander));
    // Two problems in order: the stuck file as StillThere, then the folder as FolderStays.
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].path, stuck);
    EXPECT_EQ(report.problems[0].failure, CleanFailure::StillThere);
    EXPECT_EQ(report.problems[1].failure, CleanFailure::FolderStays);
    EXPECT_EQ(report.removed, 1);
    EXPECT_EQ(view.lines[0].text, "[Err] C:\\Bad\\stuck.exe");
    EXPECT_EQ(view.lines[1].text, "Clean...[0.01 sec]");
}

// Abort is set at the first pump, so the run stops during the first file; the second file and the
// folder alert are never worked on.
TEST_F(CleanAlertsTest, AbortStopsTheRunBeforeTheNextAlert) {
    put("C:\\Bad\\one.exe");
    put("C:\\Bad\\two.exe");
    fileAlert("C:\\Bad\\one.exe", "Sys32.one");
    fileAlert("C:\\Bad\\two.exe", "Sys32.two");
    lineless("C:\\Bad", AlertKind::Subfolder);
    // "Abort" clicked while the first file is worked on.
    view.onPump = [&] { state.ScanAborted = true; };

    const CleanReport report = clean();

    EXPECT_TRUE(report.aborted);
    EXPECT_TRUE(exists("C:\\Bad\\two.exe"));
    EXPECT_TRUE(machine.files().directoryExists("C:\\Bad"));
    EXPECT_TRUE(view.boxes.empty()) << "no summary after an abort";
    ASSERT_GE(view.logLines.size(), 2u);
    // The aborted line is second to last in the log; the last line is not checked.
    EXPECT_EQ(view.logLines[view.logLines.size() - 2], "12:00:00: Cleaning process aborted!");
    EXPECT_EQ(view.statuses.back(), "Fix process aborted.");
    // The unreached alert's line keeps its scan text.
    EXPECT_EQ(view.lines[1].text, "Infected with Sys32.two");
}

// Three summary lines are added, one per alert, and the same fix runs twice: without and then with
// the log upload wanted.
TEST_F(CleanAlertsTest, SummaryLinesAreMarkedWhileTheLogUploadIsWanted) {
    const std::string ok = "C:\\Bad\\ok.exe";
    const std::string stuck = "C:\\Bad\\stuck.exe";
    const std::string locked = "C:\\Bad\\locked.exe";
    for (const std::string& path : {ok, stuck, locked}) {
        put(path);
        ASSERT_TRUE(
            state.InfectedSummary.add(InfectedSummaryList::lineFor(path, "T", EvilMd5, 19)));
    }
    // stuck.exe can never be deleted, so its summary line is marked Err; the Lock: alert's line
    // gets Locked_Err.
    machine.files().failOn(FileOp::Delete, stuck, {.once = false});
    fileAlert(ok, "Sys32.ok");
    fileAlert(stuck, "Sys32.stuck");
    fileAlert(locked, "Lock:Sys32.locked");

    // Each round clears the boxes, answers yes to any question and puts ok.exe back, as the first
    // round already deleted it.
    for (const bool wanted : {false, true}) {
        const std::vector<std::string> before = state.InfectedSummary.lines();
        view.boxes.clear();
        view.answerYes = true;
        put(ok);
        (void)clean(wanted);
        // Without the upload wanted the summary is untouched and nothing is sent.
        if (!wanted) {
            EXPECT_EQ(state.InfectedSummary.lines(), before);
            EXPECT_EQ(logsSent, 0);
            continue;
        }
        // With it wanted each line ends in its result mark; the expected lines show the folder and
        // threat in lower case, with the file name before the equals sign.
        const std::vector<std::string> marked = {
            "!Infected locked.exe=;c:\\bad\\;t;" + EvilMd5 + ";19;Locked_Err;",
            "!Infected ok.exe=;c:\\bad\\;t;" + EvilMd5 + ";19;Ok;",
            "!Infected stuck.exe=;c:\\bad\\;t;" + EvilMd5 + ";19;Err;",
        };
        EXPECT_EQ(state.InfectedSummary.lines(), marked);
        // The question is the last box, and answering yes sends the log once.
        EXPECT_EQ(view.boxes.back(),
                  "Question? Do you wish to send us your log file for further analyze and "
                  "statistics?");
        EXPECT_EQ(logsSent, 1);
    }
}

// Only files the quarantine accepted are deleted; the absent file is never handed yet counts as
// removed, giving 2 of 3.
TEST_F(CleanAlertsTest, DeletesOnlyWhatTheQuarantineKeptACopyOf) {
    const std::string kept = "C:\\Bad\\kept.exe";
    const std::string refused = "C:\\Bad\\refused.exe";
    put(kept);
    put(refused);
    // The alerts carry the MD5 the scan saw; the copies carry that of the
    // file as it is now, which a restore checks against.
    fileAlert(kept, "Sys32.kept");
    fileAlert(refused, "Sys32.refused");
    fileAlert("C:\\Bad\\gone.exe", "Sys32.gone");
    noCopyOf = refused;

    const CleanReport report = clean();

    // MD5 of "MZ infected content", as md5sum gives it.
    const std::string md5 = "0fce168b8c0c05ab689f058e300ca698";
    // Each copy carries the MD5 of the file's current content, not the EvilMd5 the alert holds.
    EXPECT_EQ(copies, (std::vector<std::string>{kept + "|Sys32.kept|" + md5,
                                                refused + "|Sys32.refused|" + md5}));
    EXPECT_FALSE(exists(kept));
    EXPECT_TRUE(exists(refused));
    EXPECT_EQ(report.removed, 2);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].path, refused);
    EXPECT_EQ(report.problems[0].failure, CleanFailure::NotKept);
    EXPECT_EQ(view.lines[1].text, "[Err] " + refused);
    // The reason line is followed at once by "Cannot clean file.", and exactly one error box names
    // the refused file.
    const auto at = std::find(view.logLines.begin(), view.logLines.end(),
                              "12:00:00: " + refused +
                                  " - no copy could be kept in the quarantine, not deleted");
    ASSERT_NE(at, view.logLines.end());
    EXPECT_EQ(*(at + 1), "12:00:00: Cannot clean file.");
    EXPECT_EQ(std::count(view.boxes.begin(), view.boxes.end(),
                         "Error! Cannot clean file " + refused + "."),
              1);
}

// With no keepCopy, even a present file is not deleted and fails as NotKept.
TEST_F(CleanAlertsTest, WithoutAQuarantineNothingIsDeleted) {
    const std::string evil = "C:\\Bad\\evil.exe";
    put(evil);
    fileAlert(evil, "Sys32.evil");
    quarantineOpen = false;

    const CleanReport report = clean();

    EXPECT_TRUE(exists(evil));
    EXPECT_EQ(report.removed, 0);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].failure, CleanFailure::NotKept);
}
