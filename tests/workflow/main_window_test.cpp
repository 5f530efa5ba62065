// The main window: pages, hints, status panels, timers, the hidden menu and
// the end of the program.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/main_form.h"
#include "settings/ignore_list_form.h"
#include "settings/language_form.h"
#include "settings/report_manager_form.h"
#include "settings/scan_options_form.h"
#include "tools/process_manager_form.h"
#include "tools/quarantine_form.h"

#include "shared_values.h"

#include <gtest/gtest.h>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::DatabaseHeader;

// Each test gets an app that has started with the shared database header and run until idle.
class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        h.putDatabase(DatabaseHeader);
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TForm1& main() { return *h.windows().Form1; }

    AppHarness h;
};

} // namespace

TEST_F(MainWindow, LooksAsDesigned) {
    EXPECT_EQ(main().caption(), "Velqora Pro - SE");
    EXPECT_EQ(main().clientWidth(), 605);
    EXPECT_EQ(main().clientHeight(), 300);
    EXPECT_EQ(main().borderStyle(), BorderStyle::Single);
    EXPECT_TRUE(main().minimizeBox());
    EXPECT_FALSE(main().maximizeBox());
    EXPECT_EQ(main().position(), FormPosition::ScreenCenter);
    // Six pages: home plus results, tasks, startup, about and services.
    EXPECT_EQ(main().Note1.pageCount(), 6u);

    ASSERT_EQ(main().sb1.panels().size(), 3u);
    EXPECT_EQ(main().sb1.panels()[0].width, 280);
    EXPECT_EQ(main().sb1.panels()[1].width, 150);
    EXPECT_EQ(main().sb1.panels()[2].width, 50);

    EXPECT_EQ(main().GroupBox1.caption(), "Welcome");
    EXPECT_TRUE(main().Memo1.readOnly());
    EXPECT_FALSE(main().Memo1.lines().empty());
    EXPECT_TRUE(main().Memo2.readOnly());
    EXPECT_EQ(displayText(main().Label1.caption()), "Worms & Viruses list:");
    EXPECT_EQ(main().Label5.caption(), "Velqora Pro - SE (Buld date: 7.5.2014)");

    // Nothing scanned yet.
    EXPECT_TRUE(main().Button1.enabled());
    EXPECT_FALSE(main().Button3.enabled());
    EXPECT_FALSE(main().Button2.enabled());
    EXPECT_FALSE(main().xpButton5.enabled());
    EXPECT_FALSE(main().cbx1.checked());

    EXPECT_FALSE(main().Timer1.enabled());
    EXPECT_EQ(main().Timer1.interval(), 10);
    EXPECT_EQ(main().Timer3.interval(), 2000);

    // These menu items stay hidden; a later test shows that clicking them runs the buttons'
    // handlers.
    for (MenuItem* item : {&main().Fixcurrentthreats1, &main().AddtoQuarantine1,
                           &main().Reportfalsepositive1, &main().Savescanreport1})
        EXPECT_FALSE(item->visible()) << item->caption();
}

TEST_F(MainWindow, EveryControlFitsTheClientArea) {
    for (Component* c : main().components()) {
        const Bounds& b = c->bounds();
        // Timers, menus and pages have no place on the form, so only visible controls are checked
        // against the 605 by 300 client area.
        if (c->kind() == Kind::Timer || c->kind() == Kind::MainMenu ||
            c->kind() == Kind::MenuItem || c->kind() == Kind::Page)
            continue;
        EXPECT_GE(b.left, 0) << c->name();
        EXPECT_GE(b.top, 0) << c->name();
        EXPECT_LE(b.left + b.width, 605) << c->name();
        EXPECT_LE(b.top + b.height, 300) << c->name();
        // A zero size would pass the edge checks while leaving the control unseen.
        EXPECT_GT(b.width, 0) << c->name();
        EXPECT_GT(b.height, 0) << c->name();
    }
}

TEST_F(MainWindow, ShowingSetsTheStopFlagTheGroupCaptionAndStartsTheUpdateTimer) {
    // The stop flag is set when the window is first shown, so no scan counts as running.
    EXPECT_TRUE(h.app().scan.ScanAborted);
    EXPECT_EQ(main().GroupBox1.caption(), "Welcome");
    EXPECT_TRUE(main().Timer3.enabled());
    EXPECT_TRUE(h.ui.timerRunning(main().Timer3));

    // Showing again after a language change reads the texts afresh.
    main().hide();
    h.app().scan.ScanAborted = false;
    h.app().messages[Msg::Welcome] = "Willkommen";
    h.app().messages[Msg::LastUpdate] = "Stand: ";
    main().show();
    EXPECT_TRUE(h.app().scan.ScanAborted);
    EXPECT_EQ(main().GroupBox1.caption(), "Willkommen");
    // Panel 2 and Label2 both show the LastUpdate text followed by the database header.
    EXPECT_EQ(main().sb1.panelText(2), "Stand: " + DatabaseHeader);
    EXPECT_EQ(main().Label2.caption(), "Stand: " + DatabaseHeader);
}

TEST_F(MainWindow, ResizeRefreshesTheDatabaseDateAndTheGroupCaptionButNothingElseOfShowing) {
    // Texts changed since the showing, as a language loaded later changes them.
    h.app().messages[Msg::Welcome] = "Willkommen";
    h.app().messages[Msg::LastUpdate] = "Stand: ";
    main().sb1.setPanelText(2, "stale");
    main().Label2.setCaption("stale");
    // Letting Timer3 fire and stop first gives the check below meaning: the resize must not start
    // it again.
    h.ui.advance(2000);
    ASSERT_FALSE(main().Timer3.enabled());
    h.app().scan.ScanAborted = false;

    main().resized();
    EXPECT_EQ(main().GroupBox1.caption(), "Willkommen");
    EXPECT_EQ(main().sb1.panelText(2), "Stand: Database of 12.03.2014           ");
    EXPECT_EQ(main().Label2.caption(), "Stand: Database of 12.03.2014           ");
    // Only a showing sets the stop flag and starts the update check.
    EXPECT_FALSE(h.app().scan.ScanAborted);
    EXPECT_FALSE(main().Timer3.enabled());
}

TEST_F(MainWindow, Timer3TicksOnceAfterTwoSecondsAndStops) {
    // Timer3 is still running one millisecond before its 2000 ms interval.
    h.ui.advance(1999);
    EXPECT_TRUE(h.ui.timerRunning(main().Timer3));
    h.ui.advance(1);
    EXPECT_FALSE(main().Timer3.enabled());
    EXPECT_FALSE(h.ui.timerRunning(main().Timer3));
    // Nothing more happens in the next ten seconds, so the timer runs only once.
    EXPECT_EQ(h.ui.advance(10000), 0u);
    // No update was offered, so the action dialog stays away.
    EXPECT_FALSE(h.windows().Form2->Timer1.enabled());
    EXPECT_FALSE(h.windows().Form2->visible());
}

TEST_F(MainWindow, ButtonHintsShowInPanel0FromTheMessageTable) {
    const struct {
        Component* button;
        int page;
        std::size_t message;
    } hints[] = {
        {&main().Button4, 0, Msg::ScanHint},
        {&main().Button5, 0, Msg::UpdateHint},
        {&main().Button8, 0, Msg::ProcessesHint},
        {&main().Button7, 0, Msg::StartupHint},
        {&main().Button9, 0, Msg::FullReportHint},
        {&main().Button17, 0, Msg::ExitHint},
        {&main().Button10, 0, Msg::AboutHint},
        {&main().xpButton1, 0, Msg::ReportBugHint},
        {&main().xpButton2, 0, Msg::ReportVirusHint},
        {&main().xpButton3, 0, Msg::Quarantine},
        {&main().xpButton7, 0, Msg::ServicesHint},
        {&main().Button1, 1, Msg::StartScanHint},
        {&main().Button3, 1, Msg::AbortHint},
        {&main().Button2, 1, Msg::FixHint},
        {&main().xpButton5, 1, Msg::AddToQuarantineHint},
        {&main().Button6, 1, Msg::BackHint},
        {&main().Button13, 2, Msg::BackHint},
        {&main().Button16, 3, Msg::BackHint},
        {&main().Button18, 4, Msg::BackHint},
        {&main().xpButton8, 5, Msg::BackHint},
        {&main().Button11, 2, Msg::TerminateHint},
        {&main().Button12, 2, Msg::RefreshTasksHint},
        {&main().Button14, 3, Msg::DeleteStartupHint},
        {&main().Button15, 3, Msg::RefreshStartupHint},
        {&main().xpButton14, 3, Msg::DetailsHint},
        {&main().xpButton13, 5, Msg::DetailsHint},
        {&main().xpButton12, 5, Msg::RefreshServicesHint},
        {&main().xpButton11, 5, Msg::RestartServiceHint},
        {&main().xpButton9, 5, Msg::StopServiceHint},
        {&main().xpButton10, 5, Msg::StartServiceHint},
    };
    // Each button's page is made active before the hover. The panel is cleared and the message is
    // given a unique text, so a stale or wrong hint fails the check.
    for (const auto& hint : hints) {
        main().Note1.setActivePage(hint.page);
        // Disabled buttons take no mouse input; enable them for the hover.
        hint.button->setEnabled(true);
        h.app().messages[hint.message] = "hint " + std::to_string(hint.message);
        main().sb1.setPanelText(0, "");
        hint.button->mouseMove({});
        EXPECT_EQ(main().sb1.panelText(0), "hint " + std::to_string(hint.message))
            << hint.button->name();
    }
}

TEST_F(MainWindow, ButtonsSwitchPagesAndBackReturnsHome) {
    const struct {
        Button* button;
        int page;
    } cases[] = {
        {&main().Button4, TForm1::ResultsPage},    {&main().Button8, TForm1::TasksPage},
        {&main().Button7, TForm1::StartupPage},    {&main().Button10, TForm1::AboutPage},
        {&main().xpButton7, TForm1::ServicesPage},
    };
    const struct {
        int page;
        Button* back;
    } backs[] = {
        {TForm1::ResultsPage, &main().Button6},    {TForm1::TasksPage, &main().Button13},
        {TForm1::StartupPage, &main().Button16},   {TForm1::AboutPage, &main().Button18},
        {TForm1::ServicesPage, &main().xpButton8},
    };
    // "Scan for viruses" asks whether to scan once on the results page.
    h.ui.script().answerBox(MsgResult::No, "Would you like to scan");
    for (const auto& c : cases) {
        main().Note1.setActivePage(0);
        // click returns true when the button takes the click.
        EXPECT_TRUE(c.button->click()) << c.button->caption();
        EXPECT_EQ(main().Note1.activePage(), c.page) << c.button->caption();
    }
    for (const auto& b : backs) {
        main().Note1.setActivePage(b.page);
        EXPECT_TRUE(b.back->click()) << b.page;
        EXPECT_EQ(main().Note1.activePage(), 0) << b.page;
    }
}

TEST_F(MainWindow, ButtonsShowTheirWindows) {
    main().Note1.setActivePage(0);
    main().Button9.click();
    EXPECT_TRUE(h.windows().FormR->visible());
    main().xpButton3.click();
    EXPECT_TRUE(h.windows().Form9->visible());
    main().Note1.setActivePage(TForm1::StartupPage);
    main().xpButton14.click();
    EXPECT_TRUE(h.windows().frmMain->visible());
    // Hiding between the two clicks makes the second visibility check show that the services
    // button opens the window too.
    h.windows().frmMain->hide();
    main().Note1.setActivePage(TForm1::ServicesPage);
    main().xpButton13.click();
    EXPECT_TRUE(h.windows().frmMain->visible());
}

TEST_F(MainWindow, ActionsWithoutAVisibleControlShowTheirWindows) {
    main().IgnoreList1Click();
    EXPECT_TRUE(h.windows().FormIG->visible());
    main().Scanwithoptions1Click();
    EXPECT_TRUE(h.windows().optscan->visible());
    main().xpButton25Click();
    EXPECT_TRUE(h.windows().FormL->visible());
    // Opening the language window also writes its hint to panel 0.
    EXPECT_EQ(main().sb1.panelText(0), "Select language.");
}

TEST_F(MainWindow, AbortRaisesTheStopFlag) {
    h.app().scan.ScanAborted = false;
    main().Note1.setActivePage(TForm1::ResultsPage);
    // Disabled while nothing runs.
    EXPECT_FALSE(main().Button3.click());
    EXPECT_FALSE(h.app().scan.ScanAborted);
    main().Button3.setEnabled(true);
    EXPECT_TRUE(main().Button3.click());
    EXPECT_TRUE(h.app().scan.ScanAborted);
}

TEST_F(MainWindow, TheHiddenMenuRunsTheButtonsActions) {
    int fix = 0;
    int quarantine = 0;
    // The handlers are swapped for counters, so each menu click is seen to run its button's action
    // exactly once.
    main().Button2.OnClick = [&] { ++fix; };
    main().xpButton5.OnClick = [&] { ++quarantine; };
    main().Fixcurrentthreats1.doClick();
    main().AddtoQuarantine1.doClick();
    EXPECT_EQ(fix, 1);
    EXPECT_EQ(quarantine, 1);
}

TEST(MainWindowClose, CloseEndsTheProgramWithExitCode0) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    ASSERT_EQ(h.startUp(), std::nullopt);
    // The exit click is queued so that it runs inside run(), which then returns the exit code.
    h.ui.queue([&] { h.windows().Form1->Button17.click(); });
    // Anything queued after the close never runs.
    bool ranAfterClose = false;
    // Queued after the close, this shows that the loop stops at once and drops any pending work.
    h.ui.queue([&] { ranAfterClose = true; });
    EXPECT_EQ(h.run(), 0);
    EXPECT_TRUE(h.windows().Form1->closed());
    EXPECT_FALSE(h.windows().Form1->visible());
    EXPECT_FALSE(ranAfterClose);
}
