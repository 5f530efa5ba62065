// The service manager: the Runtime & Process Manager's services tab and the
// main window's Service Manager page, driven as the user does on the
// standard fake machine.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "tools/process_manager_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// Rows of the standard machine's services, sorted by display name.
enum StandardRow {
    // Drives the service lists of the manager window and of the main window through the
    // application harness, on a fake machine whose service table, clock and call log the tests
    // seed and then read back. Each test adds or changes fake services before start(), so that the
    // first listing already sees them. A service command runs on a worker thread, so the fixture
    // pumps the UI thread until the list's busy flag drops. Tests then check rows, buttons, the
    // status line, message boxes and the ordered call log. These row numbers hold only while no
    // added service sorts ahead of the row being used.
    AutomaticUpdates = 0,
    DhcpClient,
    EventLog,
    PrintSpooler,
    RemoteRegistry,
    TaskScheduler
};

// Each test gets a fresh harness h. details() and main() dereference the harness's window pointers
// and are only called after start(). services() reaches the fake machine and is used before
// start() to seed it.
class ServiceManager : public ::testing::Test {
  protected:
    // Seeds the database file, requires start-up to return std::nullopt (no error), then runs the
    // application. An ASSERT inside this void helper only leaves the helper, so the test itself
    // goes on.
    void start() {
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    void showServicesTab() {
        // The tab is chosen by TabSheet2's own page index, not by a fixed number, so the code
        // survives a change in tab order.
        details().show();
        details().PageControl1.setActivePage(details().TabSheet2.pageIndex());
    }
    TfrmMain& details() { return *h.windows().frmMain; }
    // Pumps until the list's service command has shown its outcome (the
    // command runs on a worker thread).
    void settle(const std::function<bool()>& busy) {
        // Runs at most 3000 rounds. Each round waits up to 10 ms for a posted message and then
        // dispatches it, which lets the worker's posted result reach the list on this thread. The
        // bound stops a hung command from blocking the test forever.
        for (int i = 0; i < 3000 && busy(); ++i) {
            (void)h.ui.waitForPosted(std::chrono::milliseconds(10));
            h.ui.processMessages();
        }
        // Checked once the loop ends, so a timeout fails here with a clear reason instead of later
        // on a stale row.
        ASSERT_FALSE(busy()) << "the service command never finished";
    }
    // The two settle helpers differ only in whose busy flag they watch. Each window runs its own
    // command independently.
    void settleTab() {
        settle([this] { return details().servicesBusy(); });
    }
    void settleMain() {
        settle([this] { return main().servicesBusy(); });
    }
    // Pumps until `count` requests wait on a held service.
    void waitUntilHeld(int count) {
        // Polls, 1 ms apart, the fake's count of requests blocked by holdRequests, dispatching
        // messages in between. For example, waitUntilHeld(1) returns once the one start request
        // sits blocked.
        for (int i = 0; i < 3000 && services().heldRequests() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.ui.processMessages();
        }
        ASSERT_EQ(services().heldRequests(), count);
        // The pending text was posted before the request went out.
        h.ui.processMessages();
    }
    std::string tabLine() { return details().lblServiceStatus.caption(); }
    TForm1& main() { return *h.windows().Form1; }
    FakeServices& services() { return h.machine.services(); }
    ListView& tabList() { return details().ListView2; }
    // Sub-item 1 is the status text. As the first test's expected row shows, sub-item 0 is the
    // stored path, 2 is the start type and 3 is the key name.
    std::string tabStatus(std::size_t row) { return tabList().subItem(row, 1); }
    // Start, Stop, Restart, Startup mode.
    std::vector<bool> tabButtons() {
        // Same order as the Case tables and every expected vector below.
        return {details().cmdServiceStart.enabled(), details().cmdServiceStop.enabled(),
                details().cmdServiceRestart.enabled(),
                details().cmdServiceChangeStartupMode.enabled()};
    }
    // The row of the tab's list with this caption.
    std::size_t rowOf(const std::string& caption) {
        const std::vector<std::string> all = captions(tabList());
        const auto at = std::find(all.begin(), all.end(), caption);
        // Uses EXPECT, not ASSERT, because the helper returns a value. A missing caption is
        // reported, and the helper then returns all.size(), one past the last row; for an
        // eight-row list that is 8.
        EXPECT_NE(at, all.end()) << caption;
        return static_cast<std::size_t>(at - all.begin());
    }
    static std::vector<std::string> captions(const ListView& list) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows())
            out.push_back(row.caption);
        return out;
    }
    // Builds a fake service record, which is stopped and set to manual start unless the caller
    // says otherwise.
    static FakeService service(std::string key, std::string display, std::string path,
                               ServiceState state = ServiceState::Stopped,
                               StartType type = StartType::Manual) {
        FakeService s;
        s.keyName = std::move(key);
        s.displayName = std::move(display);
        s.binaryPath = std::move(path);
        s.state = state;
        s.startType = type;
        return s;
    }

    AppHarness h;
};

} // namespace

// Checks that the tab lists every service sorted by display name, with path, status, start type
// and key. The main page holds the same rows without images.
TEST_F(ServiceManager, TheTabListsEveryServiceWithItsMarkAndTheMainPageShowsACopyWithoutIcons) {
    // A program of another maker, and one whose version strings stop before
    // the copyright line.
    h.putFile("C:\\Program Files\\Tool\\toolsvc.exe", "MZ tool");
    // A running, automatically started service whose stored path is quoted and carries an
    // argument. The file exists, so its version data can be read.
    services().add(service("ToolSvc", "Tool Updater", "\"C:\\Program Files\\Tool\\toolsvc.exe\" -s",
                           ServiceState::Running, StartType::Automatic));
    h.putFile("C:\\Drivers\\half.exe", "MZ half");
    services().setFileVersionValue("C:\\Drivers\\half.exe", "LegalCopyright",
                                   "(c) Microsoft Corporation");
    services().add(service("Half", "Half Signed", "C:\\Drivers\\half.exe"));
    start();

    // Sorted by display name, so the two added services fall in among the six standard ones.
    const std::vector<std::string> expected = {
        "Automatic Updates", "DHCP Client",     "Event Log",      "Half Signed",
        "Print Spooler",     "Remote Registry", "Task Scheduler", "Tool Updater"};
    EXPECT_EQ(captions(tabList()), expected);
    // Tool Updater sorts last, at row 7.
    const ListRow& tool = tabList().row(7);
    // The path is kept exactly as stored, quotes and argument included, with the key name in the
    // last column.
    EXPECT_EQ(tool.subItems,
              (std::vector<std::string>{"\"C:\\Program Files\\Tool\\toolsvc.exe\" -s", "Running",
                                        "Automatic", "ToolSvc"}));
    // Both added programs get image 6, while the standard Print Spooler row gets image 3.
    EXPECT_EQ(tool.imageIndex, 6);
    EXPECT_EQ(tabList().row(3).imageIndex, 6) << "no CompanyName: not Microsoft's";
    EXPECT_EQ(tabList().row(4).caption, "Print Spooler");
    EXPECT_EQ(tabList().row(4).imageIndex, 3);
    // Images 3 and 6 exist, and the legend shows the mark.
    EXPECT_EQ(tabList().icons().size(), 7u);
    // The legend holds a non-zero icon handle equal to the list's image 6, so the legend and the
    // marked rows show the same picture.
    EXPECT_NE(details().Image1.icon(), 0u);
    EXPECT_EQ(details().Image1.icon(), tabList().icons()[6]);

    // Filled at start-up too, before the page was ever opened.
    ASSERT_EQ(captions(main().List4), expected);
    // Each row has the same sub-items in the same order, but imageIndex is -1 on every row of the
    // main page.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(main().List4.row(i).subItems, tabList().row(i).subItems) << i;
        EXPECT_EQ(main().List4.row(i).imageIndex, -1) << i;
    }
}

TEST_F(ServiceManager, BothListsHaveTheSameColumns) {
    start();
    // Each column is given as a caption and a width in pixels, and must match in the same order on
    // both lists.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Name", 130}, {"Path", 280}, {"Status", 60}, {"StartupType", 70}};
    for (const ListView* list : {&tabList(), &main().List4}) {
        std::vector<std::pair<std::string, int>> columns;
        for (const ListColumn& c : list->columns())
            columns.emplace_back(c.caption, c.width);
        // list->name() tells which of the two lists failed.
        EXPECT_EQ(columns, expected) << list->name();
    }
}

TEST_F(ServiceManager, TheTabButtonsFollowTheSelectedRow) {
    // A service that is stopped and disabled.
    FakeService disabled = service("Fax", "Fax", "C:\\WINDOWS\\system32\\fxssvc.exe",
                                   ServiceState::Stopped, StartType::Disabled);
    services().add(disabled);
    // A service that is running and started automatically.
    services().add(service("Tolv", "Tolvarin", "C:\\Program Files\\Tolvarin\\tolv.exe",
                           ServiceState::Running, StartType::Automatic));
    FakeService closed = service("Locked", "Locked Away", "C:\\locked.exe");
    // The fake cannot open this service's record.
    closed.readError = ServiceReadError::CannotOpen;
    services().add(closed);
    FakeService unqueried = service("Odd", "Odd One", "C:\\odd.exe");
    // The fake opens this service but cannot query its configuration.
    unqueried.readError = ServiceReadError::CannotQueryInfo;
    services().add(unqueried);
    start();
    showServicesTab();
    // Before any selection, all four buttons are off.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, false, false, false})) << "nothing selected";

    struct Case {
        std::string caption;
        std::vector<bool> buttons; // Start, Stop, Restart, Startup mode
    };
    // A running service gets Stop, Restart and Startup mode, a stopped one gets Start and Startup
    // mode, and a disabled one gets only Startup mode. A row that could not be opened gets
    // nothing.
    const Case cases[] = {
        {"Print Spooler", {false, true, true, true}},
        {"Remote Registry", {true, false, false, true}},
        {"Fax", {false, false, false, true}},
        {"Tolvarin", {false, false, false, false}},
        {"Locked Away", {false, false, false, false}},
        // Two sub-items and no start type: it reads as stopped.
        {"Odd One", {true, false, false, true}},
    };
    for (const Case& c : cases) {
        // Rows are found by caption, because the added services shift the standard row numbers.
        tabList().userSelect(static_cast<int>(rowOf(c.caption)));
        EXPECT_EQ(tabButtons(), c.buttons) << c.caption;
    }
    // Index -1 stands for a click below the last row, and it clears every button.
    tabList().userSelect(-1);
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, false, false, false})) << "click below rows";
}

TEST_F(ServiceManager, StartStopAndRestartFromTheTabWriteTheNewStatus) {
    start();
    showServicesTab();
    // Remote Registry is stopped on the standard machine.
    tabList().userSelect(RemoteRegistry);
    ASSERT_TRUE(details().cmdServiceStart.click());
    settleTab();
    EXPECT_EQ(services().find("RemoteRegistry")->state, ServiceState::Running);
    EXPECT_EQ(tabStatus(RemoteRegistry), "Running");
    // After a successful start, the buttons are those of a running service.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(tabList().enabled());
    EXPECT_FALSE(h.ui.busyCursor());
    // A command that succeeds leaves the status line empty.
    EXPECT_EQ(tabLine(), "");

    // A restart records a stop and then a start, as the call log below shows.
    ASSERT_TRUE(details().cmdServiceRestart.click());
    settleTab();
    ASSERT_TRUE(details().cmdServiceStop.click());
    settleTab();
    EXPECT_EQ(services().find("RemoteRegistry")->state, ServiceState::Stopped);
    EXPECT_EQ(tabStatus(RemoteRegistry), "Stopped");
    EXPECT_EQ(tabButtons(), (std::vector<bool>{true, false, false, true}));
    // The log has four entries: the start, the restart's stop and start, and the final stop.
    EXPECT_EQ(services().calls(),
              (std::vector<std::string>{"start RemoteRegistry", "stop RemoteRegistry",
                                        "start RemoteRegistry", "stop RemoteRegistry"}));
    // An action on one list leaves the other alone.
    EXPECT_EQ(main().List4.row(RemoteRegistry).subItems[1], "Stopped");
    // Commands that succeed show no message box.
    EXPECT_TRUE(h.ui.boxes().empty());
}

TEST_F(ServiceManager, ARefusedRequestShowsTheSystemsReasonAndTheStateTheServiceIsIn) {
    start();
    showServicesTab();
    // Started behind the list's back: the row still says Stopped.
    services().setState("RemoteRegistry", ServiceState::Running);
    tabList().userSelect(RemoteRegistry);
    // The fake refuses to start a service that is already running.
    ASSERT_TRUE(details().cmdServiceStart.click());
    settleTab();
    // After the refusal, the row shows the service's real state, not the state it was assumed to
    // be in.
    EXPECT_EQ(tabStatus(RemoteRegistry), "Running") << "read again after the refusal";
    // The fake system has no text for this code: its number shows.
    EXPECT_EQ(tabLine(), "Error 1056");

    // Start requests succeed and stop requests fail, as the refused stop below shows.
    services().setReactions("Spooler", ServiceReaction::Succeed, ServiceReaction::Fail);
    tabList().userSelect(PrintSpooler);
    ASSERT_TRUE(details().cmdServiceStop.click());
    settleTab();
    EXPECT_EQ(tabStatus(PrintSpooler), "Running");
    // The status line shows the fake system's text for the failure.
    EXPECT_EQ(tabLine(), "Access is denied.");
    // A restart whose stop fails does not go on to the start.
    ASSERT_TRUE(details().cmdServiceRestart.click());
    settleTab();
    EXPECT_EQ(tabStatus(PrintSpooler), "Running");
    EXPECT_EQ(services().find("Spooler")->state, ServiceState::Running);
    // The failed restart adds only one stop and no start.
    EXPECT_EQ(services().calls(),
              (std::vector<std::string>{"start RemoteRegistry", "stop Spooler", "stop Spooler"}));
    EXPECT_TRUE(h.ui.boxes().empty());

    // The main window's status bar shows the same.
    main().xpButton7.click();
    main().List4.userSelect(PrintSpooler);
    // xpButton9 is the main page's stop command, which is refused in the same way.
    ASSERT_TRUE(main().xpButton9.click());
    settleMain();
    // The main window shows the outcome in panel 0 of its status bar instead of a label.
    EXPECT_EQ(main().sb1.panelText(0), "Access is denied.");
    EXPECT_EQ(main().List4.subItem(PrintSpooler, 1), "Running");
}

TEST_F(ServiceManager, AServiceThatHangsInStartShowsStartingWhileTheWindowsKeepWorking) {
    start();
    showServicesTab();
    // The fake blocks every request for Remote Registry until it is released.
    services().holdRequests("RemoteRegistry", true);
    tabList().userSelect(RemoteRegistry);
    ASSERT_TRUE(details().cmdServiceStart.click());
    waitUntilHeld(1);

    // The click came back while the start hangs; the row says so.
    EXPECT_EQ(tabStatus(RemoteRegistry), "Starting...");
    EXPECT_TRUE(tabList().enabled());
    EXPECT_FALSE(h.ui.busyCursor());
    // All four buttons stay off while a command is still running.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, false, false, false}));
    // Both windows still answer; a second command on the list is refused.
    main().Button10.click();
    // Button10 switches the main notebook to the About page, which shows the UI thread still
    // handles input.
    EXPECT_EQ(main().Note1.activePage(), TForm1::AboutPage);
    tabList().userSelect(PrintSpooler);
    details().cmdServiceStop.click();
    // The stop on Print Spooler was refused before any request went out, so the log holds only the
    // start.
    EXPECT_EQ(services().calls(), std::vector<std::string>{"start RemoteRegistry"});

    // Releasing the held request lets the worker finish, and settleTab waits for the result to be
    // posted.
    services().holdRequests("RemoteRegistry", false);
    settleTab();
    EXPECT_EQ(tabStatus(RemoteRegistry), "Running");
    // Print Spooler is still running because its stop was refused.
    EXPECT_EQ(services().find("Spooler")->state, ServiceState::Running);
    EXPECT_EQ(tabLine(), "");
    // The buttons follow the row selected at that moment, Print Spooler, which is running.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, true, true, true})) << "Print Spooler";
}

TEST_F(ServiceManager, AServiceThatStaysPendingIsGivenUpAtTheTimeLimitAndShowsWhereItIs) {
    // Start requests stay pending and never reach a final state, while stops succeed.
    services().setReactions("RemoteRegistry", ServiceReaction::StayPending,
                            ServiceReaction::Succeed);
    start();
    showServicesTab();
    tabList().userSelect(RemoteRegistry);
    // The fake machine's clock, not the wall clock, measures the wait.
    const std::uint64_t before = h.machine.clock().tickCount();
    ASSERT_TRUE(details().cmdServiceStart.click());
    settleTab();
    const std::uint64_t waited = h.machine.clock().tickCount() - before;
    // Given up at 30 s, polled every 100 ms.
    EXPECT_GE(waited, 30000u);
    // The upper bound leaves 500 ms past the limit, room for five 100 ms polls.
    EXPECT_LT(waited, 30500u);
    // The row is read again after the command is given up, and the service still reports its
    // pending start.
    EXPECT_EQ(tabStatus(RemoteRegistry), "Starting...") << "still pending when read again";
    // The error number shows as text because the fake has none for this code.
    EXPECT_EQ(tabLine(), "Error 1053");
    // A service whose start was given up gets the buttons of a stopped service.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(ServiceManager, TheMainPageButtonsUseTheMessageTableAndRefuseASecondCommandWhileOneWaits) {
    start();
    // The message table supplies the status words on the main page only, so the tab keeps its own
    // words.
    h.app().messages[Msg::Running] = "Gestartet";
    h.app().messages[Msg::Stopped] = "Beendet";
    main().xpButton7.click();
    ListView& list = main().List4;
    list.userSelect(RemoteRegistry);
    // xpButton10 is the main page's start command.
    ASSERT_TRUE(main().xpButton10.click());
    settleMain();
    EXPECT_EQ(list.subItem(RemoteRegistry, 1), "Gestartet");
    ASSERT_TRUE(main().xpButton9.click());
    settleMain();
    EXPECT_EQ(list.subItem(RemoteRegistry, 1), "Beendet");
    // The tab's copy was not touched.
    EXPECT_EQ(tabStatus(RemoteRegistry), "Stopped");

    // The service is marked running without the list knowing, and its next request is blocked.
    services().setState("RemoteRegistry", ServiceState::Running);
    services().holdRequests("RemoteRegistry", true);
    list.userSelect(RemoteRegistry);
    // xpButton11 restarts the service. Its first request, the stop, is held, so the row shows the
    // pending stop text.
    ASSERT_TRUE(main().xpButton11.click());
    waitUntilHeld(1);
    EXPECT_EQ(list.subItem(RemoteRegistry, 1), "Stopping...");
    // The page's buttons stay enabled: a second command is refused, not queued.
    list.setSelectedIndex(PrintSpooler);
    // The click itself succeeds even though the command behind it is refused.
    ASSERT_TRUE(main().xpButton9.click());
    services().holdRequests("RemoteRegistry", false);
    settleMain();
    // The refused stop never reached Print Spooler.
    EXPECT_EQ(services().find("Spooler")->state, ServiceState::Running);
    EXPECT_EQ(list.subItem(PrintSpooler, 1), "Running");
    // The restart finished, and its final status uses the table's word for Running.
    EXPECT_EQ(list.subItem(RemoteRegistry, 1), "Gestartet");
    // Only Remote Registry appears in the log: its start and stop, then the restart's stop and
    // start.
    EXPECT_EQ(services().calls(),
              (std::vector<std::string>{"start RemoteRegistry", "stop RemoteRegistry",
                                        "stop RemoteRegistry", "start RemoteRegistry"}));
}

TEST_F(ServiceManager, StartupModeOffersItsMenuAndWritesTheNewStartType) {
    // A service that is first added normally, then read back as a copy.
    services().add(service("Locked", "Locked Config", "C:\\WINDOWS\\system32\\lock.exe"));
    FakeService refusing = *services().find("Locked");
    refusing.canReconfigure = false;
    // The copy is added again under the same key, with reconfiguration refused.
    services().add(refusing);
    start();
    showServicesTab();
    const std::size_t spooler = rowOf("Print Spooler");
    tabList().userSelect(static_cast<int>(spooler));
    ASSERT_TRUE(details().cmdServiceChangeStartupMode.click());
    // The Startup mode button opens PopupMenu2.
    EXPECT_EQ(h.ui.lastPopup(), &details().PopupMenu2);

    // Disabled is written to the fake and to sub-item 2. The running spooler then keeps only the
    // Startup mode button.
    ASSERT_TRUE(details().mnuDisabled.click());
    settleTab();
    EXPECT_EQ(services().find("Spooler")->startType, StartType::Disabled);
    EXPECT_EQ(tabList().subItem(spooler, 2), "Disabled");
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, false, false, true}));
    // Manual and then Automatic follow. Automatic brings back the full set of buttons for a
    // running service.
    ASSERT_TRUE(details().mnuManual.click());
    settleTab();
    EXPECT_EQ(tabList().subItem(spooler, 2), "Manual");
    ASSERT_TRUE(details().mnuAutomatic.click());
    settleTab();
    EXPECT_EQ(tabList().subItem(spooler, 2), "Automatic");
    EXPECT_EQ(services().find("Spooler")->startType, StartType::Automatic);
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, true, true, true}));

    const std::size_t locked = rowOf("Locked Config");
    tabList().userSelect(static_cast<int>(locked));
    // The menu item acts on the selected row, even without reopening the popup.
    ASSERT_TRUE(details().mnuDisabled.click());
    settleTab();
    // The refused change leaves both the row and the fake on Manual, and the status line gives the
    // reason.
    EXPECT_EQ(tabList().subItem(locked, 2), "Manual");
    EXPECT_EQ(services().find("Locked")->startType, StartType::Manual);
    EXPECT_EQ(tabLine(), "Access is denied.");
}

// Print Spooler with two running services that need it (one through the
// other) and a stopped one.
class ServiceDependents : public ServiceManager {
  protected:
    // Fax depends on Spooler. FaxMon names "fax" in lower case, which the fake matches to Fax,
    // because Fax Monitor is listed as a dependent below. The stopped Print Log also depends on
    // Spooler. SetUp starts the program and opens the tab, so each test begins there.
    void SetUp() override {
        FakeService fax =
            service("Fax", "Fax", "C:\\WINDOWS\\system32\\fxssvc.exe", ServiceState::Running);
        fax.dependsOn = {"Spooler"};
        services().add(fax);
        FakeService monitor = service("FaxMon", "Fax Monitor", "C:\\fm.exe", ServiceState::Running);
        monitor.dependsOn = {"fax"};
        services().add(monitor);
        FakeService idle = service("PrintLog", "Print Log", "C:\\pl.exe");
        idle.dependsOn = {"Spooler"};
        services().add(idle);
        start();
        showServicesTab();
    }
    // Looks rows up by caption, because the three added services shift the row numbers.
    std::string statusOf(const char* caption) { return tabStatus(rowOf(caption)); }
};

TEST_F(ServiceDependents, StopAsksNamingTheRunningDependentsAndNoChangesNothing) {
    tabList().userSelect(static_cast<int>(rowOf("Print Spooler")));
    // A scripted No answers the first box whose text contains "depend on".
    h.ui.script().answerBox(MsgResult::No, "depend on");
    ASSERT_TRUE(details().cmdServiceStop.click());
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    const MessageBoxOptions& box = h.ui.boxes()[0].options;
    // Fax Monitor is listed before Fax, in the order they would be stopped. Print Log is left out
    // because it is not running.
    EXPECT_EQ(box.text, "These running services depend on \"Print Spooler\" and will be stopped "
                        "first:\r\n    Fax Monitor\r\n    Fax\r\n\r\nDo you want to stop "
                        "\"Print Spooler\" anyway?");
    EXPECT_EQ(box.caption, "Question");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    // The default is the second button, No.
    EXPECT_EQ(box.defaultButton, 2);
    // After the No, nothing was sent, the list is not busy, and the buttons still match a running
    // service.
    EXPECT_FALSE(details().servicesBusy());
    EXPECT_TRUE(services().calls().empty());
    EXPECT_EQ(statusOf("Print Spooler"), "Running");
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(ServiceDependents, YesStopsTheDependentsFirstAndARestartBringsThemBack) {
    tabList().userSelect(static_cast<int>(rowOf("Print Spooler")));
    h.ui.script().answerBox(MsgResult::Yes, "depend on");
    ASSERT_TRUE(details().cmdServiceStop.click());
    settleTab();
    // Dependents are stopped first, starting with the deepest one, and the requested service goes
    // last.
    EXPECT_EQ(services().calls(),
              (std::vector<std::string>{"stop FaxMon", "stop Fax", "stop Spooler"}));
    for (const char* caption : {"Print Spooler", "Fax", "Fax Monitor"})
        EXPECT_EQ(statusOf(caption), "Stopped") << caption;
    EXPECT_EQ(tabLine(), "");

    // Nothing depends on it while they are stopped: no question.
    for (const char* key : {"Spooler", "Fax", "FaxMon"})
        services().setState(key, ServiceState::Running);
    main().xpButton7.click(); // the lists read again
    tabList().userSelect(static_cast<int>(rowOf("Print Spooler")));
    // The restart asks its own question, answered Yes through a box containing "restart".
    h.ui.script().answerBox(MsgResult::Yes, "restart");
    ASSERT_TRUE(details().cmdServiceRestart.click());
    settleTab();
    // A restart stops the chain from the deepest dependent up, then starts it again in the reverse
    // order.
    const std::vector<std::string> restart = {"stop FaxMon",   "stop Fax",  "stop Spooler",
                                              "start Spooler", "start Fax", "start FaxMon"};
    const std::vector<std::string> calls = services().calls();
    // Only the last six calls are checked, because the earlier ones come from the first stop.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 6, calls.end()), restart);
    for (const char* caption : {"Print Spooler", "Fax", "Fax Monitor"})
        EXPECT_EQ(statusOf(caption), "Running") << caption;
    // Print Log was not running before, so the restart does not start it.
    EXPECT_EQ(statusOf("Print Log"), "Stopped");
}

TEST_F(ServiceDependents, WithoutTheQuestionTheSystemRefusesAndSaysWhy) {
    // The dependents were read as none (they started after the question):
    // the stop is refused, and the refusal is no longer silent.
    services().setState("Fax", ServiceState::Stopped);
    services().setState("FaxMon", ServiceState::Stopped);
    tabList().userSelect(static_cast<int>(rowOf("Print Spooler")));
    // The stop request is held, so a dependent can start before it reaches the fake.
    services().holdRequests("Spooler", true);
    ASSERT_TRUE(details().cmdServiceStop.click());
    waitUntilHeld(1);
    // Fax starts while the stop is held, so the fake refuses to stop Spooler.
    services().setState("Fax", ServiceState::Running);
    services().holdRequests("Spooler", false);
    settleTab();
    EXPECT_TRUE(h.ui.boxes().empty());
    EXPECT_EQ(statusOf("Print Spooler"), "Running");
    // The refusal shows as an error number in the status line, not in a box.
    EXPECT_EQ(tabLine(), "Error 1051");
}

TEST_F(ServiceManager, ABootCriticalServiceAsksBeforeAStopAndBeforeDisabled) {
    // A copy of the Event Log record is re-added as critical to start-up.
    FakeService critical = *services().find("Eventlog");
    critical.errorControl = ServiceErrorControl::Critical;
    services().add(critical);
    start();
    showServicesTab();
    tabList().userSelect(EventLog);

    // The stop is answered No, so nothing is sent.
    h.ui.script().answerBox(MsgResult::No, "Windows needs");
    ASSERT_TRUE(details().cmdServiceStop.click());
    EXPECT_EQ(h.ui.boxes().back().options.text,
              "Windows needs the service \"Event Log\" to start.\r\n\r\nDo you want to stop "
              "\"Event Log\" anyway?");
    // The Disabled item asks its own question, which is also answered No.
    h.ui.script().answerBox(MsgResult::No, "disable");
    ASSERT_TRUE(details().mnuDisabled.click());
    EXPECT_TRUE(services().calls().empty());
    EXPECT_EQ(tabList().subItem(EventLog, 2), "Automatic");

    // This time Disabled is answered Yes, and settleTab waits for the change to be written.
    h.ui.script().answerBox(MsgResult::Yes, "disable");
    ASSERT_TRUE(details().mnuDisabled.click());
    settleTab();
    EXPECT_EQ(h.ui.boxes().back().options.text,
              "Windows needs the service \"Event Log\" to start.\r\n\r\nDo you want to disable "
              "\"Event Log\" anyway?");
    // The only call sent is the configuration change for the Disabled start type.
    EXPECT_EQ(services().calls(), std::vector<std::string>{"config Eventlog 4"});
    EXPECT_EQ(tabList().subItem(EventLog, 2), "Disabled");
    // Three boxes were shown: the stop question and two questions about disabling.
    EXPECT_EQ(h.ui.boxes().size(), 3u);
}

TEST_F(ServiceManager, AnUnelevatedUserSeesThatTheListCannotBeRead) {
    // Without elevation, the fake refuses to give out its service list.
    services().setElevated(false);
    start();
    for (ListView* list : {&tabList(), &main().List4}) {
        // Each list has a single row with an empty caption and the message in sub-item 0.
        ASSERT_EQ(list->rowCount(), 1u);
        EXPECT_EQ(list->row(0).caption, "");
        EXPECT_EQ(list->row(0).subItems, std::vector<std::string>{"Can not get Service List!"});
    }
}

TEST_F(ServiceManager, TheMainRefreshReloadsEveryTabOfTheManager) {
    start();
    showServicesTab();
    tabList().userSelect(PrintSpooler);
    // A new Run value, a system.ini line and a new service are all added after start-up.
    ASSERT_TRUE(h.machine.registry().writeString(
        RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tray",
        "C:\\Tools\\tray.exe"));
    h.putFile("C:\\WINDOWS\\system.ini", "[boot]\r\ndevice=vqkey.drv\r\n");
    services().add(service("NewSvc", "New Service", "C:\\new.exe"));

    // xpButton7 reloads every tab of the manager, not only the services.
    main().xpButton7.click();
    EXPECT_EQ(captions(details().ListView1), std::vector<std::string>{"Tray"});
    EXPECT_EQ(captions(details().ListView4), std::vector<std::string>{"device=vqkey.drv"});
    // New Service sorts to row 3, after Event Log, so the list now has seven rows.
    EXPECT_EQ(details().ListView2.rowCount(), 7u);
    EXPECT_EQ(details().ListView2.row(3).caption, "New Service");
    EXPECT_EQ(captions(main().List4), captions(details().ListView2));
    // The reloaded tab has no selection, so nothing can be started.
    EXPECT_EQ(tabButtons(), (std::vector<bool>{false, false, false, false}));
}

// Checks that StopServiceByPath stops only the first service whose stored path matches.
TEST_F(ServiceManager, StopServiceByPathStopsOnlyTheFirstMatchingService) {
    // Three services run one program; the first refuses to stop, the second
    // names it in quotes.
    for (const char* key : {"AaaHost", "CccHost"})
        services().add(service(key, std::string(key, 3) + " Host",
                               std::string("C:\\Tools\\Host.exe -") + key[0], ServiceState::Running,
                               StartType::Automatic));
    // This path is quoted and in lower case.
    services().add(service("BbbHost", "Bbb Host", "\"C:\\Tools\\host.exe\" -b",
                           ServiceState::Running, StartType::Automatic));
    // Stops on AaaHost fail.
    services().setReactions("AaaHost", ServiceReaction::Succeed, ServiceReaction::Fail);
    start();
    // Sorted rows: Aaa Host 0, Automatic Updates 1, Bbb Host 2, Ccc Host 3.
    ASSERT_EQ(tabList().row(0).caption, "Aaa Host");
    ASSERT_EQ(tabList().row(2).caption, "Bbb Host");
    ASSERT_EQ(tabList().row(3).caption, "Ccc Host");

    // Both an empty path and a path that matches nothing return false without sending a request.
    EXPECT_FALSE(details().StopServiceByPath(""));
    EXPECT_FALSE(details().StopServiceByPath("C:\\Tools\\none.exe"));
    EXPECT_TRUE(services().calls().empty());

    // The first one refuses: the stop is not passed on to the next one.
    EXPECT_FALSE(details().StopServiceByPath("c:\\tools\\HOST.EXE"));
    EXPECT_EQ(services().calls(), (std::vector<std::string>{"stop AaaHost"}));
    // Rows 0, 2 and 3 all still read Running.
    for (std::size_t row : {0u, 2u, 3u})
        EXPECT_EQ(tabList().subItem(row, 1), "Running") << row;
    EXPECT_EQ(services().find("CccHost")->state, ServiceState::Running);

    // The quoted query matches only Bbb's quoted path. It returns true and updates row 2.
    EXPECT_TRUE(details().StopServiceByPath("\"c:\\tools\\host"));
    EXPECT_EQ(services().find("BbbHost")->state, ServiceState::Stopped);
    EXPECT_EQ(tabList().subItem(2, 1), "Stopped");
    EXPECT_EQ(services().find("CccHost")->state, ServiceState::Running);
}

TEST_F(ServiceManager, ADoubleClickShowsThePropertiesOfTheServiceProgram) {
    // The stored path has leading spaces, quotes and a trailing argument.
    services().add(service("Quoted", "Quoted Path", "  \"C:\\Program Files\\Q\\q svc.exe\" -x"));
    // An unquoted path with an argument.
    services().add(service("Bare", "Bare Path", "C:\\Tools\\bare -run"));
    start();
    showServicesTab();
    for (const char* caption : {"Quoted Path", "Bare Path", "Print Spooler"}) {
        tabList().userSelect(static_cast<int>(rowOf(caption)));
        tabList().doubleClick();
    }
    // The shown paths lose the spaces and quotes, and an unquoted path is cut at its first space.
    EXPECT_EQ(h.ui.propertiesShown(),
              (std::vector<std::string>{"C:\\Program Files\\Q\\q svc.exe", "C:\\Tools\\bare",
                                        "C:\\WINDOWS\\system32\\spoolsv.exe"}));
    // The busy cursor is restored after each properties call.
    EXPECT_FALSE(h.ui.busyCursor());
}

TEST_F(ServiceManager, MessageWmUserPlusNineToTheManagerEndsTheProgram) {
    start();
    details().show();
    // The numbers on either side of 1033 are not handled.
    EXPECT_FALSE(details().userMessage(0x400 + 8));
    EXPECT_FALSE(details().userMessage(0x400 + 10));
    EXPECT_FALSE(h.ui.terminated());
    // Other windows do not take it.
    EXPECT_FALSE(main().userMessage(1033));
    EXPECT_FALSE(h.ui.terminated());

    // 1033 is 0x400 + 9. The manager reports the message as handled and ends the program.
    EXPECT_TRUE(details().userMessage(1033));
    EXPECT_TRUE(h.ui.terminated());
}
