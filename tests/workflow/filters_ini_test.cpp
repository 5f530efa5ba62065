// The Runtime & Process Manager's third tab: keyboard filter drivers and the
// System.ini and Win.ini lines, driven as the user does.

#include "workflow/app_harness.h"

#include "system/keyboard_filters.h"
#include "tools/process_manager_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The tests write these files through the fake machine and read them back after a tick or untick,
// so each path must be the one the form scans.
const std::string SystemIni = "C:\\WINDOWS\\System.ini";
const std::string WinIni = "C:\\WINDOWS\\Win.ini";

// Each test gets a fresh AppHarness; start() must be called only after the test has put its INI
// files and registry values, because the lists are filled as the form loads.
class FiltersAndIni : public ::testing::Test {
  protected:
    void start() {
        // The header string is padded with spaces to the fixed header length that putDatabase
        // documents.
        h.putDatabase("Database of 12.03.2014           ");
        // nullopt means start-up reached the message loop instead of ending with an exit code;
        // only then does run() and a shown form make sense.
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        details().show();
        // Page index 2 is zero-based, so this selects the third tab, which holds the filter and
        // INI lists.
        details().PageControl1.setActivePage(2);
    }
    TfrmMain& details() { return *h.windows().frmMain; }
    // A row gets " [x]" only when the list shows check boxes and the row is ticked. A placeholder
    // on a list without boxes, or an unticked line, shows its bare caption.
    static std::vector<std::string> captions(const ListView& list) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows())
            out.push_back(row.caption + (list.checkBoxes() && row.checked ? " [x]" : ""));
        return out;
    }
    AppHarness h;
};

} // namespace

// Listed lines are lowercased and their leading spaces trimmed. A commented line (leading ';')
// shows unticked, and "load=" is listed even with no value; "woafont=" is not listed.
TEST_F(FiltersAndIni, UntickingAndTickingIniLinesCommentsThemKeepingTheOtherLines) {
    h.putFile(SystemIni, "[386Enh]\r\n   Device=C:\\X\\Spy.386\r\nwoafont=dosapp.fon\r\n");
    h.putFile(WinIni, "[windows]\r\n;run=c:\\old.exe\r\nLoad=\r\n");
    start();
    ListView& system = details().ListView4;
    ListView& win = details().ListView5;
    EXPECT_EQ(captions(system), std::vector<std::string>{"device=c:\\x\\spy.386 [x]"});
    EXPECT_EQ(captions(win), (std::vector<std::string>{";run=c:\\old.exe", "load= [x]"}));

    // Unticking rewrites that one line in its listed form with a ';' in front. The section header
    // and the unlisted line stay byte for byte.
    system.userCheck(0, false);
    EXPECT_EQ(h.machine.files().contents(SystemIni),
              "[386Enh]\r\n;device=c:\\x\\spy.386\r\nwoafont=dosapp.fon\r\n");
    EXPECT_EQ(captions(system), std::vector<std::string>{";device=c:\\x\\spy.386"});
    // After the file is rewritten and the list refilled, the list still has the focus.
    EXPECT_TRUE(system.focused());

    win.userCheck(0, true);
    // Ticking only drops the ';'. "Load=" keeps its original case because that line was not
    // touched.
    EXPECT_EQ(h.machine.files().contents(WinIni), "[windows]\r\nrun=c:\\old.exe\r\nLoad=\r\n");
    EXPECT_EQ(captions(win), (std::vector<std::string>{"run=c:\\old.exe [x]", "load= [x]"}));
}

// With nothing to list the list shows a placeholder and turns its check boxes off, so a click on
// that row has no line to rewrite.
TEST_F(FiltersAndIni, ThePlaceholderRowChangesNothingAndRowsGetTheirCheckBoxesBack) {
    h.putFile(SystemIni, "[drivers]\r\nwave=mmdrv.dll\r\n");
    start();
    ListView& system = details().ListView4;
    EXPECT_EQ(captions(system), std::vector<std::string>{"No additional driver found!"});
    EXPECT_FALSE(system.checkBoxes());
    MouseEvent click;
    click.item = 0;
    system.mouseUp(click);
    EXPECT_EQ(h.machine.files().contents(SystemIni), "[drivers]\r\nwave=mmdrv.dll\r\n");

    // The file is changed behind the form's back; ScanSystemINI rereads it and must turn the check
    // boxes on again for the real line.
    ASSERT_TRUE(h.machine.files().writeFile(SystemIni, "[boot]\r\nrun=x.exe\r\n"));
    details().ScanSystemINI("System.ini");
    EXPECT_TRUE(system.checkBoxes());
    EXPECT_EQ(captions(system), std::vector<std::string>{"run=x.exe [x]"});
}

// " other " has spaces around it in the registry, and the list shows it trimmed.
TEST_F(FiltersAndIni, RemovingAFilterAsksThenRewritesUpperFiltersAndRenamesTheDriver) {
    const std::string driver = "C:\\WINDOWS\\system32\\Drivers\\spy.sys";
    h.putFile(driver, "MZ");
    ASSERT_TRUE(h.machine.registry().writeMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                      UpperFiltersValue,
                                                      {"kbdclass", "spy", " other "}));
    start();
    ListView& list = details().ListView3;
    ASSERT_EQ(list.columns().size(), 2u);
    EXPECT_EQ(list.columns()[0].caption, "Name");
    EXPECT_EQ(list.columns()[0].width, 150);
    EXPECT_EQ(list.columns()[1].caption, "Path");
    EXPECT_EQ(list.columns()[1].width, 400);
    // "kbdclass" is not listed: two rows remain, "spy" and "other".
    ASSERT_EQ(list.rowCount(), 2u);
    // The Path column holds the driver's full path under system32\Drivers, where the test put
    // spy.sys.
    EXPECT_EQ(list.row(0).subItems, std::vector<std::string>{driver});
    list.setFocus();
    list.userSelect(0);
    // The popup is opened on a selected filter row, and with one selected its delete item is
    // enabled.
    list.contextMenu();
    EXPECT_TRUE(details().mnuDel.enabled());

    // A scripted answer is matched to the next box whose text starts with the given string.
    h.ui.script().answerBox(MsgResult::No, "Disable [spy] ?");
    details().mnuDel.click();
    // The question's default button is the second one. After the No answer the driver file is left
    // where it was.
    EXPECT_EQ(h.ui.boxes().back().options.defaultButton, 2);
    EXPECT_TRUE(h.fileExists(driver));

    // The names that stay are written back trimmed, as the list shows them.
    h.ui.script().answerBox(MsgResult::Yes, "Disable [spy] ?");
    details().mnuDel.click();
    EXPECT_EQ(h.machine.registry().readMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                   UpperFiltersValue),
              (std::vector<std::string>{"kbdclass", "other"}));
    // The driver is kept under its own name plus ".del".
    EXPECT_TRUE(h.fileExists(driver + ".del"));
    EXPECT_EQ(captions(list), std::vector<std::string>{"other"});
}

// With only "kbdclass" in UpperFilters the list shows its placeholder. Even with that row
// selected, both popup items are disabled.
TEST_F(FiltersAndIni, NoFiltersShowThePlaceholderAndDisableThePopup) {
    ASSERT_TRUE(h.machine.registry().writeMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                      UpperFiltersValue, {"kbdclass"}));
    start();
    ListView& list = details().ListView3;
    EXPECT_EQ(captions(list), std::vector<std::string>{"No Keyboard Filter driver found!"});
    list.setFocus();
    list.userSelect(0);
    list.contextMenu();
    EXPECT_FALSE(details().mnuDel.enabled());
    EXPECT_FALSE(details().mnuInf.enabled());
}

// A file that is there but cannot be read shows its error instead of the
// placeholder; the other lists of the tab load all the same.
TEST_F(FiltersAndIni, AnUnreadableIniFileShowsItsErrorAndTheOtherListsLoad) {
    // Function pointers pick which list should be empty and which should load, so one loop body
    // covers System.ini failing and Win.ini failing.
    struct Case {
        std::string unreadable, readable;
        ListView& (*list)(TfrmMain&);
        ListView& (*other)(TfrmMain&);
    };
    const Case cases[] = {
        {SystemIni, WinIni, [](TfrmMain& f) -> ListView& { return f.ListView4; },
         [](TfrmMain& f) -> ListView& { return f.ListView5; }},
        {WinIni, SystemIni, [](TfrmMain& f) -> ListView& { return f.ListView5; },
         [](TfrmMain& f) -> ListView& { return f.ListView4; }},
    };
    for (const Case& c : cases) {
        // Each case builds its own harness so that the file failure and the recorded boxes of one
        // case cannot reach the other.
        AppHarness app;
        // This file has a line that would be listed if it were read; the check on an empty list
        // shows that nothing of it got through.
        app.putFile(c.unreadable, "[boot]\r\nrun=c:\\hidden.exe\r\n");
        app.putFile(c.readable, "[windows]\r\nload=c:\\shown.exe\r\n");
        ASSERT_TRUE(app.machine.registry().writeMultiString(
            RootKey::LocalMachine, KeyboardClassKey, UpperFiltersValue, {"kbdclass", "spy"}));
        // once = false makes every open of this path fail, not only the first.
        app.machine.files().failOn(FileOp::Open, c.unreadable, {.once = false});
        app.putDatabase("Database of 12.03.2014           ");
        app.ui.script().answerBox(MsgResult::Ok, "Cannot read");
        ASSERT_EQ(app.startUp(), std::nullopt);
        app.run();
        TfrmMain& form = *app.windows().frmMain;

        // Exactly one box: the failure is reported once even though every open fails.
        ASSERT_EQ(app.ui.boxes().size(), 1u) << c.unreadable;
        const MessageBoxOptions& box = app.ui.boxes()[0].options;
        // The text is "Cannot read ", the path, ": " and the system's message for the failure.
        EXPECT_EQ(box.text, "Cannot read " + c.unreadable + ": Access is denied.");
        EXPECT_EQ(box.icon, MsgIcon::Error);
        // Empty, not the placeholder: the placeholder stands for a file that has no such lines,
        // not for one that could not be read.
        EXPECT_TRUE(captions(c.list(form)).empty()) << c.unreadable;
        EXPECT_EQ(captions(c.other(form)), std::vector<std::string>{"load=c:\\shown.exe [x]"});
        // The keyboard filter list and ListView2 still fill after the INI error.
        EXPECT_EQ(captions(form.ListView3), std::vector<std::string>{"spy"});
        EXPECT_GT(form.ListView2.rowCount(), 0u);
    }
}

// A file that is not there has no such lines.
TEST_F(FiltersAndIni, AMissingIniFileShowsThePlaceholderWithoutAnError) {
    // Only Win.ini exists. The missing System.ini shows the placeholder and raises no box.
    h.putFile(WinIni, "[windows]\r\nload=c:\\shown.exe\r\n");
    start();
    EXPECT_EQ(captions(details().ListView4),
              std::vector<std::string>{"No additional driver found!"});
    EXPECT_TRUE(h.ui.boxes().empty());
}
