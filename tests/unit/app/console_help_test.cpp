// vlqscan --help and --version: what they print, and that nothing else runs.

#include "app/console_scan.h"

#include "engine/database_cipher.h"
#include "platform/fake/fake_machine.h"

#include "console_run.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using vq::test::ConsoleRun;
using vq::test::RunConsole;

namespace {

using vq::test::EvilFile;

// A machine with one alert a fix would delete.
void infect(FakeMachine& machine) {
    // EvilFile lies in C:\WINDOWS\system32, and the coded database's only entry names evil.exe. A
    // scan or fix that ran would therefore touch this file, which is what the option-mixing test
    // looks for.
    machine.files().addFile(EvilFile, "evil content");
    machine.files().addFile("C:\\Program Files\\Velqora Pro\\files.dat",
                            CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                                       "[Trojan.Evil]:evil.exe\r\n_end\r\n"));
}

// The lines of `text` that start with `prefix`.
int linesStartingWith(const std::string& text, const std::string& prefix) {
    // For example, "a\nab\nb" with prefix "a" gives 2. A last line without '\n' is still checked,
    // and a trailing '\n' ends the loop with no empty line counted.
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A line shorter than the prefix fails the compare, and a match can't run past the '\n'
        // unless the prefix holds one.
        if (text.compare(start, prefix.size(), prefix) == 0) ++count;
        start = end + 1;
    }
    return count;
}

} // namespace

TEST(ConsoleHelpTest, VersionPrintsTheVersionFileAndTheProduct) {
    FakeMachine machine;
    const ConsoleRun r = RunConsole(machine, {"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "vlqscan 4.0.0 (Velqora Pro v4 - SE)\n");
    EXPECT_EQ(r.err, "");
}

TEST(ConsoleHelpTest, HelpDescribesEveryOptionOnALineOfItsOwn) {
    FakeMachine machine;
    const ConsoleRun r = RunConsole(machine, {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> options = {
        "--db FILE",         "--log",    "--snapshot",       "--json",
        "--quarantine ",     "--fix ",   "--fix-suspicious", "--restore N",
        "--quarantine-list", "--update", "--report FILE",    "--help",
        "--version"};
    // Each option must start exactly one two-space-indented line. The trailing space in
    // "--quarantine " and "--fix " keeps them from also counting "--quarantine-list" and
    // "--fix-suspicious" lines.
    for (const std::string& option : options)
        EXPECT_EQ(linesStartingWith(r.out, "  " + option), 1) << option;
    EXPECT_NE(r.out.find("\n  ALERT<TAB>name<TAB>path<TAB>kind"), std::string::npos);
    EXPECT_NE(r.out.find("\n  N alerts\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nExit codes: 0 clean"), std::string::npos);
    EXPECT_NE(r.out.find(" 1 alerts found"), std::string::npos);
    EXPECT_NE(r.out.find(" 2 error"), std::string::npos);
}

TEST(ConsoleHelpTest, HelpOrVersionBesideOtherOptionsRunsNothingElse) {
    struct Case {
        std::vector<std::string> args;
        std::string outStart;
    };
    const std::vector<Case> cases = {
        {{"--fix", "--help"}, "usage: vlqscan [--db FILE]"},
        {{"--version", "--quarantine", "--fix"}, "vlqscan 4.0.0 (Velqora Pro v4 - SE)\n"},
        {{"--update", "--help"}, "usage: vlqscan [--db FILE]"}};
    // Each case gets a fresh infected machine, so a fix left behind by one case can't hide
    // another. --version comes first in one case and --help last in the others, so the option's
    // position must not matter.
    for (const Case& c : cases) {
        FakeMachine machine;
        infect(machine);
        const ConsoleRun r = RunConsole(machine, c.args);
        EXPECT_EQ(r.code, 0) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        // rfind at position 0 succeeds only when the output begins with the expected text.
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << c.args[0];
        EXPECT_EQ(linesStartingWith(r.out, "ALERT\t"), 0) << c.args[0];
        // The infected file still being there shows that no fix or quarantine ran.
        EXPECT_TRUE(machine.files().fileExists(EvilFile)) << c.args[0];
    }
}

TEST(ConsoleHelpTest, AWrongOptionPointsAtHelp) {
    FakeMachine machine;
    const ConsoleRun r = RunConsole(machine, {"--bogus"});
    // An unknown option ends with exit code 2 and no standard output, and the message goes to the
    // error stream along with a pointer to --help and --version.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vlqscan: unknown argument --bogus\n"), std::string::npos);
    EXPECT_NE(r.err.find("vlqscan --help | --version"), std::string::npos);
}
