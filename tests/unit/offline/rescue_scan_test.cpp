// vlqscan --offline end to end: a Windows tree in a temporary folder with
// hives made by hivex's own tool, two profiles, planted threats, and the
// program's folder with its database; the run's output, exit code and what
// changed on the tree and in the hives.

#include "rescue/rescue_scan.h"

#include "engine/database_cipher.h"
#include "host_tool.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vq {
namespace {

namespace fs = std::filesystem;

using vq::test::readFile;

using vq::test::writeFile;

// What a shell command printed; nullopt when it failed.
std::optional<std::string> tool(const std::string& command) {
    // Runs the command through RunTool and returns its standard output only when run.ok is set.
    ToolRun run = RunTool(command);
    if (!run.ok) return std::nullopt;
    return std::move(run.out);
}

// The Run key inside a user's hive. It also serves, with its first nine characters replaced, for
// the machine's key.
const std::string RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Only alice is in the profile list, spelt with USERS in capitals, and the scan prints that
// spelling for her. bob has no entry here, yet he is scanned under his folder's spelling. Sound is
// the machine's Run value that the report must show.
const char* const SoftwareReg = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion]
"SystemRoot"="C:\\Windows"
"CurrentVersion"="6.1"
"CurrentBuildNumber"="7601"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\S-1-5-21-7-1001]
"ProfileImagePath"="%SystemDrive%\\USERS\\alice"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion]
"ProgramFilesDir"="C:\\Program Files"
"CommonFilesDir"="C:\\Program Files\\Common Files"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run]
"Sound"="C:\\Program Files\\Sound\\sound.exe"
)";

// Select's Current of 1 points CurrentControlSet at ControlSet001, which holds the architecture
// and the Spooler service the report lists.
const char* const SystemReg = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\Select]
"Current"=dword:00000001

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet001\Control\Session Manager\Environment]
"PROCESSOR_ARCHITECTURE"="x86"

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet001\Services\Spooler]
"Type"=dword:00000010
"Start"=dword:00000002
"ImagePath"="C:\\Windows\\system32\\spoolsv.exe"
)";

// A user's hive: shell folders of the Vista layout and one Run value.
std::string userReg(const std::string& user, const std::string& runData) {
    // The profile is written with escaped backslashes because .reg strings escape each one.
    // runData must arrive escaped the same way, as the callers' four-backslash literals do.
    const std::string profile = "C:\\\\Users\\\\" + user;
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User "
           "Shell Folders]\n"
           "\"AppData\"=\"" +
           profile + "\\\\AppData\\\\Roaming\"\n\n[HKEY_CURRENT_USER\\Environment]\n\"TEMP\"=\"" +
           profile + "\\\\AppData\\\\Local\\\\Temp\"\n\n[HKEY_CURRENT_USER\\" + RunKey +
           "]\n\"Updater\"=\"" + runData + "\"\n";
}

// Builds the program's database text: a header line, the given lines and an _end line, each ended
// by CRLF. All of it is then enciphered with CipherText.
std::string databaseFile(std::initializer_list<std::string_view> lines) {
    std::string text = "Database of 12.03.2014           \r\n";
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return CipherText(text + "_end\r\n");
}

struct RunResult {
    // Stays -1 until RunRescueScan returns.
    int code = -1;
    std::string out;
    std::string err;
};

class RescueScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fails setup when either hivex tool is not on the path, since the hives are built and
        // read with them.
        ASSERT_TRUE(tool("command -v hivexregedit && command -v hivexget"))
            << "hivex's tools are missing: install libhivex-bin and libwin-hivex-perl "
               "(scripts/setup.sh)";
        std::string pattern = (fs::temp_directory_path() / "vq-rescue-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern holds the new folder's name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // root_ is the installation passed to --offline; program_ holds the database the scan
        // reads; state_ receives what the scan writes.
        root_ = base_ / "mnt";
        program_ = base_ / "program";
        state_ = base_ / "state";
        // A case-sensitive tree spelt as Windows would not: names are found without case.
        writeFile(root_ / "Windows/explorer.exe", "MZ explorer");
        writeFile(root_ / "Windows/vqbad.exe", "MZ bad");
        writeFile(root_ / "Users/bob/AppData/Roaming/Evil/evil.exe", "MZ evil");
        writeFile(root_ / "Users/alice/AppData/Roaming/notes.txt", "notes");
        writeFile(root_ / "Program Files/Sound/sound.exe", "MZ sound");
        writeFile(root_ / "Program Files/Updater/updater.exe", "MZ updater");
        // Each hive starts as a copy of a minimal fixture hive and is filled by merging the .reg
        // text below its prefix.
        hive("Windows/System32/config/SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE", SoftwareReg);
        hive("Windows/System32/config/SYSTEM", "HKEY_LOCAL_MACHINE\\SYSTEM", SystemReg);
        hive("Users/bob/NTUSER.DAT", "HKEY_CURRENT_USER",
             userReg("bob", "C:\\\\Program Files\\\\Updater\\\\updater.exe /q"));
        hive("Users/alice/NTUSER.DAT", "HKEY_CURRENT_USER",
             userReg("alice", "C:\\\\Windows\\\\explorer.exe"));
        // Win32Root names vqbad.exe relative to the Windows folder, giving C:\Windows\vqbad.exe.
        // The AppdataFolder entry resolves per profile, so only bob, whose Roaming folder holds
        // Evil\evil.exe, gets Trojan.Evil. The absolute updater.exe entry is reported for both
        // profiles.
        writeFile(program_ / "files.dat",
                  databaseFile({"[Win32Root]", "[Trojan.Bad]:vqbad.exe", "[Start]",
                                "[Trojan.Evil]:%%AppdataFolder%%\\Evil\\evil.exe",
                                "[Trojan.Upd]:C:\\Program Files\\Updater\\updater.exe"}));
        writeFile(program_ / "RegBase.rgk", "2\r\n1\r\n" + std::string(RunKey) +
                                                "\r\nCurrent user Run\r\n2\r\nSOFTWARE\\" +
                                                RunKey.substr(9) + "\r\nLocal machine Run\r\n");
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(base_, ignored);
    }

    // hivexregedit makes a key only below one it has seen: each key's
    // parents below `prefix` are named before it.
    static std::string withParents(const std::string& reg, const std::string& prefix) {
        std::istringstream in(reg);
        std::string out, line;
        std::set<std::string> seen;
        while (std::getline(in, line)) {
            // Only bracketed lines longer than the prefix plus a separator and one character are
            // taken as keys below the prefix; every other line is copied unchanged.
            if (line.size() > prefix.size() + 2 && line.front() == '[' && line.back() == ']') {
                const std::string key = line.substr(1, line.size() - 2);
                // The search starts past the backslash that ends the prefix, so each backslash
                // found closes one parent below it.
                for (std::size_t at = key.find('\\', prefix.size() + 1); at != std::string::npos;
                     at = key.find('\\', at + 1)) {
                    const std::string parent = key.substr(0, at);
                    if (seen.insert(parent).second) out += "[" + parent + "]\n\n";
                }
                // The key itself counts as seen, so a later child does not repeat it as a parent.
                seen.insert(key);
            }
            out += line + "\n";
        }
        return out;
    }

    void hive(const std::string& relative, const std::string& prefix, const std::string& reg) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        fs::copy_file(fs::path(VQ_SOURCE_DIR) / "tests/fixtures/hives/minimal", path);
        // Gives the owner read and write access to the copy so that the merge can change it.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        writeFile(base_ / "in.reg", withParents(reg, prefix));
        // Merges the .reg file into the hive, mapping keys below prefix to the hive's root.
        ASSERT_TRUE(tool("hivexregedit --merge '" + path.string() + "' --prefix '" + prefix +
                         "' '" + (base_ / "in.reg").string() + "'"))
            << "hivexregedit could not build " << relative;
    }

    RunResult run(std::vector<std::string> args, bool withState = true) {
        std::vector<std::string> all = {"--offline", root_.string()};
        // Passing withState false leaves --state out entirely.
        if (withState) all.insert(all.end(), {"--state", state_.string()});
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        RunResult r;
        // Output and errors go to string streams so that each test can compare them exactly.
        r.code = RunRescueScan(all, program_.string(), out, err, false);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // hivexget prints the value followed by a newline. When the value is absent it fails, giving
    // nullopt.
    std::optional<std::string> userRunValue(const std::string& user) {
        return tool("hivexget '" + (root_ / "Users" / user / "NTUSER.DAT").string() + "' '" +
                    RunKey + "' Updater");
    }

    fs::path base_, root_, program_, state_;
};

TEST_F(RescueScanTest, OneProfileGivesTheWindowsScannersLines) {
    // The user name matches without case, so BOB selects bob. Exit code 1 goes with the reported
    // alerts.
    const RunResult r = run({"--user", "BOB"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "ALERT\tTrojan.Bad\tC:\\Windows\\vqbad.exe\tfile\n"
                     "ALERT\tTrojan.Evil\tC:\\Users\\bob\\AppData\\Roaming\\Evil\\evil.exe\tfile\n"
                     "ALERT\tTrojan.Upd\tC:\\Program Files\\Updater\\updater.exe\tfile\n"
                     "3 alerts\n");
    // Checks of running processes have nothing to look at offline, and the run says so on the
    // error stream.
    EXPECT_NE(r.err.find("the checks of running programs find nothing"), std::string::npos);
    // The program's data went to the state folder; the tree got nothing.
    EXPECT_EQ(readFile(state_ / "files.dat"), readFile(program_ / "files.dat"));
    EXPECT_FALSE(fs::exists(root_ / "files.dat"));
    EXPECT_EQ(readFile(root_ / "Users/bob/AppData/Roaming/Evil/evil.exe"), "MZ evil");
}

// Each profile is named as the installation's profile list spells it.
TEST_F(RescueScanTest, EveryProfileIsScannedAndNamed) {
    // Without --user every profile is scanned, alice before bob. Her tree has no Evil folder, so
    // she gets two alerts and bob gets three.
    const RunResult text = run({});
    EXPECT_EQ(text.code, 1) << text.err;
    EXPECT_EQ(text.out,
              "PROFILE\talice\tC:\\USERS\\alice\n"
              "ALERT\tTrojan.Bad\tC:\\Windows\\vqbad.exe\tfile\n"
              "ALERT\tTrojan.Upd\tC:\\Program Files\\Updater\\updater.exe\tfile\n"
              "2 alerts\n"
              "PROFILE\tbob\tC:\\Users\\bob\n"
              "ALERT\tTrojan.Bad\tC:\\Windows\\vqbad.exe\tfile\n"
              "ALERT\tTrojan.Evil\tC:\\Users\\bob\\AppData\\Roaming\\Evil\\evil.exe\tfile\n"
              "ALERT\tTrojan.Upd\tC:\\Program Files\\Updater\\updater.exe\tfile\n"
              "3 alerts\n");
    const RunResult json = run({"--json"});
    EXPECT_EQ(json.code, 1);
    // The JSON must start with alice's profile object and end by closing bob's scan, then the
    // profiles list, then the outer object.
    EXPECT_EQ(json.out.rfind("{\"profiles\": [\n{\"name\": \"alice\", \"folder\": "
                             "\"C:\\\\USERS\\\\alice\", \"scan\": {",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("{\"name\": \"bob\", \"folder\": \"C:\\\\Users\\\\bob\", \"scan\": {"),
              std::string::npos);
    EXPECT_EQ(json.out.substr(json.out.size() - 5), "}\n]}\n");
}

TEST_F(RescueScanTest, QuarantineAndFixChangeTheTreeAndTheHiveWithBackups) {
    const std::string before = readFile(root_ / "Users/bob/NTUSER.DAT");
    ASSERT_EQ(userRunValue("bob"), "C:\\Program Files\\Updater\\updater.exe /q\n");
    // With --fix, the three files leave the tree for the quarantine and bob's Updater value is
    // removed.
    const RunResult r = run({"--user", "bob", "--quarantine", "--fix"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("3 added to the quarantine\n3 cleaned\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(root_ / "Users/bob/AppData/Roaming/Evil/evil.exe"));
    EXPECT_FALSE(fs::exists(root_ / "Program Files/Updater/updater.exe"));
    EXPECT_FALSE(fs::exists(root_ / "Windows/vqbad.exe"));
    EXPECT_TRUE(fs::exists(root_ / "Windows/explorer.exe"));
    // The value is gone from the hive, which hivex still reads; the old hive is kept.
    EXPECT_EQ(userRunValue("bob"), std::nullopt) << r.out << r.err;
    ASSERT_TRUE(
        tool("hivexget '" + (root_ / "Users/bob/NTUSER.DAT").string() + "' '" + RunKey + "'"));
    // Expects exactly one backup, a byte-for-byte copy of the hive as it was before the fix.
    std::size_t backups = 0;
    for (const auto& e : fs::directory_iterator(state_ / "hive-backups")) {
        ++backups;
        EXPECT_EQ(readFile(e.path()), before) << e.path();
    }
    EXPECT_EQ(backups, 1u);
    // Alice's hive was not touched.
    EXPECT_EQ(userRunValue("alice"), "C:\\Windows\\explorer.exe\n");

    // The quarantine lives in the state folder and brings the file back.
    const RunResult list = run({"--user", "bob", "--quarantine-list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("C:\\Users\\bob\\AppData\\Roaming\\Evil\\evil.exe"), std::string::npos)
        << list.out;
    // The entry id is the first tab-separated field of the list's first line.
    const std::string entry = list.out.substr(0, list.out.find('\t'));
    const RunResult restored = run({"--user", "bob", "--restore", entry});
    EXPECT_EQ(restored.code, 0) << restored.err;
    // Which file comes back depends on the list's first line, so either restored file passes.
    const bool backInPlace =
        readFile(root_ / "Windows/vqbad.exe") == "MZ bad" ||
        readFile(root_ / "Users/bob/AppData/Roaming/Evil/evil.exe") == "MZ evil";
    EXPECT_TRUE(backInPlace) << restored.out;
}

TEST_F(RescueScanTest, ReportLogAndSnapshotReadTheHives) {
    const fs::path report = base_ / "out" / "report.txt";
    fs::create_directories(report.parent_path());
    // --report with one profile writes the report file and exits 0.
    const RunResult r = run({"--user", "bob", "--report", report.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("report written to ", 0), 0u) << r.out;
    const std::string text = readFile(report);
    // The profile's Run value and the machine's, as the hives hold them.
    EXPECT_NE(text.find("C:\\Program Files\\Updater\\updater.exe /q"), std::string::npos);
    EXPECT_NE(text.find("C:\\Program Files\\Sound\\sound.exe"), std::string::npos);
    EXPECT_NE(text.find("Spooler"), std::string::npos);

    // --log with --snapshot prints paths in lowercase, as the expected updater path shows.
    const RunResult logged = run({"--user", "bob", "--log", "--snapshot"});
    EXPECT_EQ(logged.code, 1) << logged.err;
    EXPECT_NE(logged.out.find("c:\\program files\\updater\\updater.exe"), std::string::npos)
        << logged.out;
}

TEST_F(RescueScanTest, AScanWithoutFixChangesNothing) {
    const std::string hiveBefore = readFile(root_ / "Users/bob/NTUSER.DAT");
    // --quarantine without --fix leaves files and hive untouched and creates no hive-backups
    // folder.
    const RunResult r = run({"--user", "bob", "--quarantine"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(readFile(root_ / "Users/bob/NTUSER.DAT"), hiveBefore);
    EXPECT_TRUE(fs::exists(root_ / "Users/bob/AppData/Roaming/Evil/evil.exe"));
    EXPECT_FALSE(fs::exists(state_ / "hive-backups"));
}

TEST_F(RescueScanTest, ADamagedHiveIsLeftOutAndSaidSo) {
    // 4096 bytes of x replace the SOFTWARE hive. The error stream names that hive, and the scan
    // still reports Trojan.Evil under bob's profile.
    writeFile(root_ / "Windows/System32/config/SOFTWARE", std::string(4096, 'x'));
    const RunResult r = run({"--user", "bob"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("SOFTWARE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the scan goes on without it"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Trojan.Evil"), std::string::npos) << r.out;
}

TEST_F(RescueScanTest, WrongUseIsRefusedWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        bool withRoot;
        std::string message;
    };
    // Each case must exit 2 and print its message. When withRoot is false, both --offline and
    // --state are left out.
    const Case cases[] = {
        {{}, false, "--offline ROOT is needed"},
        {{"--update"}, true, "--update is not offered"},
        {{"--user", "carol"}, true, "no profile carol"},
        {{"--report", "/tmp/r.txt"}, true, "--report writes one profile"},
        {{"--offline"}, false, "--offline needs a value"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        std::vector<std::string> args;
        if (c.withRoot) args = {"--offline", root_.string(), "--state", state_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(RunRescueScan(args, program_.string(), out, err, false), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    // A root that does not exist is refused.
    EXPECT_EQ(
        RunRescueScan({"--offline", (base_ / "none").string()}, program_.string(), out, err, false),
        2);
    // Without a Windows folder the root is not an installation and is refused.
    fs::remove_all(root_ / "Windows");
    EXPECT_EQ(run({}).code, 2);
}

} // namespace
} // namespace vq
