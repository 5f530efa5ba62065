// Ending the processes of a detected file: every process of that name, any
// letter case, but never the program's own.

#include "engine/process_kill.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;

namespace {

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
    processes.add({.pid = 2001, .exeName = "evil.exe", .path = "C:\\A\\evil.exe"});
    processes.add({.pid = 2002, .exeName = "EVIL.EXE", .path = "C:\\B\\EVIL.EXE"});
    processes.add({.pid = 2003, .exeName = "notevil.exe", .path = "C:\\A\\notevil.exe"});
    // Listed with its whole path: the file name part still matches.
    processes.add({.pid = 2004, .exeName = "C:\\C\\evil.exe", .path = "C:\\C\\evil.exe"});

    std::size_t ended = 99;
    EXPECT_EQ(KillProcessesByName(processes, "Evil.exe", &ended), 1);
    EXPECT_EQ(ended, 3u);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2001, 2002, 2004}));
    for (const TerminatedProcess& ended : processes.terminated())
        EXPECT_EQ(ended.exitCode, 0u);
    EXPECT_TRUE(processes.find(2003).has_value());
}

TEST(KillProcessesByName, NeverEndsTheProgramItself) {
    FakeMachine machine;
    FakeProcesses& processes = machine.processes();
    ASSERT_EQ(processes.currentProcessId(), 1000u);
    // Another copy of the program, started from elsewhere.
    processes.add({.pid = 2010, .exeName = "velqora.exe", .path = "C:\\Temp\\velqora.exe"});

    EXPECT_EQ(KillProcessesByName(processes, "VELQORA.EXE"), 1);
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2010}));
    EXPECT_TRUE(processes.find(1000).has_value());

    // With only the program itself left, nothing is tried.
    EXPECT_EQ(KillProcessesByName(processes, "velqora.exe"), -1);
    EXPECT_TRUE(processes.find(1000).has_value());
}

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
    processes.add({.pid = 2022, .exeName = "stubborn.exe", .path = "", .canTerminate = false});
    const Case cases[] = {
        {"first.exe", -1},    // the last one refused
        {"stubborn.exe", -1}, // refused
        {"absent.exe", -1},   // nothing to end
        {"", -1},
    };
    std::size_t ended = 99;
    EXPECT_EQ(KillProcessesByName(processes, "first.exe", &ended), -1);
    // The first of the two ended although the last refused.
    EXPECT_EQ(ended, 1u);
    for (const Case& c : cases)
        EXPECT_EQ(KillProcessesByName(processes, c.name), c.result) << c.name;
    EXPECT_EQ(terminatedPids(processes), (std::vector<std::uint32_t>{2020}));

    processes.setSnapshotFails(true);
    processes.add({.pid = 2030, .exeName = "late.exe", .path = ""});
    EXPECT_EQ(KillProcessesByName(processes, "late.exe"), -1);
    EXPECT_TRUE(processes.find(2030).has_value());
}
