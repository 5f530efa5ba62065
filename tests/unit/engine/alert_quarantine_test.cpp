// Adding the selected alerts to the quarantine: what is handed to the
// quarantine, what is passed over, the processes ended and what the run shows.

#include "engine/alert_quarantine.h"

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

using vq::test::ProgramFolder;

// Fixture that pairs each alert with a view line, runs the quarantine pass against a fake machine
// and records every path handed to the quarantine callback.
class AlertQuarantineTest : public ::testing::Test {
  protected:
    void fileAlert(const std::string& path, const std::string& threat, bool checked = true) {
        // Read before the push below, so the alert's line index is the position of the line about
        // to be appended.
        const auto index = static_cast<std::int32_t>(view.lines.size());
        // The MD5 is "md5of" plus the threat, so a handed entry shows which alert's MD5 came
        // through.
        ASSERT_TRUE(
            state.FileAlerts.AddFileAlert(path, threat, "md5of" + threat, AlertKind::File, index));
        view.lines.push_back({"Infected with " + threat, checked, true});
    }
    void put(const std::string& path) { machine.files().addFile(path, "MZ infected content"); }

    // Each call to add is recorded as path|threat|md5; only a path equal to refusedPath is
    // refused.
    QuarantineRunReport run() {
        QuarantineRunSetup setup{.machine = machine,
                                 .state = state,
                                 .view = view,
                                 .programFolder = ProgramFolder,
                                 .add = [this](const std::string& path, const std::string& threat,
                                               const std::string& md5) {
                                     handed.push_back(path + "|" + threat + "|" + md5);
                                     return path != refusedPath;
                                 }};
        return AddAlertsToQuarantine(setup);
    }

    FakeMachine machine;
    ScanState state;
    RecordingScanView view;
    std::vector<std::string> handed;
    std::string refusedPath;
};

} // namespace

TEST_F(AlertQuarantineTest, HandsOverTheSelectedPresentFilesAndPassesOverTheRest) {
    put("C:\\Bad\\a.exe");
    put("C:\\Bad\\unticked.exe");
    put("C:\\Bad\\lock.exe");
    put("C:\\Bad\\refused.exe");
    put(ProgramFolder + "files.dat");
    const std::uint32_t lockPid = machine.processes().add("C:\\Bad\\lock.exe");
    const std::uint32_t runningPid = machine.processes().add("C:\\Bad\\a.exe");
    fileAlert("C:\\Bad\\a.exe", "Sys32.a");
    fileAlert("C:\\Bad\\unticked.exe", "Sys32.u", false);
    fileAlert("C:\\Bad\\gone.exe", "Sys32.gone");
    fileAlert("C:\\Bad\\lock.exe", "Lock:Sys32.lock");
    fileAlert("C:\\Bad\\refused.exe", "Sys32.r");
    fileAlert(ProgramFolder + "files.dat", "Sys32.db");
    ASSERT_TRUE(state.FileAlerts.AddFileAlert("C:\\Bad", "Folder.Bad", "", AlertKind::Folder, 6));
    refusedPath = "C:\\Bad\\refused.exe";

    const QuarantineRunReport report = run();

    // Only the two files that reach the callback are handed: the unticked, absent, Lock:, own and
    // folder alerts never get there.
    const std::vector<std::string> expectedHanded = {
        "C:\\Bad\\a.exe|Sys32.a|md5ofSys32.a",
        "C:\\Bad\\refused.exe|Sys32.r|md5ofSys32.r",
    };
    EXPECT_EQ(handed, expectedHanded);
    // The refused file is handed but not counted, so the count is 1 of the two handed.
    EXPECT_EQ(report.added, 1);
    const std::vector<QuarantineOutcome> outcomes = {
        QuarantineOutcome::Added,      QuarantineOutcome::NotSelected,
        QuarantineOutcome::NotPresent, QuarantineOutcome::Locked,
        QuarantineOutcome::NotAdded,   QuarantineOutcome::OwnFile,
        QuarantineOutcome::NotSelected};
    // One outcome per alert, in the order the alerts were added, the folder included.
    EXPECT_EQ(report.outcomes, outcomes);
    // The processes of a "Lock:" alert end although it gets no copy.
    EXPECT_FALSE(machine.processes().find(lockPid).has_value());
    EXPECT_FALSE(machine.processes().find(runningPid).has_value());
    // Pid 1000, which this test did not add, still runs: only the processes of the alerts' files
    // were ended.
    EXPECT_TRUE(machine.processes().find(1000).has_value());
    // The store never deletes: every file is still there.
    for (const char* path : {"C:\\Bad\\a.exe", "C:\\Bad\\lock.exe", "C:\\Bad\\refused.exe"})
        EXPECT_TRUE(machine.files().fileExists(path)) << path;

    // Every selected alert logs its threat, even those that get no copy; the unticked and folder
    // alerts log nothing, and the own file is logged as if it might already be in quarantine.
    const std::vector<std::string> log = {
        "",
        "12:00:00: Adding alerts to Quarantine, please wait...",
        "12:00:00: Add in Quarantine Sys32.a",
        "12:00:00: File added C:\\Bad\\a.exe",
        "12:00:00: Add in Quarantine Sys32.gone",
        "12:00:00: Add in Quarantine Lock:Sys32.lock",
        "12:00:00: Add in Quarantine Sys32.r",
        "12:00:00: Cannot add file, it might be already in quarantine C:\\Bad\\refused.exe",
        "12:00:00: Add in Quarantine Sys32.db",
        "12:00:00: Cannot add file, it might be already in quarantine " + ProgramFolder +
            "files.dat",
        "12:00:00 Current process finished!",
        "12:00:00 To Fix tasks click on Fix button!",
    };
    EXPECT_EQ(view.logLines, log);
    EXPECT_EQ(view.boxes, std::vector<std::string>{
                              "Information: 1 alerts have been added to quarantine!\r\rNote:\r"
                              "To Clean reported tasks please click on Fix Button"});
    EXPECT_EQ(view.statuses.front(), "Add in Quarantine Sys32.a");
    EXPECT_EQ(view.statuses.back(), "Process finished.");
    // The buttons are recorded twice: while running only Abort is on, and afterwards Fix, Quick
    // Scan and Back replace it.
    ASSERT_EQ(view.buttons.size(), 2u);
    EXPECT_TRUE(view.buttons[0].abort);
    EXPECT_FALSE(view.buttons[0].fix || view.buttons[0].quickScan || view.buttons[0].back);
    EXPECT_FALSE(view.buttons[1].abort);
    EXPECT_TRUE(view.buttons[1].fix && view.buttons[1].quickScan && view.buttons[1].back);
}

// The genuine file, which the test does not add, comes out Protected and its process keeps
// running, while the fake of the same name is handed and its process ended.
TEST_F(AlertQuarantineTest, AProtectedSystemFileIsNeitherCopiedNorEndedButItsFakeIs) {
    // The genuine service host runs as pid 828; its fake one folder up has
    // no version information.
    const std::string genuine = "C:\\WINDOWS\\system32\\svchost.exe";
    const std::string fake = "C:\\WINDOWS\\svchost.exe";
    put(fake);
    const std::uint32_t fakePid = machine.processes().add(fake);
    fileAlert(genuine, "Sys32.svchost");
    fileAlert(fake, "Sys32.svchost");

    const QuarantineRunReport report = run();

    EXPECT_EQ(handed, std::vector<std::string>{fake + "|Sys32.svchost|md5ofSys32.svchost"});
    EXPECT_EQ(report.outcomes, (std::vector<QuarantineOutcome>{QuarantineOutcome::Protected,
                                                               QuarantineOutcome::Added}));
    EXPECT_TRUE(machine.processes().find(828).has_value());
    EXPECT_FALSE(machine.processes().find(fakePid).has_value());
    EXPECT_NE(std::find(view.logLines.begin(), view.logLines.end(),
                        "12:00:00: " + genuine + " - protected system file, not changed"),
              view.logLines.end());
}

TEST_F(AlertQuarantineTest, AbortLeavesTheLaterAlertsUntouched) {
    put("C:\\Bad\\a.exe");
    put("C:\\Bad\\b.exe");
    fileAlert("C:\\Bad\\a.exe", "Sys32.a");
    fileAlert("C:\\Bad\\b.exe", "Sys32.b");
    // Aborts from the first pump after a file has been handed, so the second alert is never
    // reached.
    view.onPump = [&] {
        if (!handed.empty()) state.ScanAborted = true;
    };

    const QuarantineRunReport report = run();

    EXPECT_TRUE(report.aborted);
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(report.outcomes[1], QuarantineOutcome::NotReached);
    // An aborted run still ends with the finished status and the Fix button on.
    EXPECT_EQ(view.statuses.back(), "Process finished.");
    EXPECT_TRUE(view.buttons.back().fix);
}
