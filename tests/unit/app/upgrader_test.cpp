// The upgrader copies its own file over velqora.exe, trying again after a
// pause while the old program still holds it, up to a bound, and starts
// velqora.exe in every case.

#include "app/upgrader.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace vq;

namespace {

// Both files share one folder, which expectStarted checks as the start directory with its trailing
// backslash.
constexpr const char* Upgrader = "C:\\Velqora\\vlqxt.exe";
constexpr const char* Program = "C:\\Velqora\\velqora.exe";

class UpgraderTest : public ::testing::Test {
  protected:
    UpgraderTest() {
        // The empty layout holds only these two files, so the program's content shows whether the
        // copy happened.
        machine.files().addFile(Upgrader, "MZ new build");
        machine.files().addFile(Program, "MZ old build");
    }
    std::string program() { return machine.files().readAll(Program).valueOr("<none>"); }
    void expectStarted() {
        const auto started = machine.shell().executed();
        // Checks the verb, file, folder and show flag of the start, and that nothing else was
        // started.
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].verb, "open");
        EXPECT_EQ(started[0].file, Program);
        EXPECT_EQ(started[0].directory, "C:\\Velqora\\");
        EXPECT_TRUE(started[0].show);
    }

    FakeMachine machine{FakeMachine::Layout::Empty};
};

} // namespace

TEST_F(UpgraderTest, ReplacesTheProgramAtOnceWhenItHasEnded) {
    const std::uint64_t before = machine.clock().tickCount();
    const UpgraderResult result = RunUpgrader(machine, Upgrader);
    EXPECT_TRUE(result.copied);
    EXPECT_EQ(result.attempts, 1);
    EXPECT_EQ(program(), "MZ new build");
    // Success on the first try takes no pause, so the fake clock does not move.
    EXPECT_EQ(machine.clock().tickCount(), before);
    // The upgrader leaves its own file in place.
    EXPECT_TRUE(machine.files().fileExists(Upgrader));
    expectStarted();
}

TEST_F(UpgraderTest, TriesAgainAfterAPauseWhileTheOldProgramHoldsItsFile) {
    // Error 32 on one rename of the program path makes the first attempt fail. The second attempt
    // succeeds after exactly one pause.
    machine.files().failOn(FileOp::Rename, Program, {.error = 32, .once = true});
    const std::uint64_t before = machine.clock().tickCount();
    const UpgraderResult result = RunUpgrader(machine, Upgrader);
    EXPECT_TRUE(result.copied);
    EXPECT_EQ(result.attempts, 2);
    EXPECT_EQ(program(), "MZ new build");
    EXPECT_EQ(machine.clock().tickCount() - before, UpgraderPauseMs);
    expectStarted();
}

TEST_F(UpgraderTest, GivesUpAfterItsBoundAndStartsTheOldProgramWhole) {
    // The old program never ends: its running image cannot be replaced.
    machine.processes().add(Program);
    const std::uint64_t before = machine.clock().tickCount();
    const UpgraderResult result = RunUpgrader(machine, Upgrader);
    EXPECT_FALSE(result.copied);
    // Two minutes of tries, 200 ms apart.
    EXPECT_EQ(result.attempts, 600);
    // 600 attempts have 599 pauses between them because no pause follows the last attempt, so
    // 119800 ms pass and the old build stays.
    EXPECT_EQ(machine.clock().tickCount() - before, 599u * 200u);
    EXPECT_EQ(program(), "MZ old build");
    expectStarted();
}

TEST_F(UpgraderTest, AnUnreadableOrEmptyOwnFileCopiesNothing) {
    // Empty content adds a zero-byte upgrader file and nullptr adds none. Each case gets a fresh
    // machine, neither case tries a copy, and the program is still started once.
    for (const char* content : std::initializer_list<const char*>{"", nullptr}) {
        FakeMachine each{FakeMachine::Layout::Empty};
        each.files().addFile(Program, "MZ old build");
        if (content) each.files().addFile(Upgrader, content);
        const UpgraderResult result = RunUpgrader(each, Upgrader);
        EXPECT_FALSE(result.copied);
        EXPECT_EQ(result.attempts, 0);
        EXPECT_EQ(each.files().readAll(Program).valueOr(""), "MZ old build");
        EXPECT_EQ(each.shell().executed().size(), 1u);
    }
}
