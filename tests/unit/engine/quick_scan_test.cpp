// The quick scan on the fake machine: what each kind of database line
// detects, what the view shows from start to end, "Abort" inside the inner
// loops, and the once-per-scan check of suspicious autostarts.

#include "engine/quick_scan.h"

#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"
#include "unit/engine/database_text.h"
#include "unit/engine/recording_scan_view.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using namespace vq;
using vq::testing::RecordingScanView;

namespace {

using vq::test::EvilMd5;
using vq::test::Profile;

// These are the fields each alert is compared on. The defaulted == lets whole vectors of them be
// compared at once.
struct AlertSeen {
    std::string path;
    std::string threatName;
    AlertKind kind;
    int listIndex;
    bool operator==(const AlertSeen&) const = default;
};

// Lets gtest print alerts that do not match; the kind is printed as its number.
std::ostream& operator<<(std::ostream& out, const AlertSeen& a) {
    return out << "{" << a.path << ", " << a.threatName << ", " << static_cast<int>(a.kind) << ", "
               << a.listIndex << "}";
}

// The fixture holds every input RunQuickScan takes. Each scan() builds a new setup from the
// current fields, so a test may change them between scans.
class QuickScanTest : public ::testing::Test {
  protected:
    // Replaces the whole database with the given lines under a fixed header line.
    void useDatabase(std::initializer_list<std::string_view> lines) {
        database.assign(vq::test::databaseText("Database of 12.03.2014", lines));
    }

    // gatherSnapshotSources supplies the run values and returns listsRead. When it returns false,
    // the scan shows "Initialize error..." but goes on.
    void scan() {
        QuickScanSetup setup{
            .machine = machine,
            .database = database,
            .state = state,
            .view = view,
            .lookups = lookups,
            .overrides = overrides,
            .gatherSnapshotSources =
                [this](SnapshotSources& sources) {
                    sources.runValueData = runValues;
                    return listsRead;
                },
            .reportMode = reportMode,
            .reportLine = [this](const std::string& line) { reportLines.push_back(line); },
            .logUploadWanted = logUploadWanted,
            .sendLog = [this] { ++logsSent; },
            .caches = caches,
            .ignored = IgnoredPaths(ignoreList)};
        RunQuickScan(setup);
    }

    std::vector<AlertSeen> alerts() const {
        std::vector<AlertSeen> seen;
        for (const TFileList& a : state.FileAlerts)
            seen.push_back({a.Path, a.ThreatName, a.kind(), a.ListIndex});
        return seen;
    }
    std::vector<std::string> lineTexts() const {
        std::vector<std::string> texts;
        for (const RecordingScanView::Line& line : view.lines)
            texts.push_back(line.text);
        return texts;
    }
    // True when the text was shown at any point during the scan, not only last.
    bool statusShown(const std::string& text) const {
        return std::find(view.statuses.begin(), view.statuses.end(), text) != view.statuses.end();
    }
    // Any process of that file name counts.
    bool running(const std::string& exeName) {
        return !machine.processes().findByName(exeName).empty();
    }

    FakeMachine machine;
    // Declared after `machine`, as are the lookups below, because both are initialized from it.
    FakeFiles& files = machine.files();
    ThreatDatabase database;
    ScanState state;
    RecordingScanView view;
    MachineFolderLookups lookups{machine};
    FolderOverrides overrides;
    std::vector<std::string> runValues;
    bool listsRead = true; // what the lists' refresh answers
    bool reportMode = false;
    std::vector<std::string> reportLines;
    bool logUploadWanted = false;
    int logsSent = 0;
    // Caches are on here; QuickScanCaches below shows that off gives the same results.
    ScanCaches caches = ScanCaches::On;
    FileIgnoreEntryList ignoreList;
};

} // namespace

// A plain name line alerts on the file being there; its content is never compared. The missing
// gone.exe raises no alert, though its line is still checked.
TEST_F(QuickScanTest, AFileThatIsThereIsAnAlertWhateverItHolds) {
    files.addFile("C:\\WINDOWS\\system32\\evil.exe", "anything at all");
    const std::uint32_t pid = machine.processes().add("C:\\WINDOWS\\system32\\evil.exe");
    useDatabase({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Trojan.Gone]:gone.exe"});
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{{"C:\\WINDOWS\\system32\\evil.exe", "Trojan.Evil",
                                                 AlertKind::File, 0}}));
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"Infected with Trojan.Evil"}));
    // A database hit's line starts ticked.
    EXPECT_TRUE(view.lines[0].checked);
    // Its process ended during the scan.
    EXPECT_FALSE(machine.processes().find(pid).has_value());
    EXPECT_EQ(state.AlertCount, 1);
    EXPECT_TRUE(state.FoundAnything);
    ASSERT_EQ(state.InfectedSummary.lines().size(), 1u);
    // Only the first 19 characters, "!Infected evil.exe=", are compared; what follows the = is
    // left unchecked.
    EXPECT_EQ(state.InfectedSummary.lines()[0].substr(0, 19), "!Infected evil.exe=");

    EXPECT_EQ(view.logLines,
              (std::vector<std::string>{
                  "12:00:00: Scanning, please wait...",
                  "12:00:00: Infected file (Trojan.Evil) C:\\WINDOWS\\system32\\evil.exe",
                  "12:00:00: 1 Dangerous files have been found on your computer.",
                  "Click on \"Fix\" button to fix selected tasks."}));
    EXPECT_EQ(view.boxes, (std::vector<std::string>{
                              "Alert: You have 1 dangerous files on your computer, Click on "
                              "\"Fix\" button to Fix Selected Issues."}));
    // The first button state is the one during the scan: only Abort. The last is the one after it.
    ASSERT_FALSE(view.buttons.empty());
    const ScanButtons& during = view.buttons.front();
    EXPECT_TRUE(during.abort);
    EXPECT_FALSE(during.quickScan);
    EXPECT_FALSE(during.fix);
    EXPECT_FALSE(during.back);
    const ScanButtons& after = view.buttons.back();
    EXPECT_FALSE(after.abort);
    EXPECT_TRUE(after.quickScan);
    EXPECT_TRUE(after.fix);
    EXPECT_TRUE(after.back);
    EXPECT_EQ(view.statuses.front(), "Initialize some settings, please wait...");
    EXPECT_TRUE(statusShown("Checking Trojan.Gone"));
    EXPECT_EQ(view.statuses.back(), "Scan process finished.");
}

TEST_F(QuickScanTest, APreparationThatFailsIsShownAndTheScanGoesOn) {
    files.addFile("C:\\WINDOWS\\system32\\evil.exe", "anything at all");
    files.addFile("C:\\Apps\\tray.exe", "a tray program");
    runValues = {"C:\\Apps\\tray.exe /min"};
    useDatabase({"[System32Root]", "[Trojan.Evil]:evil.exe"});
    // The tray program's path is shown in lower case, as the snapshot resolves it.
    const std::vector<std::string> read = {"Initialize some settings, please wait...",
                                           "c:\\apps\\tray.exe", "Checking Trojan.Evil",
                                           "Scan process finished."};
    // Shown once the snapshot is built, before the database is read.
    const std::vector<std::string> failed = {"Initialize some settings, please wait...",
                                             "c:\\apps\\tray.exe", "Initialize error...",
                                             "Checking Trojan.Evil", "Scan process finished."};
    struct Case {
        const char* what;
        bool listsRead;
        bool processesListed;
        const std::vector<std::string>& statuses;
    };
    const Case cases[] = {
        {"everything read", true, true, read},
        {"a list could not be read", false, true, failed},
        {"the running programs could not be listed", true, false, failed},
    };
    // Only statuses and snapshot paths are cleared between cases. Each scan still reports exactly
    // one alert, so alerts from the scan before are not carried over.
    for (const Case& c : cases) {
        listsRead = c.listsRead;
        machine.processes().setSnapshotFails(!c.processesListed);
        view.statuses.clear();
        view.snapshotPaths.clear();
        scan();

        std::vector<std::string> seen;
        for (const std::string& status : view.statuses)
            if (status.starts_with("Initialize") || status == "c:\\apps\\tray.exe" ||
                status.starts_with("Checking") || status.starts_with("Scan process"))
                seen.push_back(status);
        EXPECT_EQ(seen, c.statuses) << c.what;
        // The snapshot holds what could be read (paths as resolved, lower-cased);
        // the scan found its file.
        EXPECT_NE(
            std::find(view.snapshotPaths.begin(), view.snapshotPaths.end(), "c:\\apps\\tray.exe"),
            view.snapshotPaths.end())
            << c.what;
        // explorer.exe comes from the fake machine's running processes, so it is in the snapshot
        // only when they could be listed.
        EXPECT_EQ(std::find(view.snapshotPaths.begin(), view.snapshotPaths.end(),
                            "C:\\WINDOWS\\explorer.exe") != view.snapshotPaths.end(),
                  c.processesListed)
            << c.what;
        ASSERT_EQ(state.FileAlerts.size(), 1u) << c.what;
        EXPECT_EQ(state.FileAlerts[0].Path, "C:\\WINDOWS\\system32\\evil.exe") << c.what;
    }
}

// With no alert, the only line is disabled and unticked. Since an upload is wanted and the view
// answers yes, sendLog runs once.
TEST_F(QuickScanTest, ACleanScanSaysSoAndOffersTheLogWhenWanted) {
    useDatabase({"[System32Root]", "[Trojan.Gone]:gone.exe"});
    logUploadWanted = true;
    view.answerYes = true;
    scan();

    EXPECT_TRUE(state.FileAlerts.empty());
    EXPECT_FALSE(state.FoundAnything);
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].text, "Your computer is clean...");
    EXPECT_FALSE(view.lines[0].enabled);
    EXPECT_FALSE(view.lines[0].checked);
    EXPECT_EQ(view.logLines, (std::vector<std::string>{"12:00:00: Scanning, please wait...",
                                                       "12:00:00: Your computer is clean!"}));
    EXPECT_EQ(view.boxes,
              (std::vector<std::string>{
                  "Information: Your computer is clean from this kind of viruses!",
                  "Question? Do you wish to send us your log file for analyze and statistics?"}));
    EXPECT_EQ(logsSent, 1);
    EXPECT_FALSE(view.buttons.back().fix);
    EXPECT_TRUE(view.buttons.back().quickScan);
    EXPECT_EQ(view.statuses.back(), "Scan process finished.");
}

// A line with a hash and no name matches running files whose MD5 is EvilMd5. x1.exe holds the
// matching content; x2.exe does not.
TEST_F(QuickScanTest, AHashOnlyEntryFindsTheRunningFileWithThatHash) {
    files.addFile("C:\\Temp\\x1.exe", "evil content");
    files.addFile("C:\\Temp\\x2.exe", "other content");
    machine.processes().add("C:\\Temp\\x1.exe");
    machine.processes().add("C:\\Temp\\x2.exe");
    useDatabase({std::string("/") + EvilMd5 + "/[Trojan.Hash]::",
                 // A hash no running or autostarting file has.
                 "/00000000000000000000000000000000/[Trojan.None]::"});
    scan();

    // The path as the snapshot line resolves it (lower case).
    EXPECT_EQ(alerts(),
              (std::vector<AlertSeen>{{"c:\\temp\\x1.exe", "Trojan.Hash", AlertKind::File, 0}}));
    EXPECT_FALSE(running("x1.exe"));
    EXPECT_TRUE(running("x2.exe"));
}

TEST_F(QuickScanTest, ARunningProcessOfTheTargetsNameIsFoundElsewhereOnlyWithoutAFolder) {
    for (const char* path :
         {"C:\\Elsewhere\\roamer.exe", "C:\\Elsewhere\\stay.exe", "C:\\Elsewhere\\homed.exe"}) {
        files.addFile(path, "running content");
        machine.processes().add(path);
    }
    // Under [Start], a bare name is found as a running process anywhere. The "/0/" line finds
    // nothing, and the line under [System32Root] looks only in system32, so stay.exe and homed.exe
    // keep running.
    useDatabase({"[Start]", "[Worm.Roamer]:roamer.exe", "/0/[Worm.Stay]:stay.exe",
                 // A line with a folder names the file in that folder only.
                 "[System32Root]", "[Worm.Homed]:homed.exe"});
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\Elsewhere\\roamer.exe", "Worm.Roamer", AlertKind::File, 0}}));
    EXPECT_FALSE(running("roamer.exe"));
    EXPECT_TRUE(running("stay.exe"));
    EXPECT_TRUE(running("homed.exe"));
}

TEST_F(QuickScanTest, AnInfectedFolderHasOneLineAndItsFilesCountWithoutLines) {
    files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
    files.addFile("C:\\WINDOWS\\BadDir\\b.dll", "file b");
    files.addFile("C:\\WINDOWS\\BadDir\\sub\\c.exe", "file c");
    // The C++ text "BadDir\\\\" puts "BadDir\\" in the database; the trailing separator makes the
    // line a folder entry.
    useDatabase({"[Win32Root]", "[Folder.Bad]:BadDir\\\\"});
    scan();

    // Only the folder alert has a line (index 0). Its files and subfolder follow with index -1, in
    // walk order.
    EXPECT_EQ(alerts(),
              (std::vector<AlertSeen>{
                  {"C:\\WINDOWS\\BadDir", "Folder.Bad", AlertKind::Folder, 0},
                  {"C:\\WINDOWS\\BadDir\\a.exe", "Folder.Bad", AlertKind::FolderFile, -1},
                  {"C:\\WINDOWS\\BadDir\\b.dll", "Folder.Bad", AlertKind::FolderFile, -1},
                  {"C:\\WINDOWS\\BadDir\\sub", "Folder.Bad", AlertKind::Subfolder, -1},
                  {"C:\\WINDOWS\\BadDir\\sub\\c.exe", "Folder.Bad", AlertKind::FolderFile, -1},
              }));
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"Infected with Folder.Bad"}));
    // AlertCount is 4 of the 5 alerts, and the box says 4. The log counts the single line.
    EXPECT_EQ(state.AlertCount, 4);
    EXPECT_EQ(view.boxes.back(), "Alert: You have 4 dangerous files on your computer, Click on "
                                 "\"Fix\" button to Fix Selected Issues.");
    ASSERT_GE(view.logLines.size(), 2u);
    EXPECT_EQ(view.logLines[view.logLines.size() - 2],
              "12:00:00: 1 Dangerous files have been found on your computer.");
}

// Keeps only the log lines that mention "Ignored".
std::vector<std::string> ignoredLogLines(const std::vector<std::string>& log) {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (line.find("Ignored") != std::string::npos) found.push_back(line);
    return found;
}

// The ignore entry matches without letter case. Both name lines and the hash line are dropped for
// evil.exe, and its process keeps running. worse.exe, not ignored, still gets list index 0.
TEST_F(QuickScanTest, APathOnTheIgnoreListIsNeitherAlertedNorEnded) {
    files.addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    files.addFile("C:\\WINDOWS\\system32\\worse.exe", "worse content");
    const std::uint32_t pid = machine.processes().add("C:\\WINDOWS\\system32\\evil.exe");
    // A plain entry, in another case than the database's.
    AddFileIgnoreEntry(ignoreList, "File", "c:\\windows\\SYSTEM32\\EVIL.EXE", "", "", 0, 0, false,
                       false);
    // Named twice by the database and once more by its running process.
    useDatabase({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Trojan.Again]:evil.exe",
                 "[Trojan.Worse]:worse.exe", std::string("/") + EvilMd5 + "/[Trojan.Hash]::"});
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{{"C:\\WINDOWS\\system32\\worse.exe", "Trojan.Worse",
                                                 AlertKind::File, 0}}));
    EXPECT_TRUE(machine.processes().find(pid).has_value());
    // Once per path, however often the database names it.
    EXPECT_EQ(ignoredLogLines(view.logLines),
              (std::vector<std::string>{
                  "12:00:00: Ignored (on the ignore list): C:\\WINDOWS\\system32\\evil.exe"}));
}

// The stored folder entry gains a trailing ";". It covers files, subfolders and the folder itself,
// logged in database order.
TEST_F(QuickScanTest, AFolderOnTheIgnoreListCoversEverythingInsideIt) {
    files.addFile("C:\\Tools\\evil.exe", "evil content");
    files.addFile("C:\\Tools\\deep\\bad.exe", "bad content");
    files.addFile("C:\\Toolsmith\\evil.exe", "evil content");
    machine.processes().add("C:\\Tools\\evil.exe");
    AddFolderIgnoreEntry(ignoreList, "C:\\Tools");
    ASSERT_EQ(ignoreList[0].Path, "C:\\Tools;");
    useDatabase({"[Start]", "[Trojan.Evil]:C:\\Tools\\evil.exe",
                 "[Trojan.Bad]:C:\\Tools\\deep\\bad.exe", "[Folder.Deep]:C:\\Tools\\deep\\",
                 "[Folder.Tools]:C:\\Tools\\", "/0/[Trojan.Smith]:C:\\Toolsmith\\evil.exe"});
    scan();

    // A folder whose name only starts like the ignored one is no part of it.
    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\Toolsmith\\evil.exe", "Trojan.Smith", AlertKind::File, 0}}));
    // The ignored evil.exe keeps running; the process under Toolsmith was never added.
    EXPECT_TRUE(running("evil.exe"));
    EXPECT_EQ(ignoredLogLines(view.logLines),
              (std::vector<std::string>{
                  "12:00:00: Ignored (on the ignore list): C:\\Tools\\evil.exe",
                  "12:00:00: Ignored (on the ignore list): C:\\Tools\\deep\\bad.exe",
                  "12:00:00: Ignored (on the ignore list): C:\\Tools\\deep",
                  "12:00:00: Ignored (on the ignore list): C:\\Tools"}));
}

// Trojan.A adds nothing: a.exe is already an alert through the folder, so the later line for the
// same path is a duplicate.
TEST_F(QuickScanTest, AFolderHoldingAnIgnoredFileIsAlertedWithoutIt) {
    files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
    files.addFile("C:\\WINDOWS\\BadDir\\keep.exe", "kept");
    AddFileIgnoreEntry(ignoreList, "File", "C:\\WINDOWS\\BadDir\\keep.exe", "", "", 0, 0, false,
                       false);
    useDatabase({"[Win32Root]", "[Folder.Bad]:BadDir\\\\", "[Trojan.A]:BadDir\\a.exe"});
    scan();

    // One ignored file no longer hides the folder; only that file stays out.
    EXPECT_EQ(alerts(),
              (std::vector<AlertSeen>{
                  {"C:\\WINDOWS\\BadDir", "Folder.Bad", AlertKind::Folder, 0},
                  {"C:\\WINDOWS\\BadDir\\a.exe", "Folder.Bad", AlertKind::FolderFile, -1}}));
    EXPECT_EQ(ignoredLogLines(view.logLines),
              (std::vector<std::string>{
                  "12:00:00: Ignored (on the ignore list): C:\\WINDOWS\\BadDir\\keep.exe"}));
}

// The second line names the same file in upper case. The first line's threat name stays, with no
// second alert or line.
TEST_F(QuickScanTest, ADuplicateEntryAddsNoSecondAlertOrLine) {
    files.addFile("C:\\WINDOWS\\twice.exe", "twice content");
    useDatabase({"[Win32Root]", "[Trojan.One]:twice.exe", "[Trojan.Two]:TWICE.EXE"});
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\WINDOWS\\twice.exe", "Trojan.One", AlertKind::File, 0}}));
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"Infected with Trojan.One"}));
    EXPECT_EQ(state.AlertCount, 1);
}

// A range line checks a run of generated names: abca1 and abce8 are among them, abcf1 is not, so
// abcf1.exe is never found. Range hits are named "Sys32." plus the file's stem, and wildcard hits
// "Lock:Sys32." plus the stem, whatever the line's bracketed name. Each hit gets its own list
// index in order.
TEST_F(QuickScanTest, RangesWildcardsAndPatternsNameTheirHits) {
    files.addFile("C:\\WINDOWS\\abcb2.exe", "range hit");
    files.addFile("C:\\WINDOWS\\abcf1.exe", "past the range's end");
    files.addFile("C:\\WINDOWS\\system32\\drv1.sys", "wildcard hit");
    files.addFile("C:\\WINDOWS\\system32\\drv22.sys", "wildcard hit too");
    useDatabase(
        {"[Win32Root]", "[Range.Abc]:abc??a1?f9?.exe", "[System32Root]", "[Wild.Drv]:drv<>.sys"});
    scan();

    EXPECT_EQ(alerts(),
              (std::vector<AlertSeen>{
                  {"C:\\WINDOWS\\abcb2.exe", "Sys32.abcb2", AlertKind::File, 0},
                  {"C:\\WINDOWS\\system32\\drv1.sys", "Lock:Sys32.drv1", AlertKind::File, 1},
                  {"C:\\WINDOWS\\system32\\drv22.sys", "Lock:Sys32.drv22", AlertKind::File, 2},
              }));
    EXPECT_EQ(lineTexts(),
              (std::vector<std::string>{"Infected with Sys32.abcb2", "Infected with Sys32.drv1",
                                        "Infected with Sys32.drv22"}));
    EXPECT_TRUE(statusShown("Checking Sys32.abca1"));
    EXPECT_TRUE(statusShown("Checking Sys32.abce8"));
    EXPECT_FALSE(statusShown("Checking Sys32.abcf1"));
}

TEST_F(QuickScanTest, AbortInsideARangeEndsTheWholeScan) {
    files.addFile("C:\\WINDOWS\\abca2.exe", "range hit");
    files.addFile("C:\\WINDOWS\\abca6.exe", "after the abort");
    files.addFile("C:\\WINDOWS\\later.exe", "a later line");
    useDatabase({"[Win32Root]", "[Range.Abc]:abc??a1?f9?.exe", "[Later]:later.exe"});
    // "Abort" is clicked while abca3 is checked; the click runs at the next
    // pump, before abca4, which is the last name checked.
    view.onPump = [this] {
        if (!view.statuses.empty() && view.statuses.back() == "Checking Sys32.abca3")
            state.ScanAborted = true;
    };
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\WINDOWS\\abca2.exe", "Sys32.abca2", AlertKind::File, 0}}));
    EXPECT_TRUE(statusShown("Checking Sys32.abca4"));
    EXPECT_FALSE(statusShown("Checking Sys32.abca5"));
    EXPECT_FALSE(statusShown("Checking Later"));
    // The scan ends as aborted, and Quick Scan is offered again in place of Abort.
    EXPECT_EQ(view.statuses.back(), "Scan process aborted.");
    EXPECT_TRUE(view.buttons.back().quickScan);
    EXPECT_FALSE(view.buttons.back().abort);
}

TEST_F(QuickScanTest, AbortInsideAWildcardListEndsTheWholeScan) {
    files.addFile("C:\\WINDOWS\\wild1.exe", "first");
    files.addFile("C:\\WINDOWS\\wild2.exe", "second");
    files.addFile("C:\\WINDOWS\\wild3.exe", "third");
    files.addFile("C:\\WINDOWS\\later.exe", "a later line");
    // "wild<>.exe" matches wild1, wild2 and wild3 here; the abort stops after the second.
    useDatabase({"[Win32Root]", "[Wild]:wild<>.exe", "[Later]:later.exe"});
    // Clicked once the first file is an alert: the pump before the second
    // file runs it, the check before the third stops the list and the scan.
    view.onPump = [this] {
        if (!state.FileAlerts.empty()) state.ScanAborted = true;
    };
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\WINDOWS\\wild1.exe", "Lock:Sys32.wild1", AlertKind::File, 0},
                            {"C:\\WINDOWS\\wild2.exe", "Lock:Sys32.wild2", AlertKind::File, 1},
                        }));
    EXPECT_TRUE(statusShown("Checking Lock:Sys32.wild2"));
    EXPECT_FALSE(statusShown("Checking Lock:Sys32.wild3"));
    EXPECT_FALSE(statusShown("Checking Later"));
    EXPECT_EQ(view.statuses.back(), "Scan process aborted.");
}

TEST_F(QuickScanTest, SuspiciousAutostartsComeFirstAndTheFirstEntryIsStillChecked) {
    // A random-looking name in Application Data, started from a run value, is a suspicious
    // autostart.
    const std::string random = std::string(Profile) + "\\Application Data\\8a7f.exe";
    files.addFile(random, "random autostart");
    const std::uint32_t randomPid = machine.processes().add(random);
    files.addFile("C:\\WINDOWS\\first.exe", "the first entry");
    runValues = {random};
    useDatabase({"[Win32Root]", "[Trojan.First]:first.exe"});
    scan();

    // The heuristic hit comes first, with the lower-case snapshot path and a name made from the
    // file's stem. The database hit follows at index 1.
    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"c:\\documents and settings\\user\\application data\\8a7f.exe",
                             "Sys32.8a7f", AlertKind::File, 0},
                            {"C:\\WINDOWS\\first.exe", "Trojan.First", AlertKind::File, 1},
                        }));
    EXPECT_EQ(lineTexts(),
              (std::vector<std::string>{"Infected with Sys32.8a7f", "Infected with Trojan.First"}));
    // A heuristic hit waits for the user's tick; the database's hit is ticked.
    EXPECT_FALSE(view.lines[0].checked);
    EXPECT_TRUE(view.lines[0].enabled);
    EXPECT_TRUE(view.lines[1].checked);
    EXPECT_TRUE(state.FileAlerts[0].Heuristic);
    EXPECT_FALSE(state.FileAlerts[1].Heuristic);
    // Its program keeps running: it may well be the user's own.
    EXPECT_TRUE(machine.processes().find(randomPid).has_value());
}

// Named by the database too, the autostart becomes a single database hit: ticked, not heuristic,
// and its process is ended.
TEST_F(QuickScanTest, ASuspiciousAutostartTheDatabaseNamesTooIsADatabaseHit) {
    const std::string random = std::string(Profile) + "\\Application Data\\8a7f.exe";
    files.addFile(random, "random autostart");
    const std::uint32_t pid = machine.processes().add(random);
    runValues = {random};
    useDatabase({"[Start]", "[Worm.Known]:" + random});
    scan();

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(view.lines[0].checked);
    EXPECT_FALSE(state.FileAlerts[0].Heuristic);
    EXPECT_FALSE(machine.processes().find(pid).has_value());
}

// A folder line that names a protected folder, such as the Windows folder or the profile's
// Application Data, only writes a log line. The Windows case keeps its trailing backslash.
TEST_F(QuickScanTest, AFolderEntryNamingAProtectedFolderRaisesNoAlert) {
    const std::string roaming = std::string(Profile) + "\\Application Data";
    files.addFile("C:\\WINDOWS\\notepad.exe", "a program of Windows");
    files.addFile(roaming + "\\sync\\client.exe", "the user's own program");
    const struct {
        std::string base;
        std::string line;
        std::string logLine;
    } cases[] = {
        {"[Win32Root]", "[Folder.Win]:\\",
         "12:00:00: Not an infected folder (a protected folder, nothing in it is changed): "
         "C:\\WINDOWS\\"},
        {"[Start]", "[Folder.Roaming]:%%AppdataFolder%%\\\\",
         "12:00:00: Not an infected folder (a protected folder, nothing in it is changed): " +
             roaming},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        useDatabase({c.base, c.line});
        scan();
        EXPECT_TRUE(alerts().empty());
        EXPECT_TRUE(state.FileAlerts.empty());
        EXPECT_FALSE(state.FoundAnything);
        EXPECT_NE(std::find(view.logLines.begin(), view.logLines.end(), c.logLine),
                  view.logLines.end())
            << ::testing::PrintToString(view.logLines);
    }
}

// The program's own file is alerted like any other, but process 1000 is never ended.
TEST_F(QuickScanTest, TheProgramItselfIsNeverEnded) {
    useDatabase({"[ProgramFiles32Root]", "[Trojan.Self]:Velqora Pro\\velqora.exe"});
    scan();

    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {FakeMachine::ProgramPath, "Trojan.Self", AlertKind::File, 0}}));
    EXPECT_TRUE(machine.processes().find(1000).has_value());
}

// In report mode, each hit goes to reportLine, after the fixed lines. A file is written as "File"
// and a folder as "Dir". No buttons or message boxes are shown.
TEST_F(QuickScanTest, ReportModeWritesTheHitsAndLeavesTheWindowAlone) {
    files.addFile("C:\\WINDOWS\\evil.exe", "evil content");
    files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
    useDatabase({"[Win32Root]", "[Trojan.Evil]:evil.exe", "[Folder.Bad]:BadDir\\\\"});
    reportMode = true;
    scan();

    EXPECT_EQ(reportLines,
              (std::vector<std::string>{
                  "", "You have some viruses in your computer.",
                  "Please Scan your computer with Velqora Pro to remove discovered viruses.",
                  "Virus list:", "Infected with Trojan.Evil - File C:\\WINDOWS\\evil.exe",
                  "Infected with Folder.Bad - Dir C:\\WINDOWS\\BadDir"}));
    // No header line: the lines are the alerts' own from the start.
    EXPECT_EQ(alerts()[0].listIndex, 0);
    EXPECT_EQ(lineTexts(),
              (std::vector<std::string>{"Infected with Trojan.Evil", "Infected with Folder.Bad"}));
    EXPECT_TRUE(view.buttons.empty());
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(QuickScanTest, EachScanSeesTheMachineAsItIsThen) {
    // Under [Start], the bare here.exe is looked up in the current folder and alerted by the name
    // as written.
    files.setCurrentDirectory("C:\\WINDOWS\\system32");
    useDatabase({"[Win32Root]", "[Trojan.Late]:late.exe", "[Wild.Drv]:drv<>.sys", "[Start]",
                 "[Trojan.Here]:here.exe", "[Trojan.Roamer]:roamer.exe"});
    // With none of the targets present yet, nothing is found.
    scan();
    EXPECT_TRUE(alerts().empty());

    // Created between the scans: the next scan lists the folders again.
    files.addFile("C:\\WINDOWS\\late.exe", "late content");
    files.addFile("C:\\WINDOWS\\drv9.sys", "late driver");
    files.addFile("C:\\WINDOWS\\system32\\here.exe", "in the current folder");
    files.addFile("C:\\Elsewhere\\roamer.exe", "roaming content");
    machine.processes().add("C:\\Elsewhere\\roamer.exe");
    scan();
    EXPECT_EQ(alerts(), (std::vector<AlertSeen>{
                            {"C:\\WINDOWS\\late.exe", "Trojan.Late", AlertKind::File, 0},
                            {"C:\\WINDOWS\\drv9.sys", "Lock:Sys32.drv9", AlertKind::File, 1},
                            {"here.exe", "Trojan.Here", AlertKind::File, 2},
                            {"C:\\Elsewhere\\roamer.exe", "Trojan.Roamer", AlertKind::File, 3},
                        }));

    // Gone again: nothing is remembered from the last scan.
    for (const char* path : {"C:\\WINDOWS\\late.exe", "C:\\WINDOWS\\drv9.sys",
                             "C:\\WINDOWS\\system32\\here.exe", "C:\\Elsewhere\\roamer.exe"})
        files.remove(path);
    // With the files removed, the third scan finds nothing, so no result is kept between scans.
    scan();
    EXPECT_TRUE(alerts().empty());
}

namespace {

// One scan of a machine with every kind of target, with or without the
// scan's caches.
struct PlantedScan {
    // The whole scan runs in the constructor with the given cache mode; the test only reads the
    // results.
    explicit PlantedScan(ScanCaches caches) {
        FakeFiles& files = machine.files();
        files.setCurrentDirectory("C:\\WINDOWS\\system32");
        files.addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
        files.addFile("C:\\WINDOWS\\system32\\drv1.sys", "driver one");
        files.addFile("C:\\WINDOWS\\system32\\d rvx.sys", "found by its short name");
        files.addFile("C:\\WINDOWS\\d rvy.sys", "short name only, alone");
        files.addFile("C:\\WINDOWS\\abcb2.exe", "range hit");
        files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
        files.addFile("C:\\Apps\\run me.exe", "run with arguments");
        files.addFile("C:\\Apps\\tool.exe", "tool content");
        files.addFile("C:\\Apps\\svchostx.exe", "pieces in order");
        files.addFile("C:\\Elsewhere\\roamer.exe", "roaming content");
        files.addFile("C:\\Elsewhere\\stay.exe", "staying content");
        files.addFile("C:\\Temp\\x1.exe", "evil content");
        for (const char* path :
             {"C:\\Elsewhere\\roamer.exe", "C:\\Elsewhere\\stay.exe", "C:\\Temp\\x1.exe"})
            machine.processes().add(path);
        // The run values come in several forms: quoted with arguments, unquoted with arguments,
        // with an environment variable, and plain.
        runValues = {"\"C:\\Apps\\run me.exe\" /min", "C:\\Apps\\tool.exe -x -y",
                     "%SystemRoot%\\evil.exe", "C:\\Apps\\svchostx.exe"};
        database.assign(vq::test::databaseText(
            "Database of 12.03.2014",
            {"[System32Root]", "[Trojan.Evil]:evil.exe", "[Wild.Drv]:drv<>.sys", "[Win32Root]",
             "[Wild.Alone]:drv<>.sys", "[Range.Abc]:abc??a1?f9?.exe", "[Folder.Bad]:BadDir\\\\",
             "[Start]", "[Wild.Relative]:ev<>.exe", "[Trojan.Relative]:evil.exe",
             "[Worm.Roamer]:roamer.exe", "/0/[Worm.Stay]:stay.exe",
             std::string("/") + EvilMd5 + "/[Trojan.Hash]::",
             "[Pieces.Svc]:C:\\Apps\\svc?host?.exe", "[Start.Pattern]:C:\\Apps\\to<>.exe",
             "[Gone]:C:\\Apps\\gone.exe"}));
        // The lookups and overrides are local, which is enough because the setup is used only by
        // the RunQuickScan call below.
        MachineFolderLookups lookups{machine};
        const FolderOverrides overrides;
        QuickScanSetup setup{.machine = machine,
                             .database = database,
                             .state = state,
                             .view = view,
                             .lookups = lookups,
                             .overrides = overrides,
                             .gatherSnapshotSources =
                                 [this](SnapshotSources& sources) {
                                     sources.runValueData = runValues;
                                     return true;
                                 },
                             .caches = caches};
        RunQuickScan(setup);
    }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const TFileList& a : state.FileAlerts)
            texts.push_back(a.Path + " | " + a.ThreatName + " | " + a.Md5);
        return texts;
    }

    FakeMachine machine;
    ThreatDatabase database;
    ScanState state;
    RecordingScanView view;
    std::vector<std::string> runValues;
};

} // namespace

// Two scans of identical machines, differing only in cache mode, must give equal alerts, logs,
// snapshot and summary.
TEST(QuickScanCaches, FindWhatTheScanFindsWithoutThem) {
    const PlantedScan cached(ScanCaches::On);
    const PlantedScan uncached(ScanCaches::Off);
    EXPECT_EQ(cached.alertTexts(), uncached.alertTexts());
    EXPECT_EQ(cached.view.logLines, uncached.view.logLines);
    EXPECT_EQ(cached.state.SystemSnapshot, uncached.state.SystemSnapshot);
    EXPECT_EQ(cached.state.InfectedSummary.lines(), uncached.state.InfectedSummary.lines());
    // Every kind of target found something; the short-name hit only beside a
    // name that holds the fixed text.
    const std::string all = [&] {
        std::string joined = "\n";
        for (const std::string& text : cached.alertTexts())
            joined += text + "\n";
        return joined;
    }();
    for (const char* part :
         {"system32\\evil.exe | Trojan.Evil", "drv1.sys | Lock:Sys32.drv1",
          "d rvx.sys | Lock:Sys32.d rvx", "abcb2.exe | Sys32.abcb2", "BadDir | Folder.Bad",
          "\nevil.exe | Lock:Sys32.evil", "roamer.exe | Worm.Roamer", "x1.exe | Trojan.Hash",
          "svchostx.exe | Lock:Sys32.svchostx", "tool.exe | Lock:Sys32.tool"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    // d rvy.sys lies alone in the Windows folder and is not found. stay.exe is never alerted.
    EXPECT_EQ(all.find("d rvy.sys"), std::string::npos) << all;
    EXPECT_EQ(all.find("stay.exe"), std::string::npos) << all;
}
