// The full report log's system sections from the providers' records: the
// services as the sorted list shows them, a driver without its file, the
// sections left out by the choices, and the report file kept line by line.

#include "settings/full_report_log.h"
#include "system/report_section_rows.h"

#include "platform/fake/fake_machine.h"
#include "settings/report_file.h"
#include "shared/message_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// Fills a fresh message table and collects every line the section writer emits, in order. The
// messages supply texts such as "Can not open service!".
std::vector<std::string> written(const SystemSectionRows& rows, const ReportSections& sections,
                                 Files& files) {
    MessageTable messages;
    InitMessageTable(messages);
    std::vector<std::string> lines;
    WriteSystemSections(rows, sections, messages, files,
                        [&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

// Uses the same text for the display name and the key name, with the given path and state. A state
// of nullopt stands for one that could not be read.
ServiceRecord service(const char* name, const char* path, std::optional<ServiceState> state) {
    ServiceRecord record;
    record.displayName = name;
    record.keyName = name;
    record.binaryPath = path;
    record.state = state;
    return record;
}

} // namespace

// Services come out sorted by display name: Alerter, Broken, then Spooler. A missing state prints
// as [Unknown]. A record that could not be opened prints empty brackets and the message as its
// path.
TEST(SystemSections, RowsOfEveryListInTheirSectionsAndOrder) {
    FakeMachine machine;
    // The kbdhook file exists, so its path is printed as given. The spy entry has no file, so "
    // (No file)" is appended to its path.
    machine.files().addFile("C:\\WINDOWS\\system32\\drivers\\kbdhook.sys", "a driver file");
    ServiceRecord unreadable;
    unreadable.displayName = "Broken";
    unreadable.error = ServiceReadError::CannotOpen;
    // The two Win.ini lists each get their own "Win.ini Startup" section, holding one and two
    // entries.
    const SystemSectionRows rows = SystemSectionRowsFrom(
        {"Proc C:\\a.exe[d41d8cd98f00b204e9800998ecf8427e][0]"},
        {{"Tray.lnk", "C:\\Tools\\tray.exe", "CU", "C:\\Startup\\Tray.lnk"}},
        {{"run=c:\\tools\\tray.exe", true}}, {{";load=x.drv", false}, {"device=y.386", true}},
        {{"kbdhook", "C:\\WINDOWS\\system32\\drivers\\kbdhook.sys"}, {"spy", "File not found"}},
        ServiceListing::Listed,
        {service("Spooler", "C:\\WINDOWS\\system32\\spoolsv.exe", ServiceState::Running),
         service("Alerter", "C:\\WINDOWS\\system32\\svchost.exe -k LocalService", std::nullopt),
         unreadable},
        "Can not get Service List!");

    const std::vector<std::string> expected = {
        "",
        "Detail report: (1)",
        "Proc C:\\a.exe[d41d8cd98f00b204e9800998ecf8427e][0]",
        "",
        "Startup folder: (1)",
        "Startup name: Tray.lnk",
        "Command: C:\\Tools\\tray.exe",
        "",
        "Win.ini Startup: (1)",
        "Path: run=c:\\tools\\tray.exe",
        "",
        "Win.ini Startup: (2)",
        "Path: ;load=x.drv",
        "Path: device=y.386",
        "",
        "Keyboard drivers: (2)",
        "Name: kbdhook",
        "Path: C:\\WINDOWS\\system32\\drivers\\kbdhook.sys",
        "Name: spy",
        "Path: File not found (No file)",
        "",
        "Services: (3)",
        "Service Name: Alerter [Unknown], ",
        "Path: C:\\WINDOWS\\system32\\svchost.exe -k LocalService",
        "Service Name: Broken [], ",
        "Path: Can not open service!",
        "Service Name: Spooler [Running], ",
        "Path: C:\\WINDOWS\\system32\\spoolsv.exe",
    };
    // Default ReportSections write every section.
    EXPECT_EQ(written(rows, ReportSections{}, machine.files()), expected);

    // Without startup files and services only the snapshot and the drivers.
    const std::vector<std::string> shortList = {
        "",
        "Detail report: (1)",
        "Proc C:\\a.exe[d41d8cd98f00b204e9800998ecf8427e][0]",
        "",
        "Keyboard drivers: (2)",
        "Name: kbdhook",
        "Path: C:\\WINDOWS\\system32\\drivers\\kbdhook.sys",
        "Name: spy",
        "Path: File not found (No file)",
    };
    // Turning off startup files and services drops the startup folder, both Win.ini sections and
    // the services. The snapshot and the drivers remain.
    EXPECT_EQ(written(rows,
                      {.infectedFiles = true,
                       .activeProcesses = true,
                       .startupFiles = false,
                       .activeServices = false},
                      machine.files()),
              shortList);
}

// Every empty list still writes its header with a count of 0. A failed service listing is not
// empty: it gives one row with an empty name and the given text as its path.
TEST(SystemSections, EmptyListsGiveTheirHeadersWithZero) {
    FakeMachine machine;
    const SystemSectionRows rows =
        SystemSectionRowsFrom({}, {}, {}, {}, {}, ServiceListing::ListFailed, {}, "No list");
    EXPECT_EQ(written(rows, ReportSections{}, machine.files()),
              (std::vector<std::string>{"", "Detail report: (0)", "", "Startup folder: (0)", "",
                                        "Win.ini Startup: (0)", "", "Win.ini Startup: (0)", "",
                                        "Keyboard drivers: (0)", "", "Services: (1)",
                                        "Service Name:  [], ", "Path: No list"}));
}

// ReportFile writes each line with CRLF straight to the file. After the first write failure it
// refuses every later line and keeps that first error for close() to return.
TEST(ReportFile, EachLineReachesTheFileAtOnceAndTheFirstFailureStays) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    const std::string path = "C:\\report.txt";
    // create() must truncate the file: after one line it holds exactly "one\r\n".
    files.addFile(path, "an older, longer report that must go");
    ReportFile file(files);
    ASSERT_TRUE(file.create(path));
    EXPECT_TRUE(file.writeLine("one"));
    // Readable while the build still writes.
    EXPECT_EQ(files.contents(path), "one\r\n");
    // The fault lets the file reach 7 bytes. That is the 5 bytes of "one\r\n" plus "tw", so "two"
    // is only partly written.
    files.failOn(FileOp::Write, path, {.error = WinError::DiskFull, .once = true, .afterBytes = 7});
    EXPECT_FALSE(file.writeLine("two"));
    EXPECT_FALSE(file.writeLine("three")); // the fault was once; the file stays failed
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(file.error(), WinError::DiskFull);
    // Only "one" counts as written, because the partial "two" failed.
    EXPECT_EQ(file.linesWritten(), 1u);
    const Status closed = file.close();
    EXPECT_EQ(closed.error(), WinError::DiskFull);
    EXPECT_EQ(files.contents(path), "one\r\ntw");
    // Closed: the file can be written by others again.
    EXPECT_TRUE(files.writeFile(path, "x"));

    // When the open fails, create() returns its error. Writes are then refused, and the existing
    // contents "x" are left untouched.
    files.failOn(FileOp::Open, path, {.error = WinError::AccessDenied});
    ReportFile refused(files);
    EXPECT_EQ(refused.create(path).error(), WinError::AccessDenied);
    EXPECT_FALSE(refused.writeLine("nothing"));
    EXPECT_EQ(files.contents(path), "x");
}
