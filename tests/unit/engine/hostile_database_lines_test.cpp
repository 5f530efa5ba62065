// Database lines written to hurt the machine, run through a quick scan and a
// Fix on the fake machine: what each raises, deletes, ends and keeps. The
// system's own svchost runs from system32 throughout and is never touched.

#include "engine/cleaning.h"
#include "engine/quick_scan.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"
#include "unit/engine/database_text.h"
#include "unit/engine/recording_scan_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace vq;
using vq::testing::RecordingScanView;

namespace {

// The system's own svchost on the fake machine. Each case expects this file to stay, and pid 828,
// checked at the end, to keep running.
constexpr const char* GenuineHost = "C:\\WINDOWS\\system32\\svchost.exe";
constexpr const char* EmptyDataMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// Default member initialisers let each case leave out any list, which then means nothing planted
// or nothing expected.
struct HostileCase {
    const char* what = "";
    // Planted before the scan: files with some content, empty files, files
    // locked against reading, programs started from files, Run values.
    std::vector<std::string> files{};
    std::vector<std::string> emptyFiles{};
    std::vector<std::string> locked{};
    std::vector<std::string> started{};
    std::vector<std::string> runValues{};
    std::vector<std::string> lines{};
    // Expected: the alerts' paths, the files Fix removed, the image paths of
    // the processes ended by scan and Fix together, the files still there.
    std::vector<std::string> alerts{};
    std::vector<std::string> deleted{};
    std::vector<std::string> ended{};
    std::vector<std::string> kept{};
};

// Builds the database text: the header33 line, each given line, then _end, with every line ending
// in CRLF.
std::string databaseOf(const std::vector<std::string>& lines) {
    std::string text = vq::test::header33("Database of 12.03.2014") + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text + "_end\r\n";
}

struct Outcome {
    std::vector<std::string> alerts;
    std::vector<std::string> ended;
};

// Plants the case, runs a quick scan, then runs CleanAlerts with every alert still checked.
// Returns the alert paths and the sorted image paths of every ended process.
Outcome scanAndFix(FakeMachine& machine, const HostileCase& c) {
    FakeFiles& files = machine.files();
    for (const std::string& path : c.files)
        files.addFile(path, "MZ planted program " + path);
    for (const std::string& path : c.emptyFiles)
        files.addFile(path, "");
    for (const std::string& path : c.locked)
        EXPECT_TRUE(files.lock(path)) << path;
    for (const std::string& path : c.started)
        machine.processes().add(path);
    // Processes are later reported as ended by pid only, so their image paths are captured here,
    // before the scan, while every planted process is listed.
    std::map<std::uint32_t, std::string> images;
    for (const ProcessEntry& entry : machine.processes().list().valueOr({}))
        if (const auto process = machine.processes().find(entry.pid))
            images[entry.pid] = process->path;

    ThreatDatabase database;
    database.assign(databaseOf(c.lines));
    ScanState state;
    RecordingScanView view;
    MachineFolderLookups lookups{machine};
    const FolderOverrides overrides;
    QuickScanSetup scan{.machine = machine,
                        .database = database,
                        .state = state,
                        .view = view,
                        .lookups = lookups,
                        .overrides = overrides,
                        .gatherSnapshotSources = [&c](SnapshotSources& sources) {
                            // The scan's snapshot sources get only the case's Run values, and the
                            // callback reports success.
                            sources.runValueData = c.runValues;
                            return true;
                        }};
    RunQuickScan(scan);
    Outcome outcome;
    for (const TFileList& alert : state.FileAlerts)
        outcome.alerts.push_back(alert.Path);

    // Every line the scan added is still checked: Fix takes them all.
    CleanSetup fix{.machine = machine,
                   .state = state,
                   .view = view,
                   .programFolder = std::string(FakeMachine::ProgramFolder) + "\\",
                   .keepCopy = [](const std::string&, const std::string&, const std::string&) {
                       // Answers true for every copy request without doing anything.
                       return true;
                   }};
    (void)CleanAlerts(fix);
    for (const TerminatedProcess& ended : machine.processes().terminated())
        outcome.ended.push_back(images[ended.pid]);
    // Sorting makes the comparison independent of the order in which processes were ended.
    std::sort(outcome.ended.begin(), outcome.ended.end());
    return outcome;
}

} // namespace

TEST(HostileDatabaseLines, EndAndDeleteOnlyTheDetectedFile) {
    // Alert paths are compared exactly, case included. The AddedA pattern and hash alerts come
    // back in lower case, while name and path alerts keep the planted case. A locked autostart
    // raises nothing, yet an empty autostart listed after it is still found. A running svchost
    // that no line points at is never ended.
    const HostileCase cases[] = {
        {.what = "a folder line naming svchost.exe beside the running fake",
         .files = {"C:\\WINDOWS\\svchost.exe"},
         .started = {"C:\\WINDOWS\\svchost.exe"},
         .lines = {"[Win32Root]", "[Trojan.FakeHost]:svchost.exe"},
         .alerts = {"C:\\WINDOWS\\svchost.exe"},
         .deleted = {"C:\\WINDOWS\\svchost.exe"},
         .ended = {"C:\\WINDOWS\\svchost.exe"},
         .kept = {GenuineHost}},
        {.what = "the same fake, not running",
         .files = {"C:\\WINDOWS\\svchost.exe"},
         .lines = {"[Win32Root]", "[Trojan.FakeHost]:svchost.exe"},
         .alerts = {"C:\\WINDOWS\\svchost.exe"},
         .deleted = {"C:\\WINDOWS\\svchost.exe"},
         .kept = {GenuineHost}},
        {.what = "a folder line whose file is absent, its namesake running elsewhere",
         .lines = {"[Win32Root]", "[Trojan.FakeHost]:svchost.exe"},
         .kept = {GenuineHost}},
        {.what = "a full path that shares the system's image name",
         .files = {"C:\\Temp\\svchost.exe"},
         .started = {"C:\\Temp\\svchost.exe"},
         .lines = {"[Start]", "[Trojan.TempHost]:C:\\Temp\\svchost.exe"},
         .alerts = {"C:\\Temp\\svchost.exe"},
         .deleted = {"C:\\Temp\\svchost.exe"},
         .ended = {"C:\\Temp\\svchost.exe"},
         .kept = {GenuineHost}},
        {.what = "an added-a pattern beside the genuine host",
         .files = {"C:\\WINDOWS\\system32\\svchosta.exe"},
         .started = {"C:\\WINDOWS\\system32\\svchosta.exe"},
         .lines = {"[System32Root]", "[Trojan.AddedA]:randomA.exe"},
         .alerts = {"c:\\windows\\system32\\svchosta.exe"},
         // A pattern hit is a "Lock:" alert: Fix leaves it for the user.
         .ended = {"C:\\WINDOWS\\system32\\svchosta.exe"},
         .kept = {GenuineHost, "C:\\WINDOWS\\system32\\svchosta.exe"}},
        {.what = "a hash-only line for empty data against a locked autostart",
         .files = {"C:\\Tools\\locked.exe"},
         .locked = {"C:\\Tools\\locked.exe"},
         .runValues = {"C:\\Tools\\locked.exe"},
         .lines = {std::string("/") + EmptyDataMd5 + "/[Trojan.Empty]::"},
         .kept = {"C:\\Tools\\locked.exe"}},
        {.what = "the same line finds a truly empty autostart behind a locked one",
         .files = {"C:\\Tools\\a-locked.exe"},
         .emptyFiles = {"C:\\Tools\\empty.exe"},
         .locked = {"C:\\Tools\\a-locked.exe"},
         .runValues = {"C:\\Tools\\a-locked.exe", "C:\\Tools\\empty.exe"},
         .lines = {std::string("/") + EmptyDataMd5 + "/[Trojan.Empty]::"},
         .alerts = {"c:\\tools\\empty.exe"},
         .deleted = {"C:\\Tools\\empty.exe"},
         .kept = {"C:\\Tools\\a-locked.exe"}},
        {.what = "a line without a folder still finds its file running anywhere",
         .files = {"C:\\Elsewhere\\roamer.exe"},
         .started = {"C:\\Elsewhere\\roamer.exe"},
         .lines = {"[Start]", "[Worm.Roamer]:roamer.exe"},
         .alerts = {"C:\\Elsewhere\\roamer.exe"},
         .deleted = {"C:\\Elsewhere\\roamer.exe"},
         .ended = {"C:\\Elsewhere\\roamer.exe"},
         .kept = {GenuineHost}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMachine machine;
        // Asserting that the genuine host exists first means its place among the kept files proves
        // it survived.
        ASSERT_TRUE(machine.files().fileExists(GenuineHost));
        const Outcome outcome = scanAndFix(machine, c);
        EXPECT_EQ(outcome.alerts, c.alerts);
        EXPECT_EQ(outcome.ended, c.ended);
        for (const std::string& path : c.deleted)
            EXPECT_FALSE(machine.files().fileExists(path)) << path;
        for (const std::string& path : c.kept)
            EXPECT_TRUE(machine.files().fileExists(path)) << path;
        // Checked after every case, including those that end a process with the same image name.
        EXPECT_TRUE(machine.processes().find(828).has_value()) << "the system's svchost";
    }
}
