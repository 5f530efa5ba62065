// The one owner of the system lists: what each reload reads and tells its
// subscribers, the texts the snapshot and the report manager read, and the
// report's section rows.

#include "system/system_lists.h"

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Checks which lists each SystemLists reload reads, the order in which it notifies subscribers,
// and what the snapshot, listed and report-section views hold afterwards, all over a FakeMachine
// seeded by populate. The fixture subscribes a recorder, so `told` collects every notification in
// call order, and tests clear it to look at one reload at a time. reloadForSnapshot fills a
// SnapshotSources and reports whether the lists it needs were read, and it keeps whatever it could
// read even when it returns false.
constexpr const char* Locations = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";
using vq::test::RunKey;
constexpr const char* StartupFolder =
    "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";

// Run values, System.ini, Win.ini and a startup-folder program to list.
void populate(FakeMachine& machine) {
    // The text at Locations names RunKey on one of its lines, and the Tray value written next goes
    // under that key.
    machine.files().addFile(Locations, std::string("1\r\n1\r\n") + RunKey + "\r\nuser\r\n");
    EXPECT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Tray",
                                               "C:\\T\\tray.exe /min"));
    machine.files().addFile(
        "C:\\WINDOWS\\system.ini",
        "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\ndevice=C:\\T\\Drv.386\r\n");
    // Win.ini's run= line and System.ini's device= line come back lowercased ("run=c:\\t\\w.exe",
    // "device=c:\\t\\drv.386"), while the shell= line under [boot] is not listed.
    machine.files().addFile("C:\\WINDOWS\\win.ini", "[windows]\r\nrun=C:\\T\\w.exe\r\n");
    // tool.exe is found through the Shell Folders "Startup" value written next, which points at
    // StartupFolder, so startupCommands holds StartupFolder + "\\tool.exe".
    machine.files().addFile(std::string(StartupFolder) + "\\tool.exe", "MZ a tool");
    EXPECT_TRUE(machine.registry().writeString(
        RootKey::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Startup",
        StartupFolder));
}

class SystemListsTest : public ::testing::Test {
  protected:
    SystemListsTest() {
        populate(machine);
        // Members are built before this body runs, so `lists` already exists when populate seeds
        // the machine, and its subscription catches every notification the test bodies cause.
        lists.subscribe([this](SystemList list) { told.push_back(list); });
    }

    FakeMachine machine;
    // Declared after machine, so SystemLists receives a machine that is already constructed.
    SystemLists lists{machine, Locations};
    std::vector<SystemList> told;
};

} // namespace

TEST_F(SystemListsTest, TheSnapshotReadsTheStartupValuesThenEveryListAfresh) {
    SnapshotSources sources;
    EXPECT_TRUE(lists.reloadForSnapshot(sources));
    // Six notifications arrive in this order, beginning with StartupValues, which reload() on its
    // own does not read.
    EXPECT_EQ(told, (std::vector<SystemList>{SystemList::StartupValues, SystemList::StartupPrograms,
                                             SystemList::Services, SystemList::KeyboardFilters,
                                             SystemList::SystemIni, SystemList::WinIni}));
    // Only the single Tray value exists under RunKey, so exactly one data string is expected.
    EXPECT_EQ(sources.runValueData, (std::vector<std::string>{"C:\\T\\tray.exe /min"}));
    EXPECT_EQ(sources.startupCommands,
              (std::vector<std::string>{std::string(StartupFolder) + "\\tool.exe"}));
    // In the order the system lists the services.
    EXPECT_EQ(sources.servicePaths,
              (std::vector<std::string>{"C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
                                        "C:\\WINDOWS\\system32\\services.exe",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k LocalService",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
                                        "C:\\WINDOWS\\system32\\spoolsv.exe",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k netsvcs"}));
    // System.ini gives only the device= line, and Win.ini is checked through winIni() because no
    // SnapshotSources field in this test holds it.
    EXPECT_EQ(sources.systemIniItems, (std::vector<std::string>{"device=c:\\t\\drv.386"}));
    EXPECT_EQ(lists.winIni(), (std::vector<IniAutostart>{{"run=c:\\t\\w.exe", true}}));
}

TEST_F(SystemListsTest, TheSnapshotsListsTellWhenOneCouldNotBeRead) {
    struct Case {
        const char* what;
        std::function<void(FakeMachine&)> arrange;
        bool read;
        std::size_t services;
        std::size_t systemIniItems;
    };
    // A missing System.ini still counts as read and gives 0 items. A locked Win.ini leaves the
    // result true. A refusing service manager gives false and 0 services but keeps the System.ini
    // item. A locked System.ini gives false and 0 items while all 6 services remain.
    const Case cases[] = {
        {"no System.ini", [](FakeMachine& m) { m.files().remove("C:\\WINDOWS\\system.ini"); }, true,
         6, 0},
        {"Win.ini cannot be read (the snapshot does not read it)",
         [](FakeMachine& m) { m.files().lock("C:\\WINDOWS\\win.ini"); }, true, 6, 1},
        {"the service manager refuses",
         [](FakeMachine& m) { m.services().setManagerAvailable(false); }, false, 0, 1},
        {"System.ini cannot be read",
         [](FakeMachine& m) { m.files().lock("C:\\WINDOWS\\system.ini"); }, false, 6, 0},
    };
    for (const Case& c : cases) {
        // Each case builds its own machine and SystemLists, so one case's removed or locked files
        // never reach the next.
        FakeMachine fresh;
        populate(fresh);
        c.arrange(fresh);
        SystemLists freshLists(fresh, Locations);
        SnapshotSources sources;
        EXPECT_EQ(freshLists.reloadForSnapshot(sources), c.read) << c.what;
        // What could be read is there all the same.
        EXPECT_EQ(sources.runValueData, (std::vector<std::string>{"C:\\T\\tray.exe /min"}))
            << c.what;
        EXPECT_EQ(sources.servicePaths.size(), c.services) << c.what;
        EXPECT_EQ(sources.systemIniItems.size(), c.systemIniItems) << c.what;
    }
}

TEST_F(SystemListsTest, TheReportManagerReadsTheServicesInTheSortedListsOrder) {
    lists.reload();
    // listedSources orders the services as servicesInListOrder does, while snapshotSources keeps
    // the order the system gave, and startup commands match in both.
    const SnapshotSources listed = lists.listedSources();
    std::vector<std::string> expected;
    for (const ServiceRecord* service : servicesInListOrder(lists.services().services()))
        expected.push_back(service->binaryPath);
    EXPECT_EQ(listed.servicePaths, expected);
    // Sorted by display name without case, so not the system's order.
    EXPECT_NE(listed.servicePaths, lists.snapshotSources().servicePaths);
    EXPECT_EQ(listed.startupCommands, lists.snapshotSources().startupCommands);
}

TEST_F(SystemListsTest, EachReloadTellsItsOwnListAndAListLeftAloneStaysAsRead) {
    lists.reload();
    // reload() leaves the startup values unread, so only reloadStartupValues fills them.
    EXPECT_TRUE(lists.startupValues().empty()); // not read by reload()
    told.clear();
    // Win.ini is rewritten before System.ini is reloaded to show that reloadIni("System.ini")
    // leaves the Win.ini list as it was read.
    machine.files().addFile("C:\\WINDOWS\\win.ini", "[windows]\r\nload=C:\\T\\x.exe\r\n");
    lists.reloadIni("System.ini");
    EXPECT_EQ(told, std::vector<SystemList>{SystemList::SystemIni});
    EXPECT_EQ(lists.winIni(), (std::vector<IniAutostart>{{"run=c:\\t\\w.exe", true}}));
    lists.reloadIni("Win.ini");
    EXPECT_EQ(lists.winIni(), (std::vector<IniAutostart>{{"load=c:\\t\\x.exe", true}}));

    told.clear();
    std::vector<std::string> lines;
    // Lines arrive through the callback: a heading, then for each value its full key path with the
    // value name, then its data in brackets.
    lists.reloadStartupValues([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(told, std::vector<SystemList>{SystemList::StartupValues});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Startup files:", std::string("HKEY_CURRENT_USER\\") + RunKey + "\\Tray",
                         "[C:\\T\\tray.exe /min]"}));
    told.clear();
    machine.files().addFile("C:\\T\\run.exe", "MZ");
    machine.processes().add("C:\\T\\run.exe");
    // The returned reference is the reloaded list, and the added process comes last in it.
    const std::vector<RunningProcess>& processes = lists.reloadProcesses();
    EXPECT_EQ(told, std::vector<SystemList>{SystemList::Processes});
    ASSERT_FALSE(processes.empty());
    EXPECT_EQ(processes.back().path, "C:\\T\\run.exe");
}

TEST_F(SystemListsTest, AWindowThatLeftIsToldNothing) {
    std::vector<SystemList> second;
    // subscribe returns an id, and unsubscribe with that id stops only this subscriber, so the
    // fixture's recorder still hears both reloads.
    const std::size_t id = lists.subscribe([&second](SystemList list) { second.push_back(list); });
    lists.reloadServices();
    lists.unsubscribe(id);
    lists.reloadServices();
    EXPECT_EQ(second, std::vector<SystemList>{SystemList::Services});
    EXPECT_EQ(told, (std::vector<SystemList>{SystemList::Services, SystemList::Services}));
}

TEST_F(SystemListsTest, TheReportSectionsComeFromTheListsAsRead) {
    // UpperFilters holds "kbdclass" and "spy", and keyboardDrivers lists only "spy", so kbdclass
    // never shows up as a row.
    ASSERT_TRUE(machine.registry().writeMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                    UpperFiltersValue, {"kbdclass", "spy"}));
    lists.reload();
    // The first argument passes straight through as the snapshot rows, and the other sections come
    // from the lists as reload() read them.
    const SystemSectionRows rows = lists.sectionRows({"Proc x"}, "failed");
    EXPECT_EQ(rows.snapshot, std::vector<std::string>{"Proc x"});
    ASSERT_EQ(rows.startupFolder.size(), 1u);
    EXPECT_EQ(rows.startupFolder[0].name, "tool.exe");
    EXPECT_EQ(rows.systemIni, std::vector<std::string>{"device=c:\\t\\drv.386"});
    EXPECT_EQ(rows.winIni, std::vector<std::string>{"run=c:\\t\\w.exe"});
    ASSERT_EQ(rows.keyboardDrivers.size(), 1u);
    EXPECT_EQ(rows.keyboardDrivers[0].name, "spy");
    EXPECT_EQ(rows.services.size(), 6u);
}
