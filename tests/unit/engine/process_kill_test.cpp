// Ending the processes of a detected file: by name (every process of that
// name, any letter case) or by its image path, never the program's own.

#include "engine/process_kill.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Sorting makes the comparison independent of the order in which the fake recorded terminations.
std::vector<std::uint32_t> terminatedPids(FakeProcesses& processes) {
    std::vector<std::uint32_t> pids;
    for (const TerminatedProcess& ended : processes.terminated())
        pids.push_back(ended.pid);
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace

TEST(KillProcessesByName, EndsEveryProcessOfThatName) {
    FakeMachine machine;
    FakeProcesses& processes = machine.processes();
    // The name compare ignores letter case, so 2001 and 2002 both match "Evil.exe".
    processes.add({.pid = 2001, .exeName = "evil.exe", .path = "C:\\A\\evil.exe"});
    processes.add({.pid = 2002, .exeName = "EVIL.EXE", .path = "C:\\B\\EVIL.EXE"});
    // "notevil.exe" ends in "evil.exe" but must stay: the whole file name has to match, not a
    // suffix of it.
    processes.add({.pid = 2003, .exeName = "notevil.exe", .path = "C:\\A\\notevil.exe"});
    // Listed with its whole path: the file name part still matches.
    processes.add({.pid = 2004, .exeName = "C:\\C\\evil.exe", .path = "C:\\C\\evil.exe"});

    // Seeded with 99, so the check proves the function writes the count and does not leave the
    // variable untouched.
    std::size_t ended = 99;
    // The result is 1 because the last termination tried succeeded. `ended` is 3: pids 2001, 2002
    // and 2004, the last matched on the file name part of its path.
    EXPECT_EQ(KillProcessesByName(processes, "Evil.exe", &ended), 1);
    EXPECT_EQ(ended, 3u);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2001, 2002, 2004}));
    // Each process is ended with exit code 0.
    for (const TerminatedProcess& ended : processes.terminated())
        EXPECT_EQ(ended.exitCode, 0u);
    EXPECT_TRUE(processes.find(2003).has_value());
}

TEST(KillProcessesByName, NeverEndsTheProgramItself) {
    FakeMachine machine;
    FakeProcesses& processes = machine.processes();
    // The tests rely on the fake machine running the program itself as pid 1000.
    ASSERT_EQ(processes.currentProcessId(), 1000u);
    // Another copy of the program, started from elsewhere.
    processes.add({.pid = 2010, .exeName = "velqora.exe", .path = "C:\\Temp\\velqora.exe"});

    // The other copy ends though its name is in upper case, while pid 1000, with the same name, is
    // skipped.
    EXPECT_EQ(KillProcessesByName(processes, "VELQORA.EXE"), 1);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2010}));
    EXPECT_TRUE(processes.find(1000).has_value());

    // With only the program itself left, nothing is tried.
    EXPECT_EQ(KillProcessesByName(processes, "velqora.exe"), -1);
    // After the -1 call, which found only the program itself, pid 1000 is still listed.
    EXPECT_TRUE(processes.find(1000).has_value());
}

// The return value reports only the last termination attempted. It is -1 also when nothing
// matches, the name is empty or no snapshot can be taken.
TEST(KillProcessesByName, ResultOfTheLastTermination) {
    struct Case {
        const char* name;
        int result;
    };
    FakeMachine machine;
    FakeProcesses& processes = machine.processes();
    processes.add({.pid = 2020, .exeName = "first.exe", .path = "C:\\first.exe"});
    processes.add(
        {.pid = 2021, .exeName = "first.exe", .path = "C:\\D\\first.exe", .canTerminate = false});
    // Pid 2022 has an empty image path; ending by name does not need one.
    processes.add({.pid = 2022, .exeName = "stubborn.exe", .path = "", .canTerminate = false});
    // These run after the first call below has ended 2020, so "first.exe" then finds only the
    // refusing 2021.
    const Case cases[] = {
        {"first.exe", -1},    // the last one refused
        {"stubborn.exe", -1}, // refused
        {"absent.exe", -1},   // nothing to end
        {"", -1},
    };
    std::size_t ended = 99;
    // 2020 ends and 2021, tried after it, refuses. The result follows 2021, so it is -1, while the
    // count is 1.
    EXPECT_EQ(KillProcessesByName(processes, "first.exe", &ended), -1);
    // The first of the two ended although the last refused.
    EXPECT_EQ(ended, 1u);
    for (const Case& c : cases)
        EXPECT_EQ(KillProcessesByName(processes, c.name), c.result) << c.name;
    // Over every call, only 2020 was ever ended.
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2020}));

    // With snapshots failing, "late.exe" is never seen: the call returns -1 and the process stays.
    processes.setSnapshotFails(true);
    processes.add({.pid = 2030, .exeName = "late.exe", .path = ""});
    EXPECT_EQ(KillProcessesByName(processes, "late.exe"), -1);
    EXPECT_TRUE(processes.find(2030).has_value());
}

// Ending by file compares the whole image path without letter case, so a namesake in another
// folder is spared.
TEST(KillProcessesOfFile, EndsTheFileItselfNeverItsNamesakes) {
    FakeMachine machine(FakeMachine::Layout::Empty);
    FakeProcesses& processes = machine.processes();
    // Same folder and name as the target, in other letter case: ended.
    const std::uint32_t fake =
        processes.add({.pid = 2101, .exeName = "svchost.exe", .path = "C:\\WINDOWS\\svchost.exe"});
    // The same file in another letter case, listed with its whole path.
    const std::uint32_t again = processes.add(
        {.pid = 2102, .exeName = "C:\\windows\\SVCHOST.EXE", .path = "c:\\windows\\SVCHOST.EXE"});
    // Same name in system32: a different file, so it stays.
    const std::uint32_t genuine = processes.add(
        {.pid = 2103, .exeName = "svchost.exe", .path = "C:\\WINDOWS\\system32\\svchost.exe"});
    // Namesakes whose image path cannot be read: left alone.
    const std::uint32_t closed = processes.add({.pid = 2104,
                                                .exeName = "svchost.exe",
                                                .path = "C:\\WINDOWS\\svchost.exe",
                                                .canOpen = false});
    // An empty image path cannot equal the target, so this namesake is left.
    const std::uint32_t blank = processes.add({.pid = 2105, .exeName = "svchost.exe", .path = ""});
    // Another file of the folder.
    const std::uint32_t other =
        processes.add({.pid = 2106, .exeName = "other.exe", .path = "C:\\WINDOWS\\other.exe"});

    std::size_t ended = 99;
    // Two processes end: `fake` by path, and `again`, whose lower-case path still matches. The
    // four others stay.
    EXPECT_EQ(KillProcessesOfFile(processes, "C:\\WINDOWS\\SvcHost.exe", &ended), 1);
    EXPECT_EQ(ended, 2u);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{fake, again}));
    for (const std::uint32_t pid : {genuine, closed, blank, other})
        EXPECT_TRUE(processes.find(pid).has_value()) << pid;
}

TEST(KillProcessesOfFile, NeverEndsTheProgramItselfAndSparesWhatItIsTold) {
    FakeMachine machine;
    FakeProcesses& processes = machine.processes();
    // The program's own file ends nothing: pid 1000 is skipped, so nothing is tried and the result
    // is -1.
    EXPECT_EQ(KillProcessesOfFile(processes, FakeMachine::ProgramPath), -1);
    EXPECT_TRUE(processes.find(1000).has_value());

    // add(path) returns the new pid; these are two processes of one file.
    const std::uint32_t first = processes.add("C:\\Bad\\evil.exe");
    const std::uint32_t second = processes.add("C:\\Bad\\evil.exe");
    std::size_t ended = 99;
    // The last argument is a predicate over pids; a pid for which it returns true is spared. Here
    // `first` stays and only `second` ends, so `ended` is 1.
    EXPECT_EQ(KillProcessesOfFile(processes, "C:\\Bad\\evil.exe", &ended,
                                  [&](std::uint32_t pid) { return pid == first; }),
              1);
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{second}));
    EXPECT_TRUE(processes.find(first).has_value());
}

// 2120 ends, 2121 refuses, and 2122 in folder E is another file. Because 2121 is tried last, the
// first call returns -1 with a count of 1.
TEST(KillProcessesOfFile, ResultOfTheLastTermination) {
    struct Case {
        const char* path;
        int result;
    };
    FakeMachine machine(FakeMachine::Layout::Empty);
    FakeProcesses& processes = machine.processes();
    processes.add({.pid = 2120, .exeName = "first.exe", .path = "C:\\D\\first.exe"});
    processes.add(
        {.pid = 2121, .exeName = "first.exe", .path = "C:\\D\\first.exe", .canTerminate = false});
    processes.add({.pid = 2122, .exeName = "first.exe", .path = "C:\\E\\first.exe"});
    std::size_t ended = 99;
    // The first ended although the last one tried refused.
    EXPECT_EQ(KillProcessesOfFile(processes, "C:\\D\\first.exe", &ended), -1);
    EXPECT_EQ(ended, 1u);
    // After the first call, "C:\\D\\first.exe" finds only the refusing 2121. A folder path or an
    // empty path matches nothing. The last case ends 2122 and returns 1.
    const Case cases[] = {
        {"C:\\D\\first.exe", -1},                     // refused
        {"C:\\D\\absent.exe", -1}, {"first.exe", -1}, // a name alone is no file
        {"C:\\D\\", -1},           {"", -1},          {"C:\\E\\first.exe", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KillProcessesOfFile(processes, c.path), c.result) << c.path;
    // Over all calls, exactly 2120 and 2122 were ended.
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2120, 2122}));

    // When no snapshot can be taken, the new process is never found or ended, and the result is
    // -1.
    processes.setSnapshotFails(true);
    processes.add({.pid = 2130, .exeName = "late.exe", .path = "C:\\D\\late.exe"});
    EXPECT_EQ(KillProcessesOfFile(processes, "C:\\D\\late.exe"), -1);
    EXPECT_TRUE(processes.find(2130).has_value());
}
