// The console scanner on the fake machine: its output lines, the JSON
// document, the exit codes and the progress on the error stream.

#include "app/console_scan.h"

#include "engine/database_cipher.h"
#include "platform/fake/fake_machine.h"

#include "console_run.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace vq;
using vq::test::ConsoleRun;
using vq::test::RunConsole;

namespace {

// This is the database opened when no --db is given; the first error case expects a message naming
// this path.
constexpr const char* ProgramDatabase = "C:\\Program Files\\Velqora Pro\\files.dat";

// Builds a database from the padded header line, each given line ended by CRLF, and the closing
// "_end" line, then ciphers the whole text as the scanner expects.
std::string databaseFile(std::initializer_list<std::string_view> lines) {
    std::string text = "Database of 12.03.2014           \r\n";
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return CipherText(text + "_end\r\n");
}

class ConsoleScanTest : public ::testing::Test {
  protected:
    ConsoleRun run(const std::vector<std::string>& args, bool progress = false) {
        return RunConsole(machine, args, progress);
    }
    // Places evil.exe in system32, and a BadDir folder holding one file and a subfolder with a
    // file under the Windows folder. [System32Root] and [Win32Root] set the folder that each
    // following bare name is taken from.
    void infect() {
        FakeFiles& files = machine.files();
        files.addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
        files.addFile("C:\\WINDOWS\\BadDir\\a.exe", "file a");
        files.addFile("C:\\WINDOWS\\BadDir\\sub\\b.exe", "file b");
        files.addFile(ProgramDatabase,
                      databaseFile({"[System32Root]", "[Trojan.Evil]:evil.exe", "[Win32Root]",
                                    "[Folder.Bad]:BadDir\\\\", "[Wild]:BadDir\\a<>.exe"}));
    }

    FakeMachine machine;
};

} // namespace

// The file alert comes first. Then come the folder entry's alerts: the folder, its file, the
// subfolder and the subfolder's file, followed by the total. The [Wild] entry adds no line of its
// own.
TEST_F(ConsoleScanTest, PrintsEachAlertThenTheCount) {
    infect();
    const ConsoleRun r = run({});
    // ConsoleScanAlerts is the code for a scan that finished and found something.
    EXPECT_EQ(r.code, ConsoleScanAlerts);
    EXPECT_EQ(r.out, "ALERT\tTrojan.Evil\tC:\\WINDOWS\\system32\\evil.exe\tfile\n"
                     "ALERT\tFolder.Bad\tC:\\WINDOWS\\BadDir\tfolder\n"
                     "ALERT\tFolder.Bad\tC:\\WINDOWS\\BadDir\\a.exe\tfolder-file\n"
                     "ALERT\tFolder.Bad\tC:\\WINDOWS\\BadDir\\sub\tsubfolder\n"
                     "ALERT\tFolder.Bad\tC:\\WINDOWS\\BadDir\\sub\\b.exe\tfolder-file\n"
                     "5 alerts\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ConsoleScanTest, WithoutAdministratorRightsItSaysSoOnceAndStillLists) {
    infect();
    machine.systemInfo().setElevated(false);
    const ConsoleRun r = run({});
    EXPECT_EQ(r.code, ConsoleScanAlerts);
    // The last 9 characters are the count line, so the scan still finds all five alerts without
    // elevation.
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "5 alerts\n");
    // The warning appears exactly once on stderr, not once per item that cannot be read.
    EXPECT_EQ(r.err, "vlqscan: running without administrator rights: some files, processes and "
                     "registry keys cannot be read or changed\n");
    // Listing the quarantine reads the program's own folder: nothing to say.
    EXPECT_EQ(run({"--quarantine-list"}).err, "");
}

// A database entry whose file is absent raises no alert, so the scan counts as clean.
TEST_F(ConsoleScanTest, ACleanMachineGivesExitCodeZero) {
    machine.files().addFile(ProgramDatabase, databaseFile({"[System32Root]", "[Gone]:gone.exe"}));
    const ConsoleRun r = run({});
    EXPECT_EQ(r.code, ConsoleScanClean);
    EXPECT_EQ(r.out, "0 alerts\n");
}

TEST_F(ConsoleScanTest, ErrorsGiveExitCodeTwoAndAMessage) {
    machine.files().addFile("C:\\garbage.dat", "this is no database");
    struct Case {
        std::vector<std::string> args;
        std::string errStart;
    };
    // Every case leaves stdout empty, and argument mistakes are followed by the usage text.
    const Case cases[] = {
        {{}, "vlqscan: Cannot open file C:\\Program Files\\Velqora Pro\\files.dat"},
        {{"--db", "C:\\missing.dat"}, "vlqscan: Cannot open file C:\\missing.dat"},
        // Bytes that decipher to no database at all: not a clean scan.
        {{"--db", "C:\\garbage.dat"}, "vlqscan: C:\\garbage.dat is no threat database: "},
        {{"--db"}, "vlqscan: --db needs a file\nusage: vlqscan"},
        {{"--fast"}, "vlqscan: unknown argument --fast\nusage: vlqscan"},
    };
    for (const Case& c : cases) {
        const ConsoleRun r = run(c.args);
        EXPECT_EQ(r.code, ConsoleScanError) << r.err;
        EXPECT_EQ(r.out, "") << r.err;
        // Only the start of stderr is compared, because the garbage-database message continues
        // past the colon.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    }
}

// --log adds progress lines and --snapshot lists running processes, but the ALERT lines and the
// count still close the output.
TEST_F(ConsoleScanTest, AnotherDatabaseLogAndSnapshotLines) {
    machine.files().addFile("C:\\WINDOWS\\evil.exe", "evil content");
    machine.files().addFile("C:\\db\\mine.dat", databaseFile({"[Win32Root]", "[Mine]:evil.exe"}));
    // A running process gives the snapshot a Proc line to find.
    machine.processes().add("C:\\WINDOWS\\notepad.exe");
    const ConsoleRun r = run({"--db", "C:\\db\\mine.dat", "--log", "--snapshot"});
    EXPECT_EQ(r.code, ConsoleScanAlerts);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines.front().ends_with(": Scanning, please wait...")) << lines.front();
    const auto has = [&](std::string_view text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(": Infected file (Mine) C:\\WINDOWS\\evil.exe"));
    EXPECT_TRUE(has("Proc C:\\WINDOWS\\notepad.exe["));
    // The ALERT line and the count are the last two lines, after all the log text.
    EXPECT_EQ(lines[lines.size() - 2], "ALERT\tMine\tC:\\WINDOWS\\evil.exe\tfile");
    EXPECT_EQ(lines.back(), "1 alerts");
}

TEST_F(ConsoleScanTest, JsonDocument) {
    machine.files().addFile("C:\\WINDOWS\\evil.exe", "evil content");
    // The threat name contains the single byte 0xE9, to show how names with non-ASCII bytes reach
    // the JSON.
    machine.files().addFile(ProgramDatabase,
                            databaseFile({"[Win32Root]", "[Tro\xe9jan]:evil.exe"}));
    const ConsoleRun r = run({"--json"});
    EXPECT_EQ(r.code, ConsoleScanAlerts);
    // Backslashes are escaped, the 0xE9 byte comes out as the UTF-8 pair C3 A9, and each alert
    // object carries an md5 field.
    EXPECT_EQ(r.out, "{\n"
                     "  \"alerts\": [\n"
                     "    {\"name\": \"Tro\xc3\xa9jan\", \"path\": \"C:\\\\WINDOWS\\\\evil.exe\", "
                     "\"kind\": \"file\", \"md5\": \"0c7949af37a1afb72d0cb9678fa49279\"}\n"
                     "  ],\n"
                     "  \"count\": 1\n"
                     "}\n");
}

// The database also names kernel32.dll, which the fake machine already holds. Such a file is
// reported but left in place.
TEST_F(ConsoleScanTest, AProtectedSystemFileIsMarkedAndLeftByTheFix) {
    machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    machine.files().addFile(
        ProgramDatabase,
        databaseFile({"[System32Root]", "[Trojan.K]:kernel32.dll", "[Trojan.Evil]:evil.exe"}));
    const ConsoleRun lines = run({"--fix"});
    // The refused item makes the run an error even though evil.exe was cleaned.
    EXPECT_EQ(lines.code, ConsoleScanError);
    // The protection mark is a fifth tab-separated column on the ALERT line.
    EXPECT_EQ(lines.out, "ALERT\tTrojan.K\tC:\\WINDOWS\\system32\\kernel32.dll\tfile\t"
                         "protected system file, not changed\n"
                         "ALERT\tTrojan.Evil\tC:\\WINDOWS\\system32\\evil.exe\tfile\n"
                         "2 alerts\n"
                         "1 cleaned\n");
    EXPECT_EQ(lines.err, "vlqscan: not cleaned: C:\\WINDOWS\\system32\\kernel32.dll (a "
                         "protected system object, not changed)\n");
    EXPECT_TRUE(machine.files().fileExists("C:\\WINDOWS\\system32\\kernel32.dll"));
    EXPECT_FALSE(machine.files().fileExists("C:\\WINDOWS\\system32\\evil.exe"));

    // evil.exe is gone by now, and kernel32.dll's JSON object adds protection and mark fields
    // after md5.
    const ConsoleRun json = run({"--json"});
    EXPECT_NE(json.out.find("\"path\": \"C:\\\\WINDOWS\\\\system32\\\\kernel32.dll\", "
                            "\"kind\": \"file\", \"md5\": "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(", \"protection\": \"system-file\", \"mark\": \"protected system "
                            "file, not changed\"}"),
              std::string::npos)
        << json.out;
}

// The progress flag stands for stderr being a terminal. The progress text starts with carriage
// returns so each update redraws the same line.
TEST_F(ConsoleScanTest, ProgressGoesToTheErrorStreamOnlyWhenItIsATerminal) {
    infect();
    const ConsoleRun quiet = run({}, false);
    EXPECT_EQ(quiet.err, "");
    const ConsoleRun shown = run({}, true);
    EXPECT_NE(shown.err.find("\rChecking Trojan.Evil"), std::string::npos);
    EXPECT_NE(shown.err.find("Alert: You have 4 dangerous files"), std::string::npos);
    // The standard output is the same either way.
    EXPECT_EQ(shown.out, quiet.out);
}

// The ignore list holds two entries, the BadDir folder and evil.exe itself. Every alert from
// infect() is passed over, and the process running evil.exe survives.
TEST_F(ConsoleScanTest, PassesOverWhatTheProgramFoldersFileIgnoreListCovers) {
    infect();
    const std::uint32_t pid = machine.processes().add("C:\\WINDOWS\\system32\\evil.exe");
    // The folder as the ignore-list window stores it, then a file.
    machine.files().addFile(
        "C:\\Program Files\\Velqora Pro\\FileIgnoreL.fil",
        "2\r\nFolder\r\nC:\\WINDOWS\\BadDir;\r\n\r\n\r\n0\r\n0\r\n0\r\n1\r\n"
        "File\r\nC:\\WINDOWS\\system32\\evil.exe\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n");
    const ConsoleRun r = run({"--log"});
    // The exit code is clean because every hit was on the ignore list.
    EXPECT_EQ(r.code, ConsoleScanClean) << r.out;
    EXPECT_TRUE(machine.processes().find(pid).has_value());
    // With --log, each skipped path is named along with the reason it was skipped.
    EXPECT_NE(r.out.find(": Ignored (on the ignore list): C:\\WINDOWS\\system32\\evil.exe\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(": Ignored (on the ignore list): C:\\WINDOWS\\BadDir\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("0 alerts\n")) << r.out;
}

// A randomly named program that starts from the Run key and is running counts as a heuristic hit,
// not a database match.
TEST_F(ConsoleScanTest, AHeuristicHitIsMarkedLeftByFixAndRemovedByFixSuspicious) {
    const std::string random = "C:\\Documents and Settings\\User\\Application Data\\8a7f.exe";
    machine.files().addFile(random, "random autostart");
    // The registry locations file names the Run key the autostarts come from.
    machine.files().addFile("C:\\Program Files\\Velqora Pro\\RegBase.rgk",
                            "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\n\r\n");
    ASSERT_TRUE(machine.registry().writeString(
        RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "x", random));
    const std::uint32_t pid = machine.processes().add(random);
    machine.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "evil content");
    machine.files().addFile(ProgramDatabase,
                            databaseFile({"[System32Root]", "[Trojan.Evil]:evil.exe"}));
    // The heuristic alert shows the path in lower case and a name built from the file's base name.
    // Its mark says it is left alone unless --fix-suspicious is given.
    const std::string heuristicLine =
        "ALERT\tSys32.8a7f\tc:\\documents and settings\\user\\application data\\8a7f.exe\tfile\t"
        "suspicious autostart, left unless ticked (--fix-suspicious)\n";

    // --fix cleans evil.exe but leaves the suspicious file and its process. Unlike the protected
    // file, this writes nothing to stderr.
    const ConsoleRun fix = run({"--fix"});
    EXPECT_EQ(fix.out, heuristicLine + "ALERT\tTrojan.Evil\tC:\\WINDOWS\\system32\\evil.exe\tfile\n"
                                       "2 alerts\n1 cleaned\n");
    EXPECT_EQ(fix.err, "");
    EXPECT_TRUE(machine.files().fileExists(random));
    EXPECT_TRUE(machine.processes().find(pid).has_value());
    EXPECT_FALSE(machine.files().fileExists("C:\\WINDOWS\\system32\\evil.exe"));

    const ConsoleRun json = run({"--json"});
    // The JSON object marks the hit with a heuristic field.
    EXPECT_NE(json.out.find(", \"heuristic\": true}"), std::string::npos) << json.out;

    // --fix-suspicious on its own also cleans: it removes the file and ends its process. evil.exe
    // is already gone, so one alert remains.
    const ConsoleRun all = run({"--fix-suspicious"});
    EXPECT_EQ(all.out, heuristicLine + "1 alerts\n1 cleaned\n");
    EXPECT_FALSE(machine.files().fileExists(random));
    EXPECT_FALSE(machine.processes().find(pid).has_value());
}

TEST_F(ConsoleScanTest, AFolderEntryForTheWindowsFolderDeletesNothing) {
    // An entry whose path is a lone backslash after [Win32Root] names the Windows folder itself.
    machine.files().addFile(ProgramDatabase, databaseFile({"[Win32Root]", "[X]:\\"}));
    const ConsoleRun r = run({"--fix", "--log"});
    EXPECT_EQ(r.code, ConsoleScanClean) << r.out;
    EXPECT_NE(r.out.find(": Not an infected folder (a protected folder, nothing in it is "
                         "changed): C:\\WINDOWS\\\n"),
              std::string::npos)
        << r.out;
    // Nothing is alerted or cleaned, and files inside the Windows folder stay where they are.
    EXPECT_TRUE(r.out.ends_with("0 alerts\n0 cleaned\n")) << r.out;
    EXPECT_TRUE(machine.files().fileExists("C:\\WINDOWS\\system32\\kernel32.dll"));
    EXPECT_TRUE(machine.files().fileExists("C:\\WINDOWS\\explorer.exe"));
}
