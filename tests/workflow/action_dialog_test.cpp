// The start-up action dialog and its one registry setting.

#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/main_form.h"
#include "settings/report_manager_form.h"

#include "shared_values.h"

#include <gtest/gtest.h>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::DatabaseHeader;

// ASSERT_EQ here returns only from this helper, so a test calling it goes on even after start-up
// reports an error.
void startProgram(AppHarness& h) {
    h.putDatabase(DatabaseHeader);
    ASSERT_EQ(h.startUp(), std::nullopt);
    h.run();
}

} // namespace

// The timer starts disabled with a 1000 ms interval; the arming test relies on that delay.
TEST(ActionDialog, Design) {
    AppHarness h;
    startProgram(h);
    TForm2& dialog = *h.windows().Form2;
    EXPECT_EQ(dialog.caption(), "Select your action");
    EXPECT_EQ(dialog.Label1.caption(), "Welcome, Velqora Pro");
    EXPECT_EQ(dialog.GroupBox1.caption(), "Please Select your action:");
    EXPECT_EQ(dialog.Button1.caption(), "Scan for viruses");
    EXPECT_EQ(dialog.Button2.caption(), "Full report log");
    EXPECT_EQ(dialog.Button3.caption(), "Close action window");
    EXPECT_EQ(dialog.c1.caption(), "Show this dialog next time on startup.");
    EXPECT_EQ(dialog.Timer1.interval(), 1000);
    EXPECT_FALSE(dialog.Timer1.enabled());
    EXPECT_EQ(dialog.position(), FormPosition::ScreenCenter);
}

// The first click unchecks the box, and in the keepShowing round a second click checks it again,
// so closing stores 1 for a checked box and 0 for an unchecked one.
TEST(ActionDialog, AbsentKeyLeavesTheBoxCheckedAndClosingWritesTheSetting) {
    for (bool keepShowing : {true, false}) {
        AppHarness h;
        startProgram(h);
        TForm2& dialog = *h.windows().Form2;
        EXPECT_TRUE(dialog.c1.checked());
        // Reading does not create the key.
        EXPECT_FALSE(h.settingKeyExists());

        // The setting is written on closing, not when the box is clicked.
        dialog.show();
        dialog.c1.click();
        if (keepShowing) dialog.c1.click();
        dialog.Button3.click();
        EXPECT_FALSE(dialog.visible());
        EXPECT_TRUE(h.settingKeyExists());
        EXPECT_EQ(h.settingValue(), keepShowing ? 1u : 0u);
    }
}

// Only a DWORD of 0 unchecks the box: any other DWORD, such as 7, checks it, and a string value,
// even "0", counts as absent and leaves the box checked.
TEST(ActionDialog, StoredSettingDecidesTheBox) {
    const struct {
        const char* what;
        void (*store)(AppHarness&);
        bool checked;
    } cases[] = {
        {"stored 0", [](AppHarness& h) { h.setSettingDword(0); }, false},
        {"stored 1", [](AppHarness& h) { h.setSettingDword(1); }, true},
        {"stored 7", [](AppHarness& h) { h.setSettingDword(7); }, true},
        {"wrong type", [](AppHarness& h) { h.setSettingString("0"); }, true},
    };
    for (const auto& c : cases) {
        AppHarness h;
        c.store(h);
        startProgram(h);
        EXPECT_EQ(h.windows().Form2->c1.checked(), c.checked) << c.what;
    }
}

// Writing the DWORD creates the key and deleting the value empties it, giving a key that exists
// without the value.
TEST(ActionDialog, KeyWithoutTheValueChecksTheBox) {
    AppHarness h;
    h.setSettingDword(0);
    h.deleteSettingValue();
    startProgram(h);
    EXPECT_TRUE(h.windows().Form2->c1.checked());
}

// click() reports whether the click was taken, which is how the disabled main window shows up
// here.
TEST(ActionDialog, ShowingDisablesTheMainWindowAndClosingEnablesIt) {
    AppHarness h;
    startProgram(h);
    TForm1& main = *h.windows().Form1;
    TForm2& dialog = *h.windows().Form2;
    dialog.show();
    EXPECT_FALSE(main.enabled());
    // The main window's buttons take no clicks meanwhile.
    EXPECT_FALSE(main.Button10.click());
    dialog.close();
    EXPECT_TRUE(main.enabled());
    EXPECT_TRUE(main.Button10.click());
}

// Closing through this button still writes the setting, and the box is checked from the start, so
// the stored value is 1.
TEST(ActionDialog, ScanForVirusesClosesTheDialogAndOpensTheResultsPage) {
    AppHarness h;
    startProgram(h);
    TForm2& dialog = *h.windows().Form2;
    dialog.show();
    // The quick scan's question follows on the results page.
    h.ui.script().answerBox(MsgResult::No, "Would you like to scan");
    EXPECT_TRUE(dialog.Button1.click());
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(h.windows().Form1->enabled());
    EXPECT_EQ(h.windows().Form1->Note1.activePage(), TForm1::ResultsPage);
    EXPECT_EQ(h.settingValue(), 1u);
}

TEST(ActionDialog, FullReportLogShowsTheReportManagerThenCloses) {
    AppHarness h;
    startProgram(h);
    TForm2& dialog = *h.windows().Form2;
    dialog.show();
    EXPECT_TRUE(dialog.Button2.click());
    EXPECT_TRUE(h.windows().FormR->visible());
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(h.windows().Form1->enabled());
}

// A stored 1 arms Timer1; advancing by its 1000 ms interval fires it once, and it disables itself.
// With a stored 0 it is never armed. After closing, 5000 more ms show no second showing.
TEST(ActionDialog, AnOfferedUpdateShowsTheDialogASecondLaterOnlyWhenWanted) {
    for (bool wanted : {true, false}) {
        AppHarness h;
        h.setSettingDword(wanted ? 1 : 0);
        startProgram(h);
        TForm2& dialog = *h.windows().Form2;
        h.windows().Form1->offerActionDialog();
        EXPECT_EQ(dialog.Timer1.enabled(), wanted);
        h.ui.advance(1000);
        EXPECT_EQ(dialog.visible(), wanted);
        EXPECT_FALSE(dialog.Timer1.enabled());
        EXPECT_EQ(h.windows().Form1->enabled(), !wanted);
        // One showing per arming.
        if (wanted) {
            dialog.close();
            h.ui.advance(5000);
            EXPECT_FALSE(dialog.visible());
        }
    }
}

// With writes to the key denied, the stored 0 stays: the click checks the box but closing cannot
// store 1, and the main window still takes Button17's click and closes.
TEST(ActionDialog, ARegistryThatRefusesTheWriteDoesNotStopTheProgram) {
    AppHarness h;
    h.setSettingDword(0);
    h.machine.registry().denyWrite(RootKey::CurrentUser, ActionDialogKey);
    startProgram(h);
    TForm2& dialog = *h.windows().Form2;
    EXPECT_FALSE(dialog.c1.checked());
    dialog.show();
    dialog.c1.click();
    dialog.Button3.click();
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(h.windows().Form1->enabled());
    EXPECT_EQ(h.settingValue(), 0u);
    EXPECT_TRUE(h.windows().Form1->Button17.click());
    EXPECT_TRUE(h.windows().Form1->closed());
}
