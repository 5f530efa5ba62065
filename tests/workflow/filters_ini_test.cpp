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

const std::string SystemIni = "C:\\WINDOWS\\System.ini";
const std::string WinIni = "C:\\WINDOWS\\Win.ini";

class FiltersAndIni : public ::testing::Test {
  protected:
    void start() {
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        details().show();
        details().PageControl1.setActivePage(2);
    }
    TfrmMain& details() { return *h.windows().frmMain; }
    static std::vector<std::string> captions(const ListView& list) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows())
            out.push_back(row.caption + (list.checkBoxes() && row.checked ? " [x]" : ""));
        return out;
    }
    AppHarness h;
};

} // namespace

TEST_F(FiltersAndIni, UntickingAndTickingIniLinesCommentsThemKeepingTheOtherLines) {
    h.putFile(SystemIni, "[386Enh]\r\n   Device=C:\\X\\Spy.386\r\nwoafont=dosapp.fon\r\n");
    h.putFile(WinIni, "[windows]\r\n;run=c:\\old.exe\r\nLoad=\r\n");
    start();
    ListView& system = details().ListView4;
    ListView& win = details().ListView5;
    EXPECT_EQ(captions(system), std::vector<std::string>{"device=c:\\x\\spy.386 [x]"});
    EXPECT_EQ(captions(win), (std::vector<std::string>{";run=c:\\old.exe", "load= [x]"}));

    system.userCheck(0, false);
    EXPECT_EQ(h.machine.files().contents(SystemIni),
              "[386Enh]\r\n;device=c:\\x\\spy.386\r\nwoafont=dosapp.fon\r\n");
    EXPECT_EQ(captions(system), std::vector<std::string>{";device=c:\\x\\spy.386"});
    EXPECT_TRUE(system.focused());

    win.userCheck(0, true);
    EXPECT_EQ(h.machine.files().contents(WinIni), "[windows]\r\nrun=c:\\old.exe\r\nLoad=\r\n");
    EXPECT_EQ(captions(win), (std::vector<std::string>{"run=c:\\old.exe [x]", "load= [x]"}));
}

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

    ASSERT_TRUE(h.machine.files().writeFile(SystemIni, "[boot]\r\nrun=x.exe\r\n"));
    details().ScanSystemINI("System.ini");
    EXPECT_TRUE(system.checkBoxes());
    EXPECT_EQ(captions(system), std::vector<std::string>{"run=x.exe [x]"});
}

TEST_F(FiltersAndIni, RemovingAFilterAsksThenRewritesUpperFiltersAndRenamesTheDriver) {
    const std::string driver = "C:\\WINDOWS\\system32\\Drivers\\spy.sys";
    h.putFile(driver, "MZ");
    ASSERT_TRUE(h.machine.registry().writeMultiString(
        RootKey::LocalMachine, KeyboardClassKey, UpperFiltersValue, {"kbdclass", "spy", "other"}));
    start();
    ListView& list = details().ListView3;
    ASSERT_EQ(list.rowCount(), 2u);
    EXPECT_EQ(list.row(0).subItems, std::vector<std::string>{driver});
    list.setFocus();
    list.userSelect(0);
    list.contextMenu();
    EXPECT_TRUE(details().mnuDel.enabled());

    h.ui.script().answerBox(MsgResult::No, "Disable [spy] ?");
    details().mnuDel.click();
    EXPECT_EQ(h.ui.boxes().back().options.defaultButton, 2);
    EXPECT_TRUE(h.fileExists(driver));

    h.ui.script().answerBox(MsgResult::Yes, "Disable [spy] ?");
    details().mnuDel.click();
    EXPECT_EQ(h.machine.registry().readMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                   UpperFiltersValue),
              (std::vector<std::string>{"kbdclass", "other"}));
    EXPECT_TRUE(h.fileExists(driver + ".del"));
    EXPECT_EQ(captions(list), std::vector<std::string>{"other"});
}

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
