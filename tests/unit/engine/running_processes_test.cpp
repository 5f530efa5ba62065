// The running programs a scan looks among, and the lookup by name or MD5.

#include "engine/file_md5.h"
#include "engine/presence_test.h"
#include "engine/running_processes.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

class RunningProcessesTest : public ::testing::Test {
  protected:
    FakeMachine machine;
    DirectPresence presence{machine.files()};
    RunningProcesses running{machine.processes(), presence, machine.clock()};
};

} // namespace

TEST_F(RunningProcessesTest, OnlyPathsOfPresentFilesInTheSystemsOrder) {
    // The idle process, the system and the processes that cannot be opened
    // give names, not files; one that opens but has no path gives nothing.
    machine.processes().add(FakeProcess{0, 1492, "blank.exe", "", true, true});
    machine.files().addFile("C:\\Tools\\gone.exe", "MZ soon gone");
    machine.processes().add("C:\\Tools\\gone.exe", 1492);
    machine.files().remove("C:\\Tools\\gone.exe");
    EXPECT_EQ(running.paths(),
              (std::vector<std::string>{
                  "C:\\WINDOWS\\system32\\svchost.exe", "C:\\WINDOWS\\system32\\spoolsv.exe",
                  "C:\\WINDOWS\\explorer.exe", "C:\\Program Files\\Velqora Pro\\velqora.exe"}));
}

TEST_F(RunningProcessesTest, ReadAgainAfterASecondOrWhenInvalidated) {
    const std::size_t before = running.paths().size();
    machine.files().addFile("C:\\Tools\\late.exe", "MZ started late");
    machine.processes().add("C:\\Tools\\late.exe", 1492);
    machine.clock().advance(999);
    EXPECT_EQ(running.paths().size(), before);
    machine.clock().advance(1);
    EXPECT_EQ(running.paths().size(), before + 1);

    machine.processes().add("C:\\WINDOWS\\notepad.exe", 1492);
    EXPECT_EQ(running.paths().size(), before + 1);
    running.invalidate();
    EXPECT_EQ(running.paths().back(), "C:\\WINDOWS\\notepad.exe");
}

namespace {

// Counts how often each process is opened for its path.
class CountingProcesses : public Processes {
  public:
    explicit CountingProcesses(Processes& inner) : inner_(inner) {}
    Result<std::vector<ProcessEntry>> list() override { return inner_.list(); }
    Result<std::string> imagePath(std::uint32_t pid) override {
        ++opened;
        return inner_.imagePath(pid);
    }
    Status terminate(std::uint32_t pid, std::uint32_t exitCode) override {
        return inner_.terminate(pid, exitCode);
    }
    Status requestTermination(std::uint32_t pid, std::uint32_t exitCode) override {
        return inner_.requestTermination(pid, exitCode);
    }
    Result<bool> isCritical(std::uint32_t pid) override { return inner_.isCritical(pid); }
    std::uint32_t currentProcessId() override { return inner_.currentProcessId(); }
    Result<std::string> currentExecutablePath() override { return inner_.currentExecutablePath(); }
    int opened = 0;

  private:
    Processes& inner_;
};

} // namespace

TEST_F(RunningProcessesTest, ARereadOpensOnlyNewProcessesUntilInvalidated) {
    CountingProcesses counting{machine.processes()};
    RunningProcesses cached{counting, presence, machine.clock()};
    const std::vector<std::string> first = cached.paths();
    const int openedFirst = counting.opened;
    ASSERT_GT(openedFirst, 0);

    machine.files().addFile("C:\\Tools\\late.exe", "MZ started late");
    machine.processes().add("C:\\Tools\\late.exe", 1492);
    machine.clock().advance(1000);
    EXPECT_EQ(cached.paths().size(), first.size() + 1);
    EXPECT_EQ(cached.paths().back(), "C:\\Tools\\late.exe");
    EXPECT_EQ(counting.opened, openedFirst + 1); // only the new one

    cached.invalidate();
    EXPECT_EQ(cached.paths().size(), first.size() + 1);
    EXPECT_EQ(counting.opened, 2 * openedFirst + 2); // every process again
}

TEST_F(RunningProcessesTest, FindByFragmentThenByMd5) {
    machine.files().addFile("C:\\Tools\\agent.exe", "MZ agent program");
    machine.processes().add("C:\\Tools\\agent.exe", 1492);
    const std::string agentMd5 = Md5Hex("MZ agent program");
    struct Case {
        const char* fragment;
        std::string md5;
        const char* path;
    };
    const Case cases[] = {
        {"\\explorer.exe", "", "C:\\WINDOWS\\explorer.exe"},
        {"\\EXPLORER.EXE", "", "C:\\WINDOWS\\explorer.exe"},
        {"\\agent.exe", "", "C:\\Tools\\agent.exe"},
        {"system32\\", "", "C:\\WINDOWS\\system32\\svchost.exe"},
        {"\\SYSTEM32\\SP", "", "C:\\WINDOWS\\system32\\spoolsv.exe"},
        {"\\windows\\", "", "C:\\WINDOWS\\system32\\svchost.exe"}, // the first of three
        {"\\", "", "C:\\WINDOWS\\system32\\svchost.exe"},
        {"\\tools\\agent.exe", "", "C:\\Tools\\agent.exe"},
        {"\\agent.ex", "", "C:\\Tools\\agent.exe"},
        {"\\agent.exe2", "", ""},
        {"\\c:\\tools", "", ""},
        {"\\smss.exe", "", ""},             // runs, but cannot be opened: no path
        {"\\notrunning.exe", agentMd5, ""}, // a fragment decides alone
        {"", agentMd5, "C:\\Tools\\agent.exe"},
        {"", "0123456789abcdef0123456789abcdef", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRunningProcess(running, machine.files(), c.fragment, c.md5), c.path)
            << c.fragment << " " << c.md5;
}

TEST_F(RunningProcessesTest, RunsFileWhoseImagePathWasReadUntilReadAgain) {
    // Image paths as KillProcessesOfFile compares them, present files or not.
    machine.processes().add("C:\\Tools\\gone.exe", 1492);
    for (const char* path : {"C:\\WINDOWS\\explorer.exe", "c:\\windows\\EXPLORER.EXE",
                             "C:\\WINDOWS\\system32\\svchost.exe", "C:\\Tools\\gone.exe"})
        EXPECT_TRUE(running.runsFile(path)) << path;
    // A namesake elsewhere, a bare name, and a process whose path cannot be
    // read (smss.exe) run no file that can be told.
    for (const char* path : {"C:\\Temp\\svchost.exe", "explorer.exe", "svchost.exe",
                             "C:\\WINDOWS\\system32\\smss.exe", "smss.exe", ""})
        EXPECT_FALSE(running.runsFile(path)) << path;

    machine.processes().add("C:\\Tools\\late.exe", 1492);
    EXPECT_FALSE(running.runsFile("C:\\Tools\\late.exe")); // the list of the last second
    machine.clock().advance(1000);
    EXPECT_TRUE(running.runsFile("C:\\Tools\\late.exe"));
}
