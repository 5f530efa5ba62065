// The Quarantine Manager, opened from the main window: its list, "Add Task",
// "Restore selected tasks", "Remove Task", "Clear Quarantine", "Refresh" and
// "Close", with their questions, row texts and messages.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "tools/quarantine_form.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::ProgramFolder;
// Copies go in this folder under the original's bare file name, so C:\Data\a.exe is kept as
// QFolder + "\a.exe". The restore and remove tests delete or lock the copy by that name.
const std::string QFolder = ProgramFolder + "Quarantine";
// The index is plain text with CRLF line ends. Each entry begins with the original path, then the
// copy's path, the task and the time added.
const std::string Index = ProgramFolder + "Quarantine.info";

// Each test starts the whole program through AppHarness with a database and a fixed clock, then
// drives the window with dialog answers queued before each click.
class QuarantineManager : public ::testing::Test {
  protected:
    void SetUp() override {
        h.putDatabase("Database of 12.03.2014           ");
        // The clock is set before start-up, so every entry added by hand is stamped with this
        // moment and the tests can expect its exact text.
        h.machine.clock().setNow({2024, 3, 5, 14, 7, 9, 0});
        // startUp gives no value when the program came up; otherwise ASSERT_EQ ends the test
        // before any window is touched.
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TForm9& form() { return *h.windows().Form9; }
    // Adds by hand through the window; the success message is expected.
    void addByHand(const std::string& path, const std::string& bytes) {
        h.putFile(path, bytes);
        // Both answers are queued before the click because the open dialog and the message box
        // come up inside Button6's handler. The box answer is tied to a piece of its expected
        // text.
        h.ui.script().answerOpenFile(path);
        h.ui.script().answerBox(MsgResult::Ok, "File added to Quarantine");
        form().Button6.click();
    }
    // Gives the first column only: the original path, or a row's outcome text after a restore or
    // removal.
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const ListRow& row : form().List1.rows())
            out.push_back(row.caption);
        return out;
    }
    // The options of the newest box shown, so each check reads the message of the latest click.
    const MessageBoxOptions& lastBox() { return h.ui.boxes().back().options; }
    // Gives no value when the path does not exist on the fake machine, which tells a missing file
    // from an empty one.
    std::optional<std::string> file(const std::string& path) {
        return h.machine.files().contents(path);
    }

    AppHarness h;
};

} // namespace

TEST_F(QuarantineManager, MainButtonShowsTheIndexEntriesTicked) {
    // The first entry has a fifth line after its time. The second stops after its task line, and
    // its Added column comes out empty rather than the load failing.
    h.putFile(Index, "C:\\a\\one.exe\r\n" + QFolder +
                         "\\one.exe\r\nTrojan.Test\r\n01.02.2024, 10:00:00\r\n"
                         "d41d8cd98f00b204e9800998ecf8427e\r\nC:\\b\\two.exe\r\n" +
                         QFolder + "\\two.exe\r\nUnknown\r\n");
    // The window exists from start-up but stays hidden until the main window's xpButton3 opens it.
    EXPECT_FALSE(form().visible());
    h.windows().Form1->xpButton3.click();
    ASSERT_TRUE(form().visible());
    EXPECT_EQ(form().caption(), "Quarantine Manager");
    const std::vector<std::pair<std::string, int>> expected = {
        {"Filename", 400}, {"Task", 150}, {"Added", 150}};
    std::vector<std::pair<std::string, int>> columns;
    for (const ListColumn& c : form().List1.columns())
        columns.emplace_back(c.caption, c.width);
    EXPECT_EQ(columns, expected);
    // Every column shows whole beside a vertical scroll bar (17 pixels) and
    // the list's two sunken edges (2 each), and the list within the window.
    const Bounds list = form().List1.bounds();
    // 400 + 150 + 150 + 17 + 4 gives at least 721 pixels, so no column is cut off.
    EXPECT_GE(list.width, 400 + 150 + 150 + 17 + 4);
    EXPECT_LE(list.left + list.width, form().clientWidth());
    ASSERT_EQ(form().List1.rowCount(), 2u);
    EXPECT_EQ(form().List1.row(0).caption, "C:\\a\\one.exe");
    EXPECT_EQ(form().List1.row(0).subItems,
              (std::vector<std::string>{"Trojan.Test", "01.02.2024, 10:00:00"}));
    EXPECT_EQ(form().List1.row(1).subItems, (std::vector<std::string>{"Unknown", ""}));
    // Every loaded row starts ticked, so Restore or Remove acts on all entries unless the user
    // unticks some.
    EXPECT_TRUE(form().List1.checked(0));
    EXPECT_TRUE(form().List1.checked(1));

    // A missing index on refresh leaves what the list held.
    h.machine.files().remove(Index);
    // Button2 is Refresh and Button3 is Close. The refresh must not empty the list just because
    // the index file went away.
    form().Button2.click();
    EXPECT_EQ(form().List1.rowCount(), 2u);
    form().Button3.click();
    EXPECT_FALSE(form().visible());
}

TEST_F(QuarantineManager, AddTaskAddsRefusesAgainAndReportsFailures) {
    form().show();
    addByHand("C:\\Data\\evil.exe", "evil bytes");
    EXPECT_EQ(lastBox().text, "File added to Quarantine, you can safely delete it!");
    EXPECT_EQ(lastBox().buttons, MsgButtons::Ok);
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
    // The dialog title is checked exactly as the program spells it.
    EXPECT_EQ(h.ui.script().fileDialogs().back().title, "Add task into Quaranteen");
    EXPECT_EQ(captions(), std::vector<std::string>{"C:\\Data\\evil.exe"});
    // A hand-added file's task is Unknown, and its time is the SetUp clock printed as
    // day.month.year, hours:minutes:seconds.
    EXPECT_EQ(form().List1.row(0).subItems,
              (std::vector<std::string>{"Unknown", "05.03.2024, 14:07:09"}));
    // Adding copies the file into quarantine and leaves the original where it was.
    EXPECT_EQ(file("C:\\Data\\evil.exe"), "evil bytes");

    // The same path in other letter case counts as the entry already there, so no second row
    // appears.
    h.ui.script().answerOpenFile("c:\\DATA\\EVIL.EXE");
    h.ui.script().answerBox(MsgResult::Ok, "File already exists in Quarantine!");
    form().Button6.click();

    // The count is taken before two clicks that must show no message at all.
    const std::size_t boxes = h.ui.boxes().size();
    // No value stands for the user cancelling the open dialog.
    h.ui.script().answerOpenFile(std::nullopt);
    form().Button6.click();
    h.ui.script().answerOpenFile("C:\\Data\\missing.exe");
    form().Button6.click();
    EXPECT_EQ(h.ui.boxes().size(), boxes) << "a cancelled or missing file does nothing";

    h.putFile("C:\\Data\\locked.exe", "locked");
    // A locked file cannot be copied, so the add ends in an error message and the list keeps its
    // one row.
    h.machine.files().lock("C:\\Data\\locked.exe");
    h.ui.script().answerOpenFile("C:\\Data\\locked.exe");
    h.ui.script().answerBox(MsgResult::Ok, "Cannot add file to Quarantine!");
    form().Button6.click();
    EXPECT_EQ(form().List1.rowCount(), 1u);
}

TEST_F(QuarantineManager, RestoreAsksThenWorksEveryTickedRow) {
    form().show();
    addByHand("C:\\One\\a.exe", "first");
    addByHand("C:\\Two\\b.exe", "second");
    addByHand("C:\\Three\\c.exe", "third");
    // With the originals and their folders gone, restore has to bring each file back where nothing
    // stands.
    h.machine.files().remove("C:\\One");
    h.machine.files().remove("C:\\Two");
    h.machine.files().remove("C:\\Three");
    // No changes nothing.
    h.ui.script().answerBox(MsgResult::No, "Do you want to restore selected tasks?");
    form().Button4.click();
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"C:\\One\\a.exe", "C:\\Two\\b.exe", "C:\\Three\\c.exe"}));
    // The restore question is a topmost box captioned Question, unlike the Remove and Clear
    // questions.
    EXPECT_EQ(lastBox().caption, "Question");
    EXPECT_TRUE(lastBox().topMost);

    // The first row's copy is gone: it fails, the rows below still restore.
    h.machine.files().remove(QFolder + "\\a.exe");
    form().List1.setChecked(2, false);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to restore selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been restored!");
    form().Button4.click();
    // Each worked row's caption is replaced by its outcome, so the list shows results until the
    // next refresh.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Cannot restore file!", "File restored...",
                                                    "C:\\Three\\c.exe"}));
    EXPECT_EQ(lastBox().caption, "Information");
    EXPECT_EQ(lastBox().icon, MsgIcon::Information);
    EXPECT_TRUE(lastBox().topMost);
    // The status bar keeps the last path worked on. The failed a.exe came first, so b.exe is the
    // one shown.
    EXPECT_EQ(form().StatusBar1.simpleText(), "Restoring C:\\Two\\b.exe");
    EXPECT_EQ(file("C:\\Two\\b.exe"), "second");
    EXPECT_FALSE(file("C:\\Three\\c.exe").has_value());

    // After the refresh the index holds the failed a.exe and the unticked c.exe. The restored
    // b.exe's entry was taken out.
    form().Button2.click();
    EXPECT_EQ(captions(), (std::vector<std::string>{"C:\\One\\a.exe", "C:\\Three\\c.exe"}));
}

TEST_F(QuarantineManager, ARestoreWhoseIndexCannotBeSavedSaysTheFileIsBack) {
    form().show();
    addByHand("C:\\Data\\a.exe", "first");
    // The original is deleted so the restore must write it back.
    h.machine.files().remove("C:\\Data\\a.exe");
    // With every open of the index failing, restore can still write the file back but cannot drop
    // its entry from the index.
    h.machine.files().failOn(FileOp::Open, Index, {.once = false});
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to restore selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been restored!");
    form().Button4.click();
    EXPECT_EQ(captions(),
              std::vector<std::string>{"File restored, but Quarantine.info could not be saved!"});
    EXPECT_EQ(file("C:\\Data\\a.exe"), "first");
    // The entry and its copy stay, and restore again.
    h.machine.files().clearFaults();
    // Because the entry was never removed, the refresh shows it again with its copy still in the
    // folder. The second restore succeeds though the original exists again.
    form().Button2.click();
    EXPECT_EQ(captions(), std::vector<std::string>{"C:\\Data\\a.exe"});
    EXPECT_TRUE(h.fileExists(QFolder + "\\a.exe"));
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to restore selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been restored!");
    form().Button4.click();
    EXPECT_EQ(captions(), std::vector<std::string>{"File restored..."});
}

TEST_F(QuarantineManager, AnAddAfterARefreshThatCouldNotReadKeepsEveryEntry) {
    form().show();
    addByHand("C:\\Data\\a.exe", "a");
    addByHand("C:\\Data\\b.exe", "b");
    // The read fails once only. This refresh finds no entries and empties the list, but the later
    // add reads the index again.
    h.machine.files().failOn(FileOp::Read, Index);
    form().Button2.click();
    EXPECT_EQ(form().List1.rowCount(), 0u);
    // The add builds on the index file, not on the emptied list, so a and b are kept alongside c.
    addByHand("C:\\Data\\c.exe", "c");
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"C:\\Data\\a.exe", "C:\\Data\\b.exe", "C:\\Data\\c.exe"}));

    // Still unreadable: neither an add nor a removal writes over it.
    const std::string index = *file(Index);
    // From here every read fails, so the add below ends in Cannot add file.
    h.machine.files().failOn(FileOp::Read, Index, {.once = false});
    form().Button2.click();
    h.putFile("C:\\Data\\d.exe", "d");
    h.ui.script().answerOpenFile("C:\\Data\\d.exe");
    h.ui.script().answerBox(MsgResult::Ok, "Cannot add file to Quarantine!");
    form().Button6.click();
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been removed!");
    // The removal still asks and reports, yet the index on disk must stay unchanged byte for byte.
    form().Button5.click();
    h.machine.files().clearFaults();
    EXPECT_EQ(file(Index), index);
    form().Button2.click();
    // Once reads work again, all three entries load.
    EXPECT_EQ(form().List1.rowCount(), 3u);
}

TEST_F(QuarantineManager, RemoveTaskDropsTheTickedEntriesForGood) {
    form().show();
    addByHand("C:\\Data\\a.exe", "a");
    addByHand("C:\\Data\\b.exe", "b");
    h.ui.script().answerBox(MsgResult::No, "Do you want to delete selected tasks?");
    form().Button5.click();
    // The removal question is not a topmost box.
    EXPECT_FALSE(lastBox().topMost);
    EXPECT_EQ(form().List1.rowCount(), 2u);

    // Only row 0, a.exe, stays ticked.
    form().List1.setChecked(1, false);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been removed!");
    form().Button5.click();
    // The removed row shows its outcome and the status bar the last path deleted. The copy is gone
    // and the original untouched.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Task removed!", "C:\\Data\\b.exe"}));
    EXPECT_EQ(form().StatusBar1.simpleText(), "Deleting C:\\Data\\a.exe");
    EXPECT_FALSE(file(QFolder + "\\a.exe").has_value());
    EXPECT_EQ(file("C:\\Data\\a.exe"), "a");
    // The refresh shows the entry was taken out of the index.
    form().Button2.click();
    EXPECT_EQ(captions(), std::vector<std::string>{"C:\\Data\\b.exe"});

    // A copy that cannot be deleted: the row says so and the entry stays.
    h.machine.files().lock(QFolder + "\\b.exe");
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected tasks?");
    h.ui.script().answerBox(MsgResult::Ok, "Selected tasks have been removed!");
    form().Button5.click();
    EXPECT_EQ(captions(), std::vector<std::string>{"Cannot remove task!"});
    form().Button2.click();
    EXPECT_EQ(captions(), std::vector<std::string>{"C:\\Data\\b.exe"});
}

TEST_F(QuarantineManager, ClearDeletesTheCopiesAndTheIndexOnly) {
    form().show();
    addByHand("C:\\Data\\a.exe", "a");
    addByHand("C:\\Data\\b.exe", "b");
    // readme.txt sits in the quarantine folder, but the index does not name it.
    h.putFile(QFolder + "\\readme.txt", "not a copy");
    h.ui.script().answerBox(MsgResult::No, "Do you want to clear quarantine?");
    form().Button1.click();
    EXPECT_EQ(form().List1.rowCount(), 2u);
    // Like the removal question, the clear question is not topmost.
    EXPECT_FALSE(lastBox().topMost);

    h.ui.script().answerBox(MsgResult::Yes, "Do you want to clear quarantine?");
    h.ui.script().answerBox(MsgResult::Ok, "Quarantine cleared!");
    form().Button1.click();
    // Clear deletes the copies the index names and the index itself, leaves other files in the
    // folder, and reports with no icon.
    EXPECT_EQ(form().List1.rowCount(), 0u);
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
    EXPECT_FALSE(h.fileExists(Index));
    EXPECT_FALSE(h.fileExists(QFolder + "\\a.exe"));
    EXPECT_FALSE(h.fileExists(QFolder + "\\b.exe"));
    EXPECT_EQ(file(QFolder + "\\readme.txt"), "not a copy");
    // With no index left, the refresh still shows nothing.
    form().Button2.click();
    EXPECT_EQ(form().List1.rowCount(), 0u);
}

TEST_F(QuarantineManager, TextsComeFromTheMessageTableWhenUsed) {
    form().show();
    addByHand("C:\\Data\\a.exe", "a");
    // The replaced texts go in after the window is open and the row added. The remove click must
    // use them, so the form reads the table when it shows each message.
    h.app().messages[Msg::DeleteTasksQuestion] = "Aufgaben l\xF6schen?";
    h.app().messages[Msg::TaskRemoved] = "Entfernt!";
    h.app().messages[Msg::TasksRemoved] = "Fertig.";
    h.ui.script().answerBox(MsgResult::Yes, "Aufgaben l\xF6schen?");
    h.ui.script().answerBox(MsgResult::Ok, "Fertig.");
    form().Button5.click();
    // The row's outcome text comes from the table too.
    EXPECT_EQ(captions(), std::vector<std::string>{"Entfernt!"});
}
