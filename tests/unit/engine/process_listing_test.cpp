// The process list in its two forms, and the file-presence test.

#include "engine/file_presence.h"
#include "engine/process_listing.h"

#include "platform/fake/fake_machine.h"
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace vq;

namespace {

// A process table with the idle process at id 0, which the fake machine
// renumbers.
class TableProcesses : public Processes {
  public:
    // The idle entry sits at pid 0 with the raw name "[System Process]"; the listing shows it as
    // "System Idle Process" in both modes.
    Result<std::vector<ProcessEntry>> list() override {
        return std::vector<ProcessEntry>{{0, 0, "[System Process]"},
                                         {1300, 0, "agent.exe"},
                                         {1304, 0, "locked.exe"},
                                         {1308, 0, "blank.exe"}};
    }
    // Three kinds of answer feed the full-path mode: a path for 1300, an empty string for 1308,
    // and a failure for the rest.
    Result<std::string> imagePath(std::uint32_t pid) override {
        if (pid == 1300) return std::string("C:\\Tools\\agent.exe");
        if (pid == 1308) return std::string();
        return Failure{WinError::AccessDenied};
    }
    // Every form of termination is refused; these tests only read the list.
    Status terminate(std::uint32_t, std::uint32_t) override {
        return Failure{WinError::AccessDenied};
    }
    Status requestTermination(std::uint32_t, std::uint32_t) override {
        return Failure{WinError::AccessDenied};
    }
    Result<bool> isCritical(std::uint32_t) override { return false; }
    // Pid 1000 is not among the listed entries.
    std::uint32_t currentProcessId() override { return 1000; }
    Result<std::string> currentExecutablePath() override {
        return std::string("C:\\Program Files\\Velqora Pro\\velqora.exe");
    }
};

} // namespace

TEST(ListProcesses, FullPathsNamesAndTheIdleProcess) {
    TableProcesses processes;
    struct Case {
        bool fullPaths;
        std::vector<std::string> texts;
    };
    // With full paths, a failed lookup (1304) falls back to the listed name, but an empty path
    // (1308) is shown as an empty text. Without full paths, the names are shown throughout.
    const Case cases[] = {
        {true, {"System Idle Process", "C:\\Tools\\agent.exe", "locked.exe", ""}},
        {false, {"System Idle Process", "agent.exe", "locked.exe", "blank.exe"}},
    };
    for (const Case& c : cases) {
        const std::vector<ProcessLine> lines = ListProcesses(processes, c.fullPaths);
        std::vector<std::string> texts;
        std::vector<std::uint32_t> pids;
        for (const ProcessLine& line : lines) {
            texts.push_back(line.text);
            pids.push_back(line.pid);
        }
        EXPECT_EQ(texts, c.texts) << "full paths: " << c.fullPaths;
        // Pids come in listing order in both modes, whatever text is shown.
        EXPECT_EQ(pids, (std::vector<std::uint32_t>{0, 1300, 1304, 1308}));
    }
}

TEST(FilePresent, FilesAreFoldersAndMissingNamesAreNot) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    // An existing file counts, even an empty one and in any letter case. A folder with a file-like
    // name, a missing name and an empty path do not.
    files.addFile("C:\\Tools\\agent.exe", "MZ agent image");
    files.addFile("C:\\Tools\\empty.exe", "");
    files.addDirectory("C:\\Tools\\folder.exe");
    struct Case {
        const char* path;
        bool present;
    };
    const Case cases[] = {
        {"C:\\Tools\\agent.exe", true}, {"c:\\tools\\AGENT.EXE", true},
        {"C:\\Tools\\empty.exe", true}, {"C:\\Tools\\folder.exe", false},
        {"C:\\Tools\\gone.exe", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePresent(files, c.path), c.present) << c.path;
}
