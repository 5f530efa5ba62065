// The Runtime & Process Manager's startup tab and the main window's Startup
// files page, driven as the user does on the standard fake machine.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "tools/process_manager_form.h"
#include "tools/quarantine_store.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::RunKey;
// Tests the startup lists of the manager window and the main window's Startup files page through
// the harness. Each test seeds the fake registry, files and shell before start(), then reads them
// back after user actions. Unticking a Run value moves it to the Run_Bak key, and ticking moves it
// back. Removal asks first and deletes the value from both keys, or deletes a startup-folder
// shortcut into quarantine. The main page lists values from a locations file and deletes the
// ticked ones, reporting failures in boxes.
const std::string RunBakKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak";
// The tests write this file as a count, then, for each location, a number, a key path and a blank
// line.
const std::string LocationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";

class StartupWindows : public ::testing::Test {
  protected:
    // Seeds the database, requires start-up to return no error, then runs the application.
    void start() {
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TfrmMain& details() { return *h.windows().frmMain; }
    TForm1& main() { return *h.windows().Form1; }
    Registry& reg() { return h.machine.registry(); }
    void showDetails() {
        details().show();
        // Page 0 of the manager window is the startup tab.
        details().PageControl1.setActivePage(0);
    }
    static std::vector<std::string> captions(const ListView& list) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows())
            out.push_back(row.caption);
        return out;
    }

    AppHarness h;
};

} // namespace

TEST_F(StartupWindows, UntickingARowMovesItsValueIntoRunBakAndTickingMovesItBack) {
    ASSERT_TRUE(
        reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "\"C:\\Tools\\Tray.exe\" /min"));
    start();
    showDetails();
    ListView& list = details().ListView1;
    ASSERT_TRUE(list.checkBoxes());
    ASSERT_EQ(captions(list), std::vector<std::string>{"Tray"});
    // The sub-items are the command as stored, the HKCU label, and the program path in lower case
    // without arguments.
    EXPECT_EQ(list.row(0).subItems, (std::vector<std::string>{"\"C:\\Tools\\Tray.exe\" /min",
                                                              "HKCU", "c:\\tools\\tray.exe"}));
    EXPECT_TRUE(list.checked(0));

    // Unticking moves the value out of Run into Run_Bak.
    list.userCheck(0, false);
    EXPECT_FALSE(reg().readValue(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunBakKey, "Tray"),
              "\"C:\\Tools\\Tray.exe\" /min");
    // Row data is 0 while the value sits in Run_Bak and 1 once it is back in Run. The click also
    // selects the row.
    EXPECT_EQ(list.row(0).data, 0);
    EXPECT_EQ(list.selectedIndex(), 0);

    list.userCheck(0, true);
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Tray"),
              "\"C:\\Tools\\Tray.exe\" /min");
    EXPECT_FALSE(reg().readValue(RootKey::CurrentUser, RunBakKey, "Tray"));
    EXPECT_EQ(list.row(0).data, 1);
    // The label stays: it names the pair of keys, not where the value is now.
    EXPECT_EQ(list.row(0).subItems[1], "HKCU");
}

TEST_F(StartupWindows, AMoveRefusedByTheRegistryTicksTheRowBack) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // Run_Bak exists but refuses writes, so the move fails.
    ASSERT_TRUE(reg().createKey(RootKey::CurrentUser, RunBakKey));
    h.machine.registry().denyWrite(RootKey::CurrentUser, RunBakKey);
    start();
    showDetails();
    details().ListView1.userCheck(0, false);
    // A failed move ticks the row again and leaves the value in Run.
    EXPECT_TRUE(details().ListView1.checked(0));
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Tray"), "tray.exe");
}

TEST_F(StartupWindows, EmptyListsShowThePlaceholderAndGetCheckBoxesBackWithRows) {
    start();
    showDetails();
    ListView& list = details().ListView1;
    // Both lists show a placeholder row with no sub-items and no check box.
    EXPECT_EQ(captions(list), std::vector<std::string>{"No startup program found!"});
    EXPECT_TRUE(list.row(0).subItems.empty());
    EXPECT_FALSE(list.checkBoxes());
    EXPECT_EQ(captions(details().ListView1_2),
              std::vector<std::string>{"No startup program found!"});

    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // Reloading with a real value turns the check boxes back on.
    details().LoadStartupPrograms();
    ASSERT_TRUE(list.checkBoxes());
    ASSERT_TRUE(list.checked(0));
    // A click on the live row's box that leaves it ticked moves nothing.
    list.userCheck(0, true);
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Tray"), "tray.exe");
    // The Run_Bak key is never created by this click.
    EXPECT_FALSE(reg().keyExists(RootKey::CurrentUser, RunBakKey));
}

TEST_F(StartupWindows, EachRowShowsItsProgramsIconAndOneWithoutAnIconTheFirstImage) {
    h.putFile("C:\\Tools\\a.exe", "MZ a");
    h.putFile("C:\\Tools\\b.exe", "MZ b");
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "A", "C:\\Tools\\a.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Gone", "C:\\Tools\\gone.exe /x"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "B", "C:\\Tools\\b.exe"));
    start();
    showDetails();
    const ListView& list = details().ListView1;
    ASSERT_EQ(captions(list), (std::vector<std::string>{"A", "Gone", "B"}));
    // Only the two programs that exist give icons. The missing one shares image 0 with A, and B
    // gets image 1.
    EXPECT_EQ(list.icons().size(), 2u);
    EXPECT_EQ(list.row(0).imageIndex, 0);
    EXPECT_EQ(list.row(1).imageIndex, 0);
    EXPECT_EQ(list.row(2).imageIndex, 1);
}

TEST_F(StartupWindows, RemoveAsksWithNoAsDefaultAndDeletesFromBothKeys) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // The same name sits in both keys, so the list shows three rows.
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunBakKey, "Tray", "old.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Keep", "keep.exe"));
    start();
    showDetails();
    ListView& list = details().ListView1;
    // The delete command acts on the focused list's selected row.
    list.setFocus();
    list.userSelect(0);
    ASSERT_EQ(list.row(0).caption, "Tray");

    // The No answer removes nothing.
    h.ui.script().answerBox(MsgResult::No, "Remove [Tray] from this list?");
    details().mnuDel.click();
    EXPECT_EQ(list.rowCount(), 3u);
    const ShownBox& asked = h.ui.boxes().back();
    EXPECT_EQ(asked.options.caption, "This action can not be undone!");
    // The default is the second button, No, shown with a question icon.
    EXPECT_EQ(asked.options.defaultButton, 2);
    EXPECT_EQ(asked.options.icon, MsgIcon::Question);

    // After Yes, the value is deleted from both Run and Run_Bak.
    h.ui.script().answerBox(MsgResult::Yes, "Remove [Tray] from this list?");
    details().mnuDel.click();
    EXPECT_FALSE(reg().readValue(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_FALSE(reg().readValue(RootKey::CurrentUser, RunBakKey, "Tray"));
    // Only the selected Run row leaves the list. The Run_Bak row, labelled HKCU_B, stays.
    EXPECT_EQ(captions(list), (std::vector<std::string>{"Keep", "Tray"}));
    EXPECT_EQ(list.row(1).subItems[1], "HKCU_B");

    // A key that refuses writing keeps the value and its row.
    h.machine.registry().denyWrite(RootKey::CurrentUser, RunKey);
    list.userSelect(0);
    h.ui.script().answerBox(MsgResult::Yes, "Remove [Keep] from this list?");
    // The refused write keeps both the value and the row.
    details().mnuDel.click();
    EXPECT_EQ(reg().readString(RootKey::CurrentUser, RunKey, "Keep"), "keep.exe");
    EXPECT_EQ(captions(list), (std::vector<std::string>{"Keep", "Tray"}));
}

TEST_F(StartupWindows, PopupCommandsNeedASelectedRowOfTheFocusedList) {
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    start();
    showDetails();
    details().ListView1.setFocus();
    // With no row selected, the popup disables the delete command.
    details().ListView1.contextMenu();
    EXPECT_FALSE(details().mnuDel.enabled());
    details().ListView1.userSelect(0);
    details().ListView1.contextMenu();
    EXPECT_TRUE(details().mnuDel.enabled());
    EXPECT_TRUE(details().mnuInf.enabled());
    // The folder list has the focus now and no selection.
    details().ListView1_2.setFocus();
    details().ListView1_2.contextMenu();
    EXPECT_FALSE(details().mnuDel.enabled());
}

TEST_F(StartupWindows, StartupFolderShortcutsShowTheirTargetsAndRemovalDeletesTheFile) {
    const std::string folder = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";
    // The Startup folder location is read from the Shell Folders key.
    ASSERT_TRUE(
        reg().writeString(RootKey::CurrentUser,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          "Startup", folder));
    h.machine.shell().addShortcut(folder + "\\Tray.lnk", "C:\\Tools\\tray.exe");
    start();
    showDetails();
    ListView& list = details().ListView1_2;
    ASSERT_EQ(captions(list), std::vector<std::string>{"Tray.lnk"});
    // The sub-items are the shortcut's target, the CU label and the shortcut's full path.
    EXPECT_EQ(list.row(0).subItems,
              (std::vector<std::string>{"C:\\Tools\\tray.exe", "CU", folder + "\\Tray.lnk"}));
    list.setFocus();
    list.userSelect(0);
    h.ui.script().answerBox(MsgResult::Yes, "Remove [Tray.lnk] from this list?");
    details().mnuDel.click();
    // Removing the row deletes the shortcut file and clears the list.
    EXPECT_FALSE(h.fileExists(folder + "\\Tray.lnk"));
    EXPECT_EQ(list.rowCount(), 0u);
    // The quarantine kept the shortcut and gives it back.
    ASSERT_EQ(h.quarantine().entries().size(), 1u);
    EXPECT_EQ(h.quarantine().entries()[0].FileName, folder + "\\Tray.lnk");
    EXPECT_EQ(h.quarantine().entries()[0].Task, "Startup Programs");
    // Restoring into the folder, given with a trailing backslash, puts the file back.
    EXPECT_EQ(h.quarantine().QuarantineRestoreFile(folder + "\\Tray.lnk", folder + "\\"),
              RestoreOutcome::Restored);
    EXPECT_TRUE(h.fileExists(folder + "\\Tray.lnk"));
}

TEST_F(StartupWindows, StartupFilesPageListsTheLocationsAndDeletesTickedValues) {
    // Two locations are listed: the Run key and SOFTWARE\Locked, which holds a LocalMachine value.
    h.putFile(LocationsPath, "2\r\n1\r\n" + RunKey + "\r\n\r\n2\r\nSOFTWARE\\Locked\r\n\r\n");
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Keep", "keep.exe"));
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine, "SOFTWARE\\Locked", "Tray", "tray.exe"));
    start();
    // Button7 opens the Startup page, and Button15 fills its list.
    main().Button7.click();
    EXPECT_EQ(main().Note1.activePage(), TForm1::StartupPage);
    main().Button15.click();
    ListView& list = main().List3;
    // Values are listed in location order, and rows start unticked.
    ASSERT_EQ(captions(list), (std::vector<std::string>{"Tray", "Keep", "Tray"}));
    EXPECT_EQ(list.row(0).subItems, std::vector<std::string>{"tray.exe"});
    EXPECT_FALSE(list.checked(0));
    EXPECT_EQ(h.lists().startupValues().size(), 3u);

    // Refused: nothing changes.
    list.setChecked(0, true);
    // Answering No to the question deletes nothing.
    h.ui.script().answerBox(MsgResult::No, "Do you want to delete selected values?");
    main().Button14.click();
    EXPECT_TRUE(reg().readValue(RootKey::CurrentUser, RunKey, "Tray"));

    // The third row has the same name and data as the first: each row
    // deletes its own value; the locked key says so.
    h.machine.registry().denyWrite(RootKey::LocalMachine, "SOFTWARE\\Locked");
    // OK boxes are answered automatically, so the error and success boxes do not stop the test.
    h.ui.script().setAutoAnswerOk(true);
    // Rows 0 and 2 are now both ticked. They have the same name and data but sit under different
    // keys.
    list.setChecked(2, true);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected values?");
    main().Button14.click();
    const std::vector<ShownBox>& boxes = h.ui.boxes();
    ASSERT_GE(boxes.size(), 3u);
    // The locked value produces an error box, and the success box still follows it.
    EXPECT_EQ(boxes[boxes.size() - 2].options.text, "Key value Tray does not exists!");
    EXPECT_EQ(boxes[boxes.size() - 2].options.caption, "Error");
    EXPECT_EQ(boxes.back().options.text, "Selected values successfully deleted!");
    EXPECT_EQ(boxes.back().options.caption, "Information");
    EXPECT_FALSE(reg().readValue(RootKey::CurrentUser, RunKey, "Tray"));
    EXPECT_TRUE(reg().readValue(RootKey::LocalMachine, "SOFTWARE\\Locked", "Tray"));
    // Refreshed after the deletion; a key that refuses writing is not listed.
    EXPECT_EQ(captions(list), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(list.checked(0));
}

TEST_F(StartupWindows, StartupFilesPageStaysEmptyWithABadCountAndWritesTheReportInReportMode) {
    // The count is not a number, so nothing is listed.
    h.putFile(LocationsPath, "one\r\n1\r\n" + RunKey + "\r\n\r\n");
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    start();
    main().Button7.click();
    ASSERT_TRUE(main().Button15.click());
    EXPECT_EQ(main().List3.rowCount(), 0u);

    ASSERT_TRUE(h.machine.files().writeFile(LocationsPath, "1\r\n1\r\n" + RunKey + "\r\n\r\n"));
    std::vector<std::string> report;
    // ReportLine collects the lines the refresh writes.
    h.app().ReportLine = [&](const std::string& line) { report.push_back(line); };
    main().Button15.click();
    EXPECT_EQ(main().List3.rowCount(), 1u);
    EXPECT_TRUE(report.empty()); // only while the report is written
    h.app().ReportMode = true;
    main().Button15.click();
    // The report is a heading, then each value's full path and its data in brackets.
    EXPECT_EQ(report,
              (std::vector<std::string>{"Startup files:", "HKEY_CURRENT_USER\\" + RunKey + "\\Tray",
                                        "[tray.exe]"}));

    // A count that is no number ends the refresh before its heading.
    report.clear();
    ASSERT_TRUE(h.machine.files().writeFile(LocationsPath, "one\r\n1\r\n" + RunKey + "\r\n\r\n"));
    main().Button15.click();
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(main().List3.rowCount(), 0u);
}

TEST_F(StartupWindows, DeleteValuesMakesAKeyThatWentMeanwhileAgainWithoutAnError) {
    const std::string vanishing = "Software\\Vanishing";
    h.putFile(LocationsPath, "1\r\n1\r\n" + vanishing + "\r\n\r\n");
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, vanishing, "Tray", "tray.exe"));
    start();
    main().Button7.click();
    main().Button15.click();
    ASSERT_EQ(captions(main().List3), std::vector<std::string>{"Tray"});
    main().List3.setChecked(0, true);
    // The key vanishes after it was listed but before the deletion.
    ASSERT_TRUE(reg().deleteValue(RootKey::CurrentUser, vanishing, "Tray"));
    ASSERT_TRUE(reg().deleteKey(RootKey::CurrentUser, vanishing));

    h.ui.script().setAutoAnswerOk(true);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected values?");
    const std::size_t before = h.ui.boxes().size();
    main().Button14.click();
    const std::vector<ShownBox>& boxes = h.ui.boxes();
    // Only two boxes appear, the question and the success, with no error box.
    ASSERT_EQ(boxes.size(), before + 2);
    EXPECT_EQ(boxes.back().options.text, "Selected values successfully deleted!");
    // Deleting the value created the missing key again.
    EXPECT_TRUE(reg().keyExists(RootKey::CurrentUser, vanishing));
    EXPECT_EQ(main().List3.rowCount(), 0u);
}

TEST_F(StartupWindows, FocusEnteringTheNotebookRefreshesTasksAndStartupFiles) {
    h.putFile(LocationsPath, "1\r\n1\r\n" + RunKey + "\r\n\r\n");
    start();
    // The registry value is written after start-up, so the list starts empty.
    EXPECT_EQ(main().List3.rowCount(), 0u);
    ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, "Tray", "tray.exe"));
    // Focus entering the notebook refreshes the startup files and the task list.
    main().List3.setFocus();
    EXPECT_EQ(captions(main().List3), std::vector<std::string>{"Tray"});
    EXPECT_GT(main().List2.rowCount(), 0u);
}
