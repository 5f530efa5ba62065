// vlqscan --report on the fake machine: the file with every section, the
// message and exit code of a file that fails while it is written, and the
// options --report refuses beside it.

#include "app/console_scan.h"

#include "engine/database_cipher.h"
#include "platform/fake/fake_machine.h"

#include "console_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace vq;
using vq::test::ConsoleRun;
using vq::test::RunConsole;

namespace {

// This path lies in the folder that SetUp creates; the missing-folder case uses a different path.
constexpr const char* ReportPath = "C:\\Reports\\Information.txt";

class ConsoleReport : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
        // [System32Root] makes the bare name evil.exe point into system32, which is where SetUp
        // placed the file.
        machine.files().addFile("C:\\Program Files\\Velqora Pro\\files.dat",
                                CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                                           "[Trojan.Evil]:evil.exe\r\n_end\r\n"));
        // Without this folder the report file could not be created at ReportPath.
        machine.files().addDirectory("C:\\Reports");
    }
    ConsoleRun run(const std::vector<std::string>& args) { return RunConsole(machine, args); }
    // Reads the report, splits it on LF and strips each line's CR. A line that lacks the CR gets
    // "<no CR>" appended, so exact comparisons catch a missing CRLF. A missing file gives an empty
    // list.
    std::vector<std::string> lines() {
        std::vector<std::string> all;
        const std::optional<std::string> text = machine.files().contents(ReportPath);
        if (!text) return all;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);)
            all.push_back(line.empty() || line.back() != '\r' ? line + "<no CR>"
                                                              : line.substr(0, line.size() - 1));
        return all;
    }
    // Where a line is, or -1.
    long at(const std::vector<std::string>& all, const std::string& line) {
        const auto found = std::find(all.begin(), all.end(), line);
        return found == all.end() ? -1 : static_cast<long>(found - all.begin());
    }

    FakeMachine machine;
};

} // namespace

// Checks the first and last lines, then checks that each heading is present and comes after the
// one before it.
TEST_F(ConsoleReport, WritesEverySectionInOrder) {
    const ConsoleRun result = run({"--report", ReportPath});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, std::string("report written to ") + ReportPath + "\n");
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> all = lines();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(),
              "Velqora Pro v7 - SE (Build date: 20.10.2011) full information log file.");
    EXPECT_EQ(all.back(), "Finished...");
    const long found[] = {
        at(all, "Infected with Trojan.Evil - File C:\\WINDOWS\\system32\\evil.exe"),
        at(all, "Running processes: (4)"),
        at(all, "Detail report: (7)"),
        at(all, "Startup folder: (0)"),
        at(all, "Win.ini Startup: (0)"),
        at(all, "Keyboard drivers: (0)"),
        at(all, "Services: (6)"),
    };
    // Each index must be found and must be strictly greater than the previous one, so order is
    // checked as well as presence.
    for (std::size_t i = 0; i < std::size(found); ++i) {
        EXPECT_GE(found[i], 0) << i;
        if (i > 0) {
            EXPECT_GT(found[i], found[i - 1]) << i;
        }
    }
}

TEST_F(ConsoleReport, AFileThatFailsKeepsWhatWasWrittenAndGivesExitCodeTwo) {
    // The write fails once, after 111 bytes. That is exactly the first two lines with their CRLF
    // endings (73 plus 38). DiskFull shows up as error 112 in the message.
    machine.files().failOn(FileOp::Write, ReportPath,
                           {.error = WinError::DiskFull, .once = true, .afterBytes = 111});
    const ConsoleRun result = run({"--report", ReportPath});
    EXPECT_EQ(result.code, 2);
    // No "report written" line is printed when the write fails.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("vlqscan: cannot write the report ") + ReportPath +
                              " (error 112); what was written before the error stays in the "
                              "file\n");
    // Both kept lines end in CR, so the bytes written before the failure are whole lines.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "Velqora Pro v7 - SE (Build date: 20.10.2011) full information log file.",
                  "Generated at: 15.06.2010 on 12:00:00"}));

    // A folder that is not there: no file at all.
    const ConsoleRun missing = run({"--report", "C:\\Nowhere\\Information.txt"});
    // The report's folder does not exist, and the message carries error 3.
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot write the report C:\\Nowhere\\Information.txt (error 3)"),
              std::string::npos)
        << missing.err;
}

TEST_F(ConsoleReport, RunsAloneButForTheDatabase) {
    // Each of these options is refused beside --report. --db is the one option allowed, and it is
    // checked at the end.
    for (const char* other : {"--fix", "--json", "--log", "--quarantine-list"}) {
        const ConsoleRun result = run({"--report", ReportPath, other});
        EXPECT_EQ(result.code, 2) << other;
        EXPECT_NE(result.err.find("--report runs alone"), std::string::npos) << other;
    }
    EXPECT_NE(run({"--report"}).err.find("--report needs a file"), std::string::npos);
    // None of the refused runs created the report file.
    EXPECT_FALSE(machine.files().fileExists(ReportPath));
    const ConsoleRun withDb =
        run({"--db", "C:\\Program Files\\Velqora Pro\\files.dat", "--report", ReportPath});
    // --db may come before --report, and that run succeeds.
    EXPECT_EQ(withDb.code, 0) << withDb.err;
}
