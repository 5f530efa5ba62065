// The main window's task manager and service manager pages, filled from the
// standard fake machine.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/main_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

class ToolPages : public ::testing::Test {
  protected:
    // The database is only a header with no entries, so these tests see just the fake machine's
    // standard processes and services; start-up must return no error before run() brings the
    // windows up.
    void SetUp() override {
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TForm1& main() { return *h.windows().Form1; }
    // Keeps only each row's caption, in list order, so a whole list can be compared against one
    // vector.
    static std::vector<std::string> captions(const ListView& list) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows())
            out.push_back(row.caption);
        return out;
    }

    AppHarness h;
};

// The fake machine's standard processes, in the order the task list shows them; the refresh test
// appends to a copy of this list.
const std::vector<std::string> StandardTasks = {
    "C:\\WINDOWS\\system32\\svchost.exe", "C:\\WINDOWS\\system32\\spoolsv.exe",
    "C:\\WINDOWS\\explorer.exe", "C:\\Program Files\\Velqora Pro\\velqora.exe"};

} // namespace

TEST_F(ToolPages, TaskManagerButtonListsTheProcessesThenShowsThePage) {
    // The task list is not filled at start-up, only when Button8 is clicked.
    EXPECT_EQ(main().List2.rowCount(), 0u);
    main().Button8.click();
    EXPECT_EQ(main().Note1.activePage(), TForm1::TasksPage);
    EXPECT_EQ(captions(main().List2), StandardTasks);
    for (const ListRow& row : main().List2.rows()) {
        // Each process row has exactly one sub item, which is empty, and no row is ticked.
        EXPECT_EQ(row.subItems, std::vector<std::string>{""});
        EXPECT_FALSE(row.checked);
    }
    EXPECT_EQ(main().Label3.caption(), "Active processes (4).");
}

TEST_F(ToolPages, RefreshShowsProcessesStartedAndEndedSince) {
    main().Button8.click();
    // The process is added after the first listing, so it appears only after the Button12 refresh,
    // as the last row, with the count going from 4 to 5.
    const std::uint32_t notepad = h.machine.processes().add("C:\\WINDOWS\\notepad.exe");
    main().Button12.click();
    std::vector<std::string> expected = StandardTasks;
    expected.push_back("C:\\WINDOWS\\notepad.exe");
    EXPECT_EQ(captions(main().List2), expected);
    EXPECT_EQ(main().Label3.caption(), "Active processes (5).");

    h.machine.processes().remove(notepad);
    // With the snapshot failing, the refresh empties the list and shows a count of 0 instead of
    // keeping the earlier rows.
    h.machine.processes().setSnapshotFails(true);
    main().Button12.click();
    EXPECT_EQ(main().List2.rowCount(), 0u);
    EXPECT_EQ(main().Label3.caption(), "Active processes (0).");
}

TEST_F(ToolPages, ServicesButtonListsTheServicesSortedThenShowsThePage) {
    main().xpButton7.click();
    EXPECT_EQ(main().Note1.activePage(), TForm1::ServicesPage);
    // The captions are the display names in alphabetical order, not the services' internal names.
    EXPECT_EQ(captions(main().List4),
              (std::vector<std::string>{"Automatic Updates", "DHCP Client", "Event Log",
                                        "Print Spooler", "Remote Registry", "Task Scheduler"}));
    // Row 3 in that sorted order is the spooler; its sub items are the binary path with arguments,
    // the state, the start type and the service name.
    const ListRow& spooler = main().List4.row(3);
    EXPECT_EQ(spooler.subItems, (std::vector<std::string>{"C:\\WINDOWS\\system32\\spoolsv.exe",
                                                          "Running", "Automatic", "Spooler"}));
    const ListRow& remote = main().List4.row(4);
    EXPECT_EQ(remote.subItems,
              (std::vector<std::string>{"C:\\WINDOWS\\system32\\svchost.exe -k LocalService",
                                        "Stopped", "Manual", "RemoteRegistry"}));
    // The main window's copy has no icons.
    for (const ListRow& row : main().List4.rows())
        EXPECT_EQ(row.imageIndex, -1) << row.caption;
}

TEST_F(ToolPages, ServiceRefreshShowsChangesAndAFailedListingInTheLanguageOfTheTable) {
    main().xpButton7.click();
    // The state changed on the fake machine shows only after the xpButton12 refresh.
    h.machine.services().setState("RemoteRegistry", ServiceState::Running);
    main().xpButton12.click();
    EXPECT_EQ(main().List4.row(4).subItems[1], "Running");

    // The message table entry is replaced, so the failure line must come from the table rather
    // than from fixed text.
    h.app().messages[Msg::ServiceListFailed] = "Keine Dienstliste!";
    h.machine.services().setManagerAvailable(false);
    main().xpButton12.click();
    // A failed listing leaves one row, with an empty caption and the message as its only sub item.
    ASSERT_EQ(main().List4.rowCount(), 1u);
    EXPECT_EQ(main().List4.row(0).caption, "");
    EXPECT_EQ(main().List4.row(0).subItems, std::vector<std::string>{"Keine Dienstliste!"});
}
