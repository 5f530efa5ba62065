// Command texts resolve and the snapshot reads the same on every machine:
// arguments, quotes and the macros of the system folders; the running test
// program among the snapshot's processes.

#include "contract/contract_test.h"

#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/presence_test.h"
#include "engine/running_processes.h"
#include "engine/system_snapshot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vq::contract {
namespace {

// Checks that command texts resolve and the system snapshot reads alike on every backend the
// contract fixture gives. The first test sends texts through ResolveCommandPath, using a presence
// test over the fixture's files and the machine's system and Windows folders. The second test
// builds a full snapshot from the machine's processes, a path resolver and that presence test. It
// then finds the running test program's line and checks the snapshot's order, and it skips on a
// backend that runs no programs.
class SnapshotContract : public ContractTest {};

// In the expected paths, full paths and macros come back lowercased, while a bare name found in
// the system folder keeps the folder's case as the machine gives it. %SystemRoot% resolves into
// the system folder, and a file that isn't there yields an empty string.
TEST_F(SnapshotContract, CommandTextsResolveToTheFilesTheyName) {
    ASSERT_TRUE(files().writeFile(at("app.exe"), "MZ an app program"));
    const std::string system = machine().systemInfo().systemFolder().valueOr("");
    const std::string windows = machine().systemInfo().windowsFolder().valueOr("");
    ASSERT_FALSE(system.empty());
    ASSERT_FALSE(windows.empty());
    // The presence test reads the same files that app.exe was written to, so app.exe counts as
    // present and gone.exe does not.
    DirectPresence presence(files());
    const std::string app = ansiLowerCase(at("app.exe"));
    std::string quoted = "\"";
    quoted.append(at("app.exe")).append("\" -min");
    struct Case {
        std::string text;
        std::string path;
    };
    const Case cases[] = {
        {at("app.exe") + " /s", app},
        {quoted, app},
        // Windows finds the file with a blank or a dot after its name.
        {at("app.exe") + ". x", app},
        {at("gone.exe") + " /s", ""},
        {"%SystemRoot%\\kernel32.dll", ansiLowerCase(system) + "\\kernel32.dll"},
        {"kernel32.dll", system + "\\kernel32.dll"},
        {"%WinDir%\\notepad.exe /p", ansiLowerCase(windows) + "\\notepad.exe"},
        {"no-such-program.exe", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveCommandPath(presence, system, windows, c.text), c.path)
            << c.text << " on " << backend().name();
}

TEST_F(SnapshotContract, TheRunningTestProgramIsAProcessLine) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    const std::string self = machine().processes().currentExecutablePath().valueOr("");
    ASSERT_FALSE(self.empty());
    DirectPresence presence(files());
    CommandPathResolver resolver(presence, machine().systemInfo().systemFolder().valueOr(""),
                                 machine().systemInfo().windowsFolder().valueOr(""));
    RunningProcesses running(machine().processes(), presence, machine().clock());
    const std::vector<std::string> snapshot = BuildSystemSnapshot(
        machine(), SnapshotSources{}, SnapshotKinds{}, running, resolver, files(), {}, {});
    // The closing bracket keeps the prefix from matching a longer path that begins with this one.
    std::string prefix = "Proc ";
    prefix.append(self).append("[");
    const auto own = std::find_if(snapshot.begin(), snapshot.end(), [&](const std::string& line) {
        return startsWithText(line, prefix);
    });
    ASSERT_NE(own, snapshot.end()) << backend().name();
    // Kind, path, 32 hexadecimal digits and a size, each in brackets.
    const std::string tail = own->substr(5 + self.size());
    // The tail starts at the bracket after the path, since 5 is the length of "Proc ". Index 0
    // opens the 32-digit hash, 33 closes it and 34 opens the size, so the tail needs at least 37
    // characters, one size digit included.
    EXPECT_TRUE(tail.size() > 36 && tail[0] == '[' && tail[33] == ']' && tail[34] == '[' &&
                tail.back() == ']')
        << *own;
    // No line may compare below the one before it under compareText, though equal neighbours still
    // pass.
    EXPECT_TRUE(std::is_sorted(
        snapshot.begin(), snapshot.end(),
        [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; }));
}

} // namespace
} // namespace vq::contract
