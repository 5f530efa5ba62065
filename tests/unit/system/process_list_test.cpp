// The task manager's process list on the in-memory machine, and its rows.

#include "system/process_list.h"
#include "tools/process_rows.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// This reduces processes to their paths in order, so a whole list can be compared in one
// EXPECT_EQ.
std::vector<std::string> pathsOf(const std::vector<RunningProcess>& processes) {
    std::vector<std::string> paths;
    for (const RunningProcess& p : processes)
        paths.push_back(p.path);
    return paths;
}

// SetUp removes the fake machine's standard processes and adds three program files, so each test
// sees only the processes it adds; tiny.exe holds just two bytes.
class ProcessListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.processes().clear();
        machine.files().addFile("C:\\Windows\\explorer.exe", "MZ explorer image");
        machine.files().addFile("C:\\Tools\\agent.exe", "MZ agent image");
        machine.files().addFile("C:\\Tools\\tiny.exe", "MZ");
    }
    FakeMachine machine;
    ProcessList list{machine};
};

} // namespace

// refresh keeps enumeration order and repeated programs. The first row's pid is the one add
// returned, and the returned vector is the very object processes() exposes, which the address
// check proves.
TEST_F(ProcessListTest, KeepsProcessesWhoseFileIsPresentInEnumerationOrder) {
    const std::uint32_t agent = machine.processes().add("C:\\Tools\\agent.exe");
    machine.processes().add("C:\\Windows\\explorer.exe");
    // A second instance of one program is a second row.
    machine.processes().add("C:\\Tools\\agent.exe");
    // Small files count too: the first test is whether the file exists.
    machine.processes().add("C:\\Tools\\tiny.exe");

    const std::vector<RunningProcess>& found = list.refresh();
    EXPECT_EQ(pathsOf(found),
              (std::vector<std::string>{"C:\\Tools\\agent.exe", "C:\\Windows\\explorer.exe",
                                        "C:\\Tools\\agent.exe", "C:\\Tools\\tiny.exe"}));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].pid, agent);
    EXPECT_EQ(&found, &list.processes());
}

TEST(ProcessList, OnTheStandardMachineListsTheProgramsItCanOpen) {
    // The idle process, "System" and the processes that cannot be opened
    // (only their bare names, no files in C:\) have no row.
    FakeMachine machine;
    ProcessList list(machine);
    // Only the processes with a full path to an existing file remain, in the order the standard
    // machine enumerates them.
    EXPECT_EQ(pathsOf(list.refresh()),
              (std::vector<std::string>{
                  "C:\\WINDOWS\\system32\\svchost.exe", "C:\\WINDOWS\\system32\\spoolsv.exe",
                  "C:\\WINDOWS\\explorer.exe", "C:\\Program Files\\Velqora Pro\\velqora.exe"}));
}

// Each case puts one bad process ahead of explorer.exe. Only explorer survives, so an empty path,
// a process that cannot be opened, a deleted program and a folder are each dropped without
// stopping the rest of the list.
TEST_F(ProcessListTest, DropsProcessesWithoutAPresentFile) {
    // This is a directory with a program's name, so an existence check that also accepted folders
    // would keep it.
    machine.files().addDirectory("C:\\Tools\\folder.exe");
    struct Case {
        const char* what;
        FakeProcess process;
    };
    const Case cases[] = {
        {"path cannot be read", {.exeName = "agent.exe", .path = ""}},
        {"cannot be opened: only its bare name",
         {.exeName = "agent.exe", .path = "C:\\Tools\\agent.exe", .canOpen = false}},
        {"program deleted since it started",
         {.exeName = "gone.exe", .path = "C:\\Tools\\gone.exe"}},
        {"a folder, not a file", {.exeName = "folder.exe", .path = "C:\\Tools\\folder.exe"}},
    };
    for (const Case& c : cases) {
        machine.processes().clear();
        machine.processes().add(c.process);
        machine.processes().add("C:\\Windows\\explorer.exe");
        EXPECT_EQ(pathsOf(list.refresh()), std::vector<std::string>{"C:\\Windows\\explorer.exe"})
            << c.what;
    }
}

// Each refresh rebuilds the list from a new snapshot, so a removed pid disappears. A failed
// snapshot empties both the returned vector and processes().
TEST_F(ProcessListTest, EachRefreshReplacesTheLastOne) {
    const std::uint32_t agent = machine.processes().add("C:\\Tools\\agent.exe");
    machine.processes().add("C:\\Windows\\explorer.exe");
    ASSERT_EQ(list.refresh().size(), 2u);

    machine.processes().remove(agent);
    EXPECT_EQ(pathsOf(list.refresh()), std::vector<std::string>{"C:\\Windows\\explorer.exe"});

    // No snapshot: nothing is listed rather than the old list.
    machine.processes().setSnapshotFails(true);
    EXPECT_TRUE(list.refresh().empty());
    EXPECT_TRUE(list.processes().empty());
}

// processRows maps each process to one row: the path as caption, a single empty subitem,
// unchecked, and the pid as data. Empty input gives no rows.
TEST(ProcessRows, PathAsCaptionOneEmptySubItemUntickedPidAsData) {
    const std::vector<ListRow> rows =
        processRows({{1204, "C:\\Tools\\agent.exe"}, {1208, "C:\\Windows\\explorer.exe"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].caption, "C:\\Tools\\agent.exe");
    EXPECT_EQ(rows[0].subItems, std::vector<std::string>{""});
    EXPECT_FALSE(rows[0].checked);
    EXPECT_EQ(rows[0].data, 1204);
    EXPECT_EQ(rows[1].caption, "C:\\Windows\\explorer.exe");
    EXPECT_EQ(rows[1].data, 1208);
    EXPECT_TRUE(processRows({}).empty());
}
