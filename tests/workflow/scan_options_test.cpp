// The scan-with-options window: its list of the special folders, "Modify",
// and what a modified row does to the database's folder macros.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/folder_macros.h"
#include "settings/scan_options_form.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;
using namespace vq::testing;

namespace {

// The expected rows below are built from these two roots, so each folder reads as root plus a
// tail, for example Profile plus "\\Desktop" for the desktop row.
const std::string Profile = "C:\\Documents and Settings\\User";
const std::string AllUsers = "C:\\Documents and Settings\\All Users";

class ScanOptions : public ::testing::Test {
  protected:
    // Every test gets a fresh harness whose database begins with the padded date header; after
    // run() the scan-options form already exists, so window() can be used without open().
    void SetUp() override {
        h.putDatabase("Database of 12.03.2014           ");
        // A non-empty result from startUp ends SetUp here, and gtest then skips the test body.
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    // optscan is dereferenced unchecked, so this is valid only after SetUp has created the form.
    Toptscan& window() { return *h.windows().optscan; }
    // As the user opens it from the main window.
    void open() {
        h.windows().Form1->Scanwithoptions1Click();
        ASSERT_TRUE(window().visible());
    }
    // Sub-item 0 holds the folder path, while the row caption holds the macro name, as the listing
    // test reads them apart.
    std::string folderOf(std::size_t row) { return window().List1.subItem(row, 0); }
    // What the next scan makes of a database text.
    std::string expandInNextScan(const std::string& text) {
        // Builds the same lookups a scan uses, with the app's folderOverrides on top, so a row
        // changed through the window shows up here, e.g. "%%WinTemp%%\\a.exe" turns into
        // "D:\\Temp\\a.exe" once row 0 is D:\\Temp.
        MachineFolderLookups lookups(h.machine);
        ScanFolders folders(lookups, h.app().folderOverrides);
        return folders.expand(text);
    }

    AppHarness h;
};

} // namespace

TEST_F(ScanOptions, ListsTheSpecialFoldersOfTheMachine) {
    EXPECT_EQ(window().caption(), "Scan with Options");
    EXPECT_EQ(window().Label1.caption(), "Scan folders:");
    ASSERT_EQ(window().List1.columns().size(), 2u);
    EXPECT_EQ(window().List1.columns()[0].caption, "System");
    EXPECT_EQ(window().List1.columns()[0].width, 200);
    EXPECT_EQ(window().List1.columns()[1].caption, "Folders");
    EXPECT_EQ(window().List1.columns()[1].width, 800);
    EXPECT_TRUE(window().List1.checkBoxes());

    // Order matters: entry i must be List1 row i. There are 21 rows, and %%PersonalFolder%% and
    // %%MyDocuments%% both show the same My Documents path.
    const std::pair<const char*, std::string> rows[] = {
        {"%%WinTemp%%", Profile + "\\Local Settings\\Temp"},
        {"%%CommonFilesFolder%%", "C:\\Program Files\\Common Files"},
        {"%%DesktopFolder%%", Profile + "\\Desktop"},
        {"%%PersonalFolder%%", Profile + "\\My Documents"},
        {"%%FavoritesFolder%%", Profile + "\\Favorites"},
        {"%%StartupFolder%%", Profile + "\\Start Menu\\Programs\\Startup"},
        {"%%StartmenuFolder%%", Profile + "\\Start Menu"},
        {"%%CommonStartmenuFolder%%", AllUsers + "\\Start Menu"},
        {"%%CommonProgramsFolder%%", AllUsers + "\\Start Menu\\Programs"},
        {"%%CommonStartupFolder%%", AllUsers + "\\Start Menu\\Programs\\Startup"},
        {"%%CommonDesktopdirectoryFolder%%", AllUsers + "\\Desktop"},
        {"%%CommonAppdataFolder%%", AllUsers + "\\Application Data"},
        {"%%AppdataFolder%%", Profile + "\\Application Data"},
        {"%%TemplatesFolder%%", Profile + "\\Templates"},
        {"%%InternetCacheFolder%%", Profile + "\\Local Settings\\Temporary Internet Files"},
        {"%%CookiesFolder%%", Profile + "\\Cookies"},
        {"%%HistoryFolder%%", Profile + "\\Local Settings\\History"},
        {"%%ProfileFolder%%", Profile},
        {"%%MyDocuments%%", Profile + "\\My Documents"},
        {"%%root%%", "C:"},
        {"%%LocalAppdataFolder%%", Profile + "\\Local Settings\\Application Data"},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the list.
    ASSERT_EQ(window().List1.rowCount(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(window().List1.row(i).caption, rows[i].first) << i;
        EXPECT_EQ(folderOf(i), rows[i].second) << i;
        EXPECT_TRUE(window().List1.checked(i)) << i;
    }
    // -1 means no row is selected, the state the Modify test starts from.
    EXPECT_EQ(window().selectedRow(), -1);
}

TEST_F(ScanOptions, ModifyChangesNothingWithoutARowOrAFolder) {
    open();
    // No row chosen yet: an existing folder is not taken.
    window().Edit1.userType("C:\\WINDOWS");
    // The click itself succeeds, yet with no selected row even an existing folder leaves every
    // override empty.
    EXPECT_TRUE(window().xpButton4.click());
    for (std::size_t row = 0; row < SpecialFolderCount; ++row)
        EXPECT_EQ(h.app().folderOverrides[row], "") << row;
    EXPECT_EQ(folderOf(0), Profile + "\\Local Settings\\Temp");

    // Selecting a row copies its folder into Edit1.
    window().List1.userSelect(0);
    EXPECT_EQ(window().Edit1.text(), Profile + "\\Local Settings\\Temp");
    // A missing directory, a file and empty text are each refused, leaving both the override and
    // the row text as they were.
    for (const char* notAFolder : {"C:\\nowhere", "C:\\WINDOWS\\notepad.exe", ""}) {
        window().Edit1.userType(notAFolder);
        window().xpButton4.click();
        EXPECT_EQ(h.app().folderOverrides[0], "") << notAFolder;
        EXPECT_EQ(folderOf(0), Profile + "\\Local Settings\\Temp") << notAFolder;
    }
    // Refusals are silent: no message box appears for any of them.
    EXPECT_TRUE(h.ui.boxes().empty()) << "Modify says nothing";
}

TEST_F(ScanOptions, AModifiedFirstRowChangesTheTemporaryFolderMacros) {
    const std::string before = expandInNextScan("%%WinTemp%%\\a.exe");
    EXPECT_EQ(before, Profile + "\\Local Settings\\Temp\\a.exe");
    // D:\\Temp must exist on the harness machine, since Modify refuses folders that are not there,
    // as the previous test shows.
    h.machine.files().addDrive("D:", DriveType::Fixed);
    h.machine.files().addDirectory("D:\\Temp");

    open();
    window().List1.userSelect(0);
    window().Edit1.userType("D:\\Temp");
    window().xpButton4.click();
    EXPECT_EQ(folderOf(0), "D:\\Temp");
    EXPECT_EQ(h.app().folderOverrides[0], "D:\\Temp");
    EXPECT_EQ(expandInNextScan("%%WinTemp%%\\a.exe"), "D:\\Temp\\a.exe");
    // The short macro %%wt%% follows row 0 as well.
    EXPECT_EQ(expandInNextScan("%%wt%%\\b.exe"), "D:\\Temp\\b.exe");

    // The desktop row does not reach the desktop macros.
    window().List1.userSelect(2);
    EXPECT_EQ(window().Edit1.text(), Profile + "\\Desktop");
    window().Edit1.userType("D:\\Temp");
    window().xpButton4.click();
    // The list shows the new folder, yet both desktop macros still expand to the profile desktop.
    EXPECT_EQ(folderOf(2), "D:\\Temp");
    EXPECT_EQ(expandInNextScan("%%DesktopFolder%%|%%df%%"),
              Profile + "\\Desktop|" + Profile + "\\Desktop");

    // Showing the window again keeps the changes.
    window().hide();
    // Hiding and showing again keeps the modified rows rather than refilling them from the
    // machine.
    window().show();
    EXPECT_EQ(folderOf(0), "D:\\Temp");
    EXPECT_EQ(expandInNextScan("%%wt%%"), "D:\\Temp");
}

TEST_F(ScanOptions, TheResultsPageOpensIt) {
    TForm1& main = *h.windows().Form1;
    // Answering No to the scan question still leaves the main window on the results page, where
    // xpButton6 opens the window.
    h.ui.script().answerBox(MsgResult::No, "Would you like to scan");
    main.Button4.click();
    ASSERT_EQ(main.Note1.activePage(), TForm1::ResultsPage);
    EXPECT_TRUE(main.xpButton6.visible());
    EXPECT_EQ(main.xpButton6.caption(), "Scan with options");
    EXPECT_FALSE(window().visible());
    EXPECT_TRUE(main.xpButton6.click());
    EXPECT_TRUE(window().visible());
}
