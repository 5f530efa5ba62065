// Startup programs on the in-memory machine: the eight keys in order, the
// moves between live and "_Bak" keys, removal, the Startup folders, and the
// rows of both lists.

#include "system/startup_programs.h"
#include "tools/startup_rows.h"

#include "engine/registry_backup.h"
#include "platform/fake/fake_machine.h"
#include "reg_file_text.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

using vq::test::RunKey;
// The "_Bak" twin of the shared RunKey, where a switched-off Run value waits; the RunServices pair
// below follows the same naming.
const std::string RunBakKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak";
const std::string RunServicesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
const std::string RunServicesBakKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak";
// The loader finds the two Startup folders through this key's "Startup" value under HKCU and its
// "Common Startup" value under HKLM; without them no folder is scanned.
const std::string ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// These paths matter only once they are written into Shell Folders; the fake files are placed
// under them.
const std::string UserStartup = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";
const std::string CommonStartup =
    "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Startup";

class StartupProgramsTest : public ::testing::Test {
  protected:
    Registry& reg() { return machine.registry(); }
    // Flattens each entry to "label:name=command live|bak", so a whole load can be checked with
    // one comparison.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const StartupEntry& e : startup.entries())
            out.push_back(e.label + ":" + e.name + "=" + e.command + (e.live ? " live" : " bak"));
        return out;
    }
    Result<RegValue> value(RootKey root, const std::string& key, const std::string& name) {
        return reg().readValue(root, key, name);
    }
    // "type:data" of a value, "" when it is missing.
    std::string typed(RootKey root, const std::string& key, const std::string& name) {
        const auto v = value(root, key, name);
        // The type is printed as its integer, so a value written as ExpandString reads back as
        // "2:<data>" in the move test below.
        return v ? std::to_string(static_cast<int>(v->type)) + ":" + v->data : "";
    }
    // Icon lookup that gives -1, no icon, for every path.
    static int noIcon(const std::string&) { return -1; }

    FakeMachine machine;
    // Declared after machine so that it is built after the machine it reads and changes.
    StartupPrograms startup{machine};
};

} // namespace

TEST_F(StartupProgramsTest, ListsTheEightKeysInOrderWithTheirLabels) {
    // Values are written in the reverse of the expected order, so the listing order comes from the
    // loader's fixed key order rather than from insertion.
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunServicesBakKey, "lmsb", "lmsb.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunServicesKey, "lms", "lms.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunBakKey, "lmb", "lmb.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunKey, "lm", "lm.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunServicesBakKey, "cusb", "cusb.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunServicesKey, "cus", "cus.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunBakKey, "cub", "cub.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "cu", "cu.exe"));
    // A quoted path with a space and an ExpandString type, to check the executable derived from
    // the command and that the type is kept.
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "cu2", "\"C:\\A B\\Two.EXE\" -x",
                                  ValueType::ExpandString));
    startup.load();
    // The eight keys go HKCU Run, Run_Bak, RunServices, RunServices_Bak, then the same four for
    // HKLM; "_S" in a label marks RunServices, "_B" a "_Bak" key, and only "_Bak" entries are not
    // live.
    EXPECT_EQ(listed(),
              (std::vector<std::string>{
                  "HKCU:cu=cu.exe live", "HKCU:cu2=\"C:\\A B\\Two.EXE\" -x live",
                  "HKCU_B:cub=cub.exe bak", "HKCU_S:cus=cus.exe live", "HKCU_S_B:cusb=cusb.exe bak",
                  "HKLM:lm=lm.exe live", "HKLM_B:lmb=lmb.exe bak", "HKLM_S:lms=lms.exe live",
                  "HKLM_S_B:lmsb=lmsb.exe bak"}));
    // The executable is the command unquoted, with its arguments dropped and lowercased: "\"C:\\A
    // B\\Two.EXE\" -x" gives "c:\\a b\\two.exe".
    EXPECT_EQ(startup.entries()[1].executable, "c:\\a b\\two.exe");
    EXPECT_EQ(startup.entries()[1].type, ValueType::ExpandString);
}

TEST_F(StartupProgramsTest, ValuesThatAreNoStringsArePassedOverAndTheLoadGoesOn) {
    // A DWORD and a Binary value are both passed over, even though the Binary data "x.exe" looks
    // like a command; the string values after them in the same keys still load.
    ASSERT_TRUE(reg().writeDWord(RootKey::CurrentUser, RunKey, "Number", 5));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "After", "after.exe"));
    ASSERT_TRUE(reg().writeValue(RootKey::LocalMachine, RunKey, "Bytes",
                                 RegValue{ValueType::Binary, "x.exe"}));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunKey, "Machine", "machine.exe"));
    startup.load();
    EXPECT_EQ(listed(), (std::vector<std::string>{"HKCU:After=after.exe live",
                                                  "HKLM:Machine=machine.exe live"}));
}

TEST_F(StartupProgramsTest, KeysThatRefuseFullAccessAddNothing) {
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunKey, "Machine", "machine.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "User", "user.exe"));
    // HKLM Run refuses writing, so loading it fails and its existing value is not listed, while
    // the HKCU key is unaffected.
    machine.registry().denyWrite(RootKey::LocalMachine, RunKey);
    startup.load();
    EXPECT_EQ(listed(), (std::vector<std::string>{"HKCU:User=user.exe live"}));
}

TEST_F(StartupProgramsTest, UntickAndTickMoveTheValueKeepingItsTypeAndCreatingTheTwin) {
    // Run_Bak does not exist yet; switching the entry off must create it.
    ASSERT_FALSE(reg().keyExists(RootKey::LocalMachine, RunBakKey));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunKey, "Tray",
                                  "%ProgramFiles%\\tray.exe /s", ValueType::ExpandString));
    startup.load();
    ASSERT_EQ(startup.entries().size(), 1u);

    // move with false takes the value out of Run and writes it into Run_Bak under the same name
    // and type; the entry keeps its index and only live changes.
    ASSERT_TRUE(startup.move(0, false));
    EXPECT_FALSE(value(RootKey::LocalMachine, RunKey, "Tray"));
    EXPECT_EQ(typed(RootKey::LocalMachine, RunBakKey, "Tray"), "2:%ProgramFiles%\\tray.exe /s");
    EXPECT_FALSE(startup.entries()[0].live);

    // Switching on is the reverse: the value returns to Run with its ExpandString type and leaves
    // Run_Bak.
    ASSERT_TRUE(startup.move(0, true));
    EXPECT_EQ(typed(RootKey::LocalMachine, RunKey, "Tray"), "2:%ProgramFiles%\\tray.exe /s");
    EXPECT_FALSE(value(RootKey::LocalMachine, RunBakKey, "Tray"));
    EXPECT_TRUE(startup.entries()[0].live);
}

TEST_F(StartupProgramsTest, ARunServicesRowOfTheBakKeyMovesIntoRunServicesOfItsHive) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunServicesBakKey, "Svc", "svc.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, RunServicesKey, "Other", "other.exe"));
    startup.load();
    // Index 0 is the HKCU row because all HKCU keys are listed before HKLM ones.
    ASSERT_EQ(startup.entries()[0].label, "HKCU_S_B");
    // The target is the live key of the same hive and the same family, HKCU RunServices, not HKLM
    // RunServices and not Run, which the three checks below confirm.
    ASSERT_TRUE(startup.move(0, true));
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunServicesKey, "Svc"), "svc.exe");
    EXPECT_FALSE(value(RootKey::CurrentUser, RunServicesBakKey, "Svc"));
    EXPECT_FALSE(value(RootKey::LocalMachine, RunServicesKey, "Svc"));
    EXPECT_FALSE(value(RootKey::CurrentUser, RunKey, "Svc"));
}

TEST_F(StartupProgramsTest, AMoveThatCannotWriteLeavesTheValueWhereItWas) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    ASSERT_TRUE(reg().createKey(RootKey::CurrentUser, RunBakKey));
    // Run_Bak exists but refuses writing, so the copy cannot be made.
    machine.registry().denyWrite(RootKey::CurrentUser, RunBakKey);
    startup.load();
    // The failed write ends the move before anything is deleted: the value stays in Run and the
    // entry stays live.
    EXPECT_FALSE(startup.move(0, false));
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Tray"), "tray.exe");
    EXPECT_TRUE(startup.entries()[0].live);
}

TEST_F(StartupProgramsTest, RemovalMakesItsKeyAgainOrKeepsTheEntryWhereItCannot) {
    // remove writes each value it deletes into this .reg backup under the fake machine's program
    // folder.
    RegistryBackup backup(machine.files(), machine.clock(),
                          std::string(FakeMachine::ProgramFolder) + "\\");
    // A switched-off entry whose "_Bak" key went meanwhile, its value now
    // back in the live key: the "_Bak" key is made again, the value goes.
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunBakKey, "Tray", "tray.exe"));
    startup.load();
    ASSERT_EQ(listed(), std::vector<std::string>{"HKCU_B:Tray=tray.exe bak"});
    // The registry is changed behind the loaded list: the Run_Bak key is deleted and the value put
    // into Run, while the entry still says it is switched off.
    ASSERT_TRUE(reg().deleteValue(RootKey::CurrentUser, RunBakKey, "Tray"));
    ASSERT_TRUE(reg().deleteKey(RootKey::CurrentUser, RunBakKey));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // remove acts on the value name in both keys of the pair, so it deletes Tray from Run and
    // makes the missing Run_Bak key again, empty, and the entry leaves the list.
    EXPECT_TRUE(startup.remove(0, backup));
    EXPECT_TRUE(reg().keyExists(RootKey::CurrentUser, RunBakKey));
    EXPECT_FALSE(value(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_TRUE(startup.entries().empty());

    // A live key that refuses writing keeps its value and the entry.
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Keep", "keep.exe"));
    startup.load();
    ASSERT_EQ(startup.entries().size(), 1u);
    machine.registry().denyWrite(RootKey::CurrentUser, RunKey);
    // With Run refusing writes, remove fails and neither the value nor the entry is dropped.
    EXPECT_FALSE(startup.remove(0, backup));
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Keep"), "keep.exe");
    EXPECT_EQ(startup.entries().size(), 1u);
}

TEST_F(StartupProgramsTest, RemovalDeletesFromBothKeysAndDropsTheEntry) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunBakKey, "Tray", "old-tray.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Keep", "keep.exe"));
    startup.load();
    // Three entries: Tray and Keep in Run, and a different Tray in Run_Bak; index 0 is the Run
    // Tray.
    ASSERT_EQ(startup.entries().size(), 3u);
    RegistryBackup backup(machine.files(), machine.clock(),
                          std::string(FakeMachine::ProgramFolder) + "\\");
    // Removing one row deletes its name from both Run and Run_Bak, whatever data each holds.
    EXPECT_TRUE(startup.remove(0, backup));
    EXPECT_FALSE(value(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_FALSE(value(RootKey::CurrentUser, RunBakKey, "Tray"));
    // Both values wait in the backup for "reg import".
    EXPECT_EQ(
        machine.files().contents(backup.path()),
        RegFileText("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                    "\"Tray\"=\"tray.exe\"\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak]\r\n"
                    "\"Tray\"=\"old-tray.exe\"\r\n\r\n"));
    // Other values of the same key are untouched.
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Keep"), "keep.exe");
    // Only the removed row leaves the list; the Run_Bak row for Tray is still listed although its
    // value is gone, since the list is not loaded again.
    EXPECT_EQ(listed(), (std::vector<std::string>{"HKCU:Keep=keep.exe live",
                                                  "HKCU_B:Tray=old-tray.exe bak"}));
}

TEST_F(StartupProgramsTest, StartupFoldersListShortcutTargetsAndPlainFiles) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, ShellFolders, "Startup", UserStartup));
    ASSERT_TRUE(
        reg().writeString(RootKey::LocalMachine, ShellFolders, "Common Startup", CommonStartup));
    machine.shell().addShortcut(UserStartup + "\\Tray.lnk", "C:\\Tools\\tray.exe", "/s");
    // A hidden, system desktop.ini is still listed, as a plain file whose command is its own path.
    machine.files().addFile(UserStartup + "\\desktop.ini", "[.ShellClassInfo]",
                            FileAttr::Hidden | FileAttr::System);
    // A shortcut whose target is only blanks falls back to the shortcut file's own path.
    machine.shell().addShortcut(CommonStartup + "\\Blank.lnk", "  ");
    startup.load();
    // Fields are name, command, folder label ("CU" for the user folder, "LM" for the common one)
    // and full path; the user folder comes first, and desktop.ini precedes Tray.lnk within it.
    const std::vector<StartupFolderEntry> expected = {
        {"desktop.ini", UserStartup + "\\desktop.ini", "CU", UserStartup + "\\desktop.ini"},
        {"Tray.lnk", "C:\\Tools\\tray.exe", "CU", UserStartup + "\\Tray.lnk"},
        {"Blank.lnk", CommonStartup + "\\Blank.lnk", "LM", CommonStartup + "\\Blank.lnk"},
    };
    EXPECT_EQ(startup.folderEntries(), expected);

    // Each file goes only once the quarantine kept it.
    std::vector<std::string> kept;
    bool keeps = true;
    // Records each quarantine request as "path|task|md5" and returns keeps, which decides whether
    // the file may then be deleted.
    const QuarantineAdd keep = [&](const std::string& path, const std::string& task,
                                   const std::string& md5) {
        kept.push_back(path + "|" + task + "|" + md5);
        return keeps;
    };
    keeps = false;
    // The quarantine refuses, so the shortcut stays and removal reports failure.
    EXPECT_FALSE(startup.removeFolderEntry(1, keep));
    EXPECT_TRUE(machine.files().fileExists(UserStartup + "\\Tray.lnk"));
    // With an empty QuarantineAdd nothing can keep the file, so it is not deleted either, and no
    // record is added.
    EXPECT_FALSE(startup.removeFolderEntry(1, QuarantineAdd{}));
    EXPECT_TRUE(machine.files().fileExists(UserStartup + "\\Tray.lnk"));
    keeps = true;
    ASSERT_TRUE(startup.removeFolderEntry(1, keep));
    EXPECT_FALSE(machine.files().fileExists(UserStartup + "\\Tray.lnk"));
    EXPECT_EQ(startup.folderEntries().size(), 2u);
    // Two records: the refused attempt and the accepted one.
    ASSERT_EQ(kept.size(), 2u);
    // The task name is "Startup Programs", and the last field is 32 characters, the length of an
    // MD5 digest written in hex.
    EXPECT_EQ(kept[1].substr(0, kept[1].rfind('|')), UserStartup + "\\Tray.lnk|Startup Programs");
    EXPECT_EQ(kept[1].size() - kept[1].rfind('|') - 1, 32u);
    // A read-only file cannot be deleted even though the quarantine keeps it, and its row stays
    // listed.
    ASSERT_TRUE(machine.files().setAttributes(UserStartup + "\\desktop.ini", FileAttr::ReadOnly));
    EXPECT_FALSE(startup.removeFolderEntry(0, keep));
    EXPECT_EQ(startup.folderEntries().size(), 2u);
}

TEST_F(StartupProgramsTest, FoldersWithoutTheShellFoldersValuesGiveNothing) {
    // A file at the usual user path is ignored because the Shell Folders values are missing.
    machine.files().addFile(UserStartup + "\\x.lnk", "x");
    startup.load();
    EXPECT_TRUE(startup.folderEntries().empty());
}

TEST_F(StartupProgramsTest, RowsShowTheEntriesOrOnePlaceholderWithoutSubItems) {
    startup.load();
    // With nothing found, each list gets one placeholder row with a caption and no sub items, so
    // code that reads sub items must check for this.
    const std::vector<ListRow> none = startupRegistryRows(startup.entries(), noIcon);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].caption, "No startup program found!");
    EXPECT_TRUE(none[0].subItems.empty());
    EXPECT_EQ(startupFolderRows(startup.folderEntries(), noIcon)[0].caption,
              "No startup program found!");

    ASSERT_TRUE(
        reg().writeString(RootKey::CurrentUser, RunBakKey, "Tray", "\"C:\\T\\tray.exe\" /s"));
    startup.load();
    const std::vector<ListRow> rows =
        startupRegistryRows(startup.entries(), [](const std::string& path) {
            // The icon lookup receives the lowercased, unquoted executable, not the command.
            return path == "c:\\t\\tray.exe" ? 4 : -1;
        });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].caption, "Tray");
    // Sub items are the command as written, the key label and the executable.
    EXPECT_EQ(rows[0].subItems,
              (std::vector<std::string>{"\"C:\\T\\tray.exe\" /s", "HKCU_B", "c:\\t\\tray.exe"}));
    // checked follows live, false for an entry of the "_Bak" key.
    EXPECT_FALSE(rows[0].checked);
    EXPECT_EQ(rows[0].data, 0);
    EXPECT_EQ(rows[0].imageIndex, 4);
}

// 64-bit Windows: the machine's Run keys are two, one per registry view, and
// each row says which; the user's keys are one.
TEST_F(StartupProgramsTest, On64BitWindowsBothMachineViewsAreListedAndChangedWhereTheyWereRead) {
    // From here on, view() gives separate 64-bit and 32-bit registries, and HKLM Run is listed
    // from each.
    machine.run32BitOn64Bit();
    Registry& bits64 = reg().view(RegView::Bits64);
    Registry& bits32 = reg().view(RegView::Bits32);
    ASSERT_TRUE(bits64.writeString(RootKey::LocalMachine, RunKey, "Native", "native.exe"));
    ASSERT_TRUE(bits32.writeString(RootKey::LocalMachine, RunKey, "Wow", "wow.exe"));
    // HKCU is written through the default registry and gives one row with no view in its label.
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    startup.load();
    std::vector<std::string> rows;
    for (const ListRow& row : startupRegistryRows(startup.entries(), noIcon))
        rows.push_back(row.caption + "|" + row.subItems[1]);
    // HKCU comes first, then the 64-bit HKLM row before the 32-bit one; the view appears only in
    // the label sub item.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Tray|HKCU", "Native|HKLM (64-bit)", "Wow|HKLM (32-bit)"}));

    // Switched off in its own registry: the 64-bit value moves to the
    // 64-bit "_Bak" key, the 32-bit registry stays as it was.
    ASSERT_TRUE(startup.move(1, false));
    EXPECT_TRUE(bits64.readValue(RootKey::LocalMachine, RunBakKey, "Native"));
    EXPECT_FALSE(bits64.readValue(RootKey::LocalMachine, RunKey, "Native"));
    EXPECT_FALSE(bits32.readValue(RootKey::LocalMachine, RunBakKey, "Native"));
    EXPECT_TRUE(bits32.readValue(RootKey::LocalMachine, RunKey, "Wow"));

    // Removed from the 32-bit registry, and kept where "reg import" puts it
    // back into that registry.
    RegistryBackup backup(machine.files(), machine.clock(),
                          std::string(FakeMachine::ProgramFolder) + "\\");
    // Row 2 is the 32-bit value; the backup section is written under the Wow6432Node path, so
    // importing it restores the value into the 32-bit view.
    EXPECT_TRUE(startup.remove(2, backup));
    EXPECT_FALSE(bits32.readValue(RootKey::LocalMachine, RunKey, "Wow"));
    EXPECT_EQ(machine.files().contents(backup.path()),
              RegFileText("[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\"
                          "CurrentVersion\\Run]\r\n\"Wow\"=\"wow.exe\"\r\n\r\n"));
}
