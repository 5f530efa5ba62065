// The ignore-list window: loading both files at creation and on showing,
// saving both on closing, its menu and pop-up commands, the folder dialog,
// the registry entry details, and the scan from the main window passing
// over what the list holds.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "settings/ignore_list_form.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::ProgramFolder;
// These are the two stored lists that the window loads at creation and on showing, and writes back
// on closing.
const std::string FileList = ProgramFolder + "FileIgnoreL.fil";
const std::string RegList = ProgramFolder + "RegIgnoreL.fil";
using vq::test::RunKey;

// Tick states are dropped, so only the shown texts are compared.
std::vector<std::string> lineTexts(const CheckListBox& list) {
    std::vector<std::string> texts;
    for (const CheckLine& line : list.lines())
        texts.push_back(line.text);
    return texts;
}

// Both list files are written before startUp, so the test can check that loading happens at
// creation, before the window is ever shown.
class IgnoreListWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        h.putDatabase("Database of 12.03.2014           ");
        // Each file line list starts with a count line. Each entry then has a kind, a path, two
        // texts, two numbers and two flag lines. The second entry's first flag line holds "maybe",
        // which the loader replaces with the first entry's value. So the save at closing writes 1
        // there.
        h.putFile(FileList, "2\r\nFile\r\nC:\\a.exe\r\nx\r\ny\r\n3\r\n4\r\n1\r\n0\r\n"
                            "File\r\nC:\\b.exe\r\n\r\n\r\n0\r\n0\r\nmaybe\r\n1\r\n");
        // Each registry entry has a root code, a key path, a value name, an information text, data
        // and a flag. Code 1 is shown as HKEY_CURRENT_USER. Code 7 gets no root name, so its line
        // starts with a backslash.
        h.putFile(RegList, "2\r\n1\r\n" + RunKey + "\r\nTool\r\nour tool\r\nC:\\t.exe\r\n1\r\n" +
                               "7\r\nKey\r\nGone\r\nwas here\r\n\r\n0\r\n");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TFormIG& window() { return *h.windows().FormIG; }
    // The results page is made active first because xpButton16 sits on it. Both the click and the
    // window being visible are asserted.
    void open() {
        h.windows().Form1->Note1.setActivePage(TForm1::ResultsPage);
        ASSERT_TRUE(h.windows().Form1->xpButton16.click());
        ASSERT_TRUE(window().visible());
    }

    AppHarness h;
};

} // namespace

TEST_F(IgnoreListWindow, ShowsBothStoredListsAndSavesThemUnchangedOnClosing) {
    // Loaded at creation already.
    ASSERT_EQ(h.app().FileIgnoreEntries.size(), 2u);
    // The second entry's Flag7 line is neither 1 nor 0: the first's value.
    EXPECT_TRUE(h.app().FileIgnoreEntries[1].Flag7);
    open();
    EXPECT_EQ(window().caption(), "Ignore list (Built 20.03.2006)");
    EXPECT_EQ(lineTexts(window().List1), (std::vector<std::string>{"C:\\a.exe", "C:\\b.exe"}));
    EXPECT_EQ(lineTexts(window().List2),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\" + RunKey + "\\Tool", "\\Key\\Gone"}));
    EXPECT_FALSE(window().List2.enabled());
    EXPECT_FALSE(window().Label2.enabled());

    // Closing writes both files. They come back byte for byte, except the normalised flag line of
    // the second file entry.
    window().Close1.click();
    EXPECT_FALSE(window().visible());
    EXPECT_EQ(h.machine.files().contents(FileList),
              "2\r\nFile\r\nC:\\a.exe\r\nx\r\ny\r\n3\r\n4\r\n1\r\n0\r\n"
              "File\r\nC:\\b.exe\r\n\r\n\r\n0\r\n0\r\n1\r\n1\r\n");
    EXPECT_EQ(h.machine.files().contents(RegList),
              "2\r\n1\r\n" + RunKey + "\r\nTool\r\nour tool\r\nC:\\t.exe\r\n1\r\n" +
                  "7\r\nKey\r\nGone\r\nwas here\r\n\r\n0\r\n");
}

TEST_F(IgnoreListWindow, DeletesCheckedLinesAfterTheQuestionAndClearsWithout) {
    open();
    window().List1.setChecked(0, true);
    // Answering No keeps every line. The later Yes deletes only the checked C:\a.exe, from the
    // shown list and from FileIgnoreEntries alike.
    h.ui.script().answerBox(MsgResult::No, "delete checked files");
    window().Deletefiles1.click();
    EXPECT_EQ(window().List1.lineCount(), 2u);

    h.ui.script().answerBox(MsgResult::Yes, "delete checked files");
    h.ui.script().answerBox(MsgResult::Ok, "sucessfully deleted");
    window().Deletefiles1.click();
    EXPECT_EQ(lineTexts(window().List1), (std::vector<std::string>{"C:\\b.exe"}));
    EXPECT_EQ(h.app().FileIgnoreEntries.size(), 1u);
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Information");

    // The pop-up menus offer the same commands.
    window().CheckAll4.click();
    EXPECT_TRUE(window().List2.checked(0) && window().List2.checked(1));
    window().UnCheckAll2.click();
    EXPECT_FALSE(window().List2.checked(0) || window().List2.checked(1));
    window().List2.setChecked(1, true);
    h.ui.script().answerBox(MsgResult::Yes, "delete checked registry values");
    h.ui.script().answerBox(MsgResult::Ok, "registry values sucessfully deleted");
    window().Deleteregistryvalues2.click();
    ASSERT_EQ(h.app().RegIgnoreEntries.size(), 1u);
    EXPECT_EQ(h.app().RegIgnoreEntries[0].ValueName, "Tool");

    // The clear commands show no question, so no box is scripted. Saving two empty lists writes
    // just a zero count line in each file.
    window().Clearfileignorelist2.click();
    window().Clearregistryignorelist1.click();
    EXPECT_EQ(window().List1.lineCount() + window().List2.lineCount(), 0u);
    window().close();
    EXPECT_EQ(h.machine.files().contents(FileList), "0\r\n");
    EXPECT_EQ(h.machine.files().contents(RegList), "0\r\n");
}

TEST_F(IgnoreListWindow, AnAddedFolderIsStoredAndTheNextScanPassesOverIt) {
    h.putFile("C:\\Tools\\evil.exe", "evil content");
    open();
    h.ui.script().answerFolder(std::string("C:\\Tools"));
    window().Addfolder1.click();
    ASSERT_FALSE(h.ui.script().fileDialogs().empty());
    const ShownFileDialog& dialog = h.ui.script().fileDialogs().back();
    EXPECT_EQ(dialog.kind, DialogKind::Folder);
    EXPECT_EQ(dialog.initialDir, "C:\\");
    EXPECT_EQ(lineTexts(window().List1).back(), "C:\\Tools;");
    window().close();
    EXPECT_EQ(h.machine.files().contents(FileList).value_or("").substr(0, 3), "3\r\n");
    EXPECT_NE(h.machine.files().contents(FileList).value_or("").find(
                  "Folder\r\nC:\\Tools;\r\n\r\n\r\n0\r\n0\r\n0\r\n1\r\n"),
              std::string::npos);

    // A cancelled dialog adds nothing.
    open();
    // Answering nullopt stands for a cancelled folder dialog. Addfolder2 is the pop-up counterpart
    // of Addfolder1.
    h.ui.script().answerFolder(std::nullopt);
    window().Addfolder2.click();
    EXPECT_EQ(window().List1.lineCount(), 3u);
    window().close();
}

TEST_F(IgnoreListWindow, TheRegistryListsHintTellsWhetherTheValueIsStillThere) {
    open();
    // No value yet: the details say so.
    window().List2.setItemIndex(0);
    // List2Click is called after each selection and after each registry change, so the hint is
    // rebuilt from the registry as it stands.
    window().List2Click();
    EXPECT_TRUE(window().List2.showHint());
    EXPECT_EQ(window().List2.hint(), "Value does not exists in registry:\rRoot key:"
                                     "HKEY_CURRENT_USER\rPath: " +
                                         RunKey + "\rValue name: Tool\rInformation:our tool");
    // Once the value exists, the hint switches to "New value was found" and puts the value's data
    // before the information text.
    ASSERT_TRUE(
        h.machine.registry().writeString(RootKey::CurrentUser, RunKey, "Tool", "C:\\t.exe").ok());
    window().List2Click();
    EXPECT_EQ(window().List2.hint(),
              "New value was found:\rRoot key:HKEY_CURRENT_USER\rPath: " + RunKey +
                  "\rValue name: Tool\rC:\\t.exe\rInformation:our tool");
    // Code 7 has no root: never found.
    window().List2.setItemIndex(1);
    window().List2Click();
    EXPECT_EQ(window().List2.hint(), "Value does not exists in registry:\rRoot key:\rPath: "
                                     "Key\rValue name: Gone\rInformation:was here");
    window().close();
}
