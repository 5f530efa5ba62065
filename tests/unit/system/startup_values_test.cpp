// The Startup files page's values: read through the registry locations file,
// written to the full report log, and deleted.

#include "system/startup_values.h"

#include "engine/registry_backup.h"
#include "platform/fake/fake_machine.h"
#include "reg_file_text.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Registry locations file read by readStartupValues; only the contents each test gives it matter.
const std::string LocationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";
using vq::test::RunKey;

class StartupValuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Layout as these tests use it: a key count, then for each key a root code (1 gives HKCU,
        // 2 gives HKLM), the key path and a third line, which is empty in the other cases.
        machine.files().addFile(LocationsPath,
                                "2\r\n1\r\n" + RunKey + "\r\nuser\r\n2\r\n" +
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"
                                    "\r\nmachine\r\n");
    }
    FakeMachine machine;
    // Every deletion writes its value into this .reg backup before the value is removed.
    RegistryBackup backup{machine.files(), machine.clock(),
                          std::string(FakeMachine::ProgramFolder) + "\\"};
};

} // namespace

TEST_F(StartupValuesTest, ReadsEveryStringValueAndWritesTheReportLines) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Tray", "C:\\T\\tray.exe"));
    // A DWORD value, passed over: only string values are read and reported.
    ASSERT_TRUE(reg.writeDWord(RootKey::CurrentUser, RunKey, "Number", 3));
    ASSERT_TRUE(reg.writeString(RootKey::LocalMachine,
                                "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Tray",
                                "C:\\T\\tray.exe"));
    std::vector<std::string> report;
    const std::vector<StartupF> values =
        readStartupValues(reg, machine.files(), LocationsPath,
                          [&](const std::string& line) { report.push_back(line); });
    const std::vector<StartupF> expected = {
        {RootKey::CurrentUser, RunKey, "Tray", "C:\\T\\tray.exe"},
        {RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Tray",
         "C:\\T\\tray.exe"},
    };
    EXPECT_EQ(values, expected);
    // One heading, then per value its full path (hive name, key, value name) and its data in
    // brackets.
    EXPECT_EQ(report,
              (std::vector<std::string>{
                  "Startup files:", "HKEY_CURRENT_USER\\" + RunKey + "\\Tray", "[C:\\T\\tray.exe]",
                  "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Tray",
                  "[C:\\T\\tray.exe]"}));
}

TEST_F(StartupValuesTest, TheHeadingComesOnlyWithACount) {
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // Each case gives the file text or no file, and the value count and report lines expected from
    // it.
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file
        std::size_t values;
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"count no number", "x\r\n1\r\n" + RunKey + "\r\n\r\n", 0, {}},
        {"empty file", "", 0, {}},
        {"no file", std::nullopt, 0, {}},
        {"count 0", "0\r\n1\r\n" + RunKey + "\r\n\r\n", 0, {"Startup files:"}},
        // The values read before a root code that is no number stay.
        {"bad second root code",
         "2\r\n1\r\n" + RunKey + "\r\n\r\nx\r\n" + RunKey + "\r\n\r\n",
         1,
         {"Startup files:",
          "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tray",
          "[tray.exe]"}},
    };
    for (const Case& c : cases) {
        // Removed and added again, so each case starts from its own file or from none.
        machine.files().remove(LocationsPath);
        if (c.file) machine.files().addFile(LocationsPath, *c.file);
        std::vector<std::string> report;
        const std::vector<StartupF> values =
            readStartupValues(machine.registry(), machine.files(), LocationsPath,
                              [&](const std::string& line) { report.push_back(line); });
        EXPECT_EQ(report, c.report) << c.name;
        EXPECT_EQ(values.size(), c.values) << c.name;
    }
}

TEST_F(StartupValuesTest, DeletionTellsWhatHappened) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    const StartupF tray{RootKey::CurrentUser, RunKey, "Tray", "tray.exe"};
    // The value is first written to the backup, then deleted.
    EXPECT_EQ(deleteStartupValue(reg, tray, backup), StartupValueDeletion::Deleted);
    EXPECT_FALSE(reg.readValue(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_EQ(
        machine.files().contents(backup.path()),
        RegFileText("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                    "\"Tray\"=\"tray.exe\"\r\n\r\n"));
    // A second deletion finds nothing and reports NotThere.
    EXPECT_EQ(deleteStartupValue(reg, tray, backup), StartupValueDeletion::NotThere);

    // A key that went meanwhile is made again, empty.
    const StartupF gone{RootKey::CurrentUser, "Software\\Gone", "X", "x.exe"};
    // NotThere, and the missing key is created, with no values in it.
    EXPECT_EQ(deleteStartupValue(reg, gone, backup), StartupValueDeletion::NotThere);
    EXPECT_TRUE(reg.keyExists(RootKey::CurrentUser, "Software\\Gone"));
    const Result<std::vector<std::string>> names =
        reg.valueNames(RootKey::CurrentUser, "Software\\Gone");
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());

    // Nor can a key be made where writing is refused.
    ASSERT_TRUE(reg.createKey(RootKey::CurrentUser, "Software\\Policies"));
    // Policies refuses writing, so its Run subkey can neither be created nor opened.
    machine.registry().denyWrite(RootKey::CurrentUser, "Software\\Policies");
    EXPECT_EQ(deleteStartupValue(
                  reg, {RootKey::CurrentUser, "Software\\Policies\\Run", "X", "x.exe"}, backup),
              StartupValueDeletion::KeyCannotOpen);
    EXPECT_FALSE(reg.keyExists(RootKey::CurrentUser, "Software\\Policies\\Run"));

    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Locked", "l.exe"));
    // This key exists and holds the value but refuses writing: KeyCannotOpen, and the value is
    // left in place.
    machine.registry().denyWrite(RootKey::CurrentUser, RunKey);
    EXPECT_EQ(deleteStartupValue(reg, {RootKey::CurrentUser, RunKey, "Locked", "l.exe"}, backup),
              StartupValueDeletion::KeyCannotOpen);
    EXPECT_TRUE(reg.readValue(RootKey::CurrentUser, RunKey, "Locked"));
}

TEST_F(StartupValuesTest, AValueThatCannotBeKeptIsNotDeleted) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // The backup file cannot be written.
    machine.files().failOn(FileOp::Open,
                           std::string(FakeMachine::ProgramFolder) +
                               "\\Backups\\Registry 2010-06-15 12-00-00.reg",
                           {.once = false});
    // The backup must be written before the value goes, so a failed backup gives DeleteFailed and
    // the value stays.
    EXPECT_EQ(deleteStartupValue(reg, {RootKey::CurrentUser, RunKey, "Tray", "tray.exe"}, backup),
              StartupValueDeletion::DeleteFailed);
    EXPECT_EQ(reg.readString(RootKey::CurrentUser, RunKey, "Tray"), "tray.exe");
}
