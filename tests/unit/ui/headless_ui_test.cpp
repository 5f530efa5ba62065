/*
 * Drives the headless UI with a fake clock, so no test needs a real window or real time. Message
 * boxes, file dialogs and modal forms take the answers queued in ui.script(), in order. An answer
 * that is missing, or meant for another text or form, throws UnansweredDialog and is kept in a
 * list; unless a test takes that list, it reaches the failure handler when the HeadlessUi is
 * destroyed. Timers fire only from advance() or processMessages(), in due-time order, and read the
 * time from the FakeClock given to the constructor. queue() actions run one per pump, all post()
 * actions run at the next pump, and run() pumps until the main form closes, terminate() is called
 * or nothing is left.
 */
#include "platform/fake/fake_clock.h"
#include "ui/headless/headless_ui.h"
#include "ui/ui_all.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace vq;

namespace {

// The machine's time of day as a timer handler sees it ("12:00:00.010"; the
// fake clock starts at noon).
std::string timeOfDay(FakeClock& clock) {
    const DateTime t = clock.now();
    char text[32];
    // Pads hours, minutes and seconds to two digits and milliseconds to three, so noon plus 10 ms
    // reads 12:00:00.010. That is 12 characters plus the terminator, well inside 32 bytes.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                  t.millisecond);
    return text;
}

// A main window with the scan loop's shape: "Quick scan" runs steps and
// pumps messages between them until "Abort" sets the flag.
struct ScanWindow {
    Form form{"TForm1", "Velqora Pro - SE", 605, 300};
    Button& scan = form.add<Button>("Button2", "Quick scan", {0, 0, 75, 25});
    Button& abort = form.add<Button>("Button3", "Abort", {80, 0, 75, 25});
    Timer& timer = form.add<Timer>("Timer1");
    // Starts true so the window reads as idle before any scan; the scan handler clears it and
    // Abort sets it again.
    bool aborted = true;
    // Counts loop iterations, so a test can tell how many pumps ran before Abort took effect.
    int steps = 0;

    explicit ScanWindow(Ui& ui) {
        ui.addForm(form);
        // The handler captures ui by reference, so the Ui must outlive the window's buttons. Scan
        // stays disabled while the loop runs, so a queued second click on it does nothing.
        scan.OnClick = [this, &ui] {
            aborted = false;
            scan.setEnabled(false);
            // Runs at most 100 steps and pumps once per step, so a queued Abort ends the loop
            // after the step whose pump delivered it.
            for (int i = 0; i < 100 && !aborted; ++i) {
                ++steps;
                ui.processMessages();
            }
            // Scan is enabled again whether the loop ended by Abort or after 100 steps.
            scan.setEnabled(true);
        };
        abort.OnClick = [this] { aborted = true; };
    }
};

} // namespace

TEST(HeadlessUi, ScriptedAnswersAreUsedInOrderAndEveryBoxIsRecorded) {
    FakeClock clock;
    HeadlessUi ui(clock);
    // Answers are used first in, first out. This answer's text "fix selected" occurs in the
    // question below; the next test shows that an answer whose text does not fit the box leaves it
    // unanswered.
    ui.script().answerBox(MsgResult::Yes, "fix selected");
    ui.script().answerBox(MsgResult::Ok);

    MessageBoxOptions question;
    question.text = "Do you wish to fix selected alerts?";
    question.caption = "Question";
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Question;
    question.defaultButton = 2;
    EXPECT_EQ(ui.messageBox(question), MsgResult::Yes);
    EXPECT_EQ(ui.messageBox("Done.", "Information", MsgButtons::Ok, MsgIcon::Information),
              MsgResult::Ok);

    ASSERT_EQ(ui.boxes().size(), 2u);
    const auto& first = ui.boxes()[0];
    EXPECT_EQ(first.options.text, "Do you wish to fix selected alerts?");
    EXPECT_EQ(first.options.caption, "Question");
    EXPECT_EQ(first.options.icon, MsgIcon::Question);
    EXPECT_EQ(first.options.buttons, MsgButtons::YesNo);
    EXPECT_EQ(first.options.defaultButton, 2);
    // Both flags read true although the question never set them.
    EXPECT_TRUE(first.options.topMost);
    EXPECT_TRUE(first.options.foreground);
    EXPECT_EQ(first.answer, MsgResult::Yes);
    EXPECT_EQ(ui.boxes()[1].options.icon, MsgIcon::Information);
    // Both scripted answers were used and nothing is left unanswered, so destroying ui reports no
    // failure.
    EXPECT_EQ(ui.script().pendingBoxAnswers(), 0u);
    EXPECT_TRUE(ui.unansweredBoxes().empty());
}

TEST(HeadlessUi, AnUnansweredBoxThrowsAndIsListed) {
    FakeClock clock;
    HeadlessUi ui(clock);
    // With no answer scripted, the box throws and its text joins the list of unanswered boxes.
    EXPECT_THROW(ui.messageBox("Surprise", "Alert", MsgButtons::Ok, MsgIcon::Information),
                 UnansweredDialog);
    // A box whose text does not match the scripted answer counts as unanswered.
    ui.script().answerBox(MsgResult::No, "quarantine");
    // The scripted No stays queued because "quarantine" does not fit this question; the recorded
    // entry names the text it expected.
    EXPECT_THROW(ui.messageBox("Do you wish to fix selected alerts?", "Question", MsgButtons::YesNo,
                               MsgIcon::Question),
                 UnansweredDialog);
    ASSERT_EQ(ui.unansweredBoxes().size(), 2u);
    EXPECT_NE(ui.unansweredBoxes()[0].find("Surprise"), std::string::npos);
    EXPECT_NE(ui.unansweredBoxes()[1].find("quarantine"), std::string::npos);
    EXPECT_EQ(ui.script().pendingBoxAnswers(), 1u);
    // takeUnanswered returns the list and empties it. Without this call, the destructor would
    // report both boxes and, by default, abort the process, as the death test below shows.
    EXPECT_EQ(ui.script().takeUnanswered().size(), 2u);
    EXPECT_TRUE(ui.unansweredBoxes().empty());
}

TEST(HeadlessUi, UnansweredBoxesSwallowedByTheProgramStillFailAtTheEnd) {
    std::string report;
    {
        FakeClock clock;
        HeadlessUi ui(clock);
        // The handler takes the place of the default abort and receives the report when ui is
        // destroyed at the end of this block.
        ui.setFailureHandler([&](const std::string& r) { report = r; });
        try {
            ui.messageBox("Cannot open file files.dat", "Velqora Pro v4 - SE", MsgButtons::Ok,
                          MsgIcon::Error);
        } catch (...) {
            // the program's own error handling swallows it
        }
    }
    // The report still names the box, although the program's own catch hid the exception.
    EXPECT_NE(report.find("Cannot open file files.dat"), std::string::npos);
}

TEST(HeadlessUi, OkBoxesCanBeAnsweredAutomaticallyButQuestionsCannot) {
    FakeClock clock;
    HeadlessUi ui(clock);
    // Auto-answer covers boxes with only an OK button; a Yes/No question still needs a scripted
    // answer.
    ui.script().setAutoAnswerOk(true);
    EXPECT_EQ(ui.messageBox("Info", "Information", MsgButtons::Ok, MsgIcon::Information),
              MsgResult::Ok);
    EXPECT_THROW(ui.messageBox("Sure?", "Question", MsgButtons::YesNo, MsgIcon::Question),
                 UnansweredDialog);
    // Empties the unanswered list so the Yes/No box does not fail the test when ui is destroyed.
    ui.script().takeUnanswered();
}

TEST(HeadlessUi, FileAndFolderDialogsAnswerFromTheScript) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ui.script().answerOpenFile("C:\\x\\a.exe");
    // nullopt scripts a cancelled dialog, and openFileDialog returns it as nullopt.
    ui.script().answerOpenFile(std::nullopt);
    ui.script().answerSaveFile("C:\\report.txt");
    ui.script().answerFolder("C:\\Program Files");
    FileDialogOptions open;
    open.title = "Add task into Quaranteen";
    EXPECT_EQ(ui.openFileDialog(open), "C:\\x\\a.exe");
    EXPECT_EQ(ui.openFileDialog(open), std::nullopt);
    FileDialogOptions save;
    save.filter = "Text files (*.txt)|*.txt";
    EXPECT_EQ(ui.saveFileDialog(save), "C:\\report.txt");
    EXPECT_EQ(ui.browseForFolder({}), "C:\\Program Files");
    // The single folder answer is used up, so a second browse finds nothing scripted.
    EXPECT_THROW(ui.browseForFolder({}), UnansweredDialog);
    ui.script().takeUnanswered();
    // Only the four answered dialogs are recorded: opens at 0 and 1, the save at 2 and the folder
    // at 3. The unanswered browse is not among them.
    ASSERT_EQ(ui.script().fileDialogs().size(), 4u);
    EXPECT_EQ(ui.script().fileDialogs()[0].title, "Add task into Quaranteen");
    EXPECT_EQ(ui.script().fileDialogs()[2].kind, DialogKind::SaveFile);
    EXPECT_EQ(ui.script().fileDialogs()[2].filter, "Text files (*.txt)|*.txt");
}

TEST(HeadlessUi, TimersFireByTheMachineClockInOrder) {
    FakeClock clock;
    HeadlessUi ui(clock);
    Form form("F", "F", 10, 10);
    auto& fast = form.add<Timer>("Timer1");
    auto& slow = form.add<Timer>("Timer3");
    std::vector<std::string> log;
    fast.setInterval(10);
    slow.setInterval(25);
    fast.OnTimer = [&] { log.push_back("fast@" + timeOfDay(clock)); };
    slow.OnTimer = [&] { log.push_back("slow@" + timeOfDay(clock)); };
    // Enabling before addForm still schedules the timer once the form is registered. Both timers
    // count from time 0.
    fast.setEnabled(true); // before the form is registered
    ui.addForm(form);
    slow.setEnabled(true);

    // Nothing is due before 10 ms. advance returns the number of timer events it fired.
    EXPECT_EQ(ui.advance(9), 0u);
    // From 9 to 30 ms, fast fires at 10, 20 and 30 and slow at 25: four events in due order, each
    // handler seeing the clock at its own due time.
    EXPECT_EQ(ui.advance(21), 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"fast@12:00:00.010", "fast@12:00:00.020",
                                             "slow@12:00:00.025", "fast@12:00:00.030"}));
    // The fake tick count starts at 1000000 ms, so 30 ms later it reads 1000030, and ui.now()
    // gives the same count.
    EXPECT_EQ(clock.tickCount(), 1000030u);
    EXPECT_EQ(ui.now(), 1000030);

    // A disabled timer does not fire; enabling restarts its interval.
    log.clear();
    // Disabled at 30 ms, fast stays silent while slow fires at 50. Enabled again at 50, fast next
    // fires at 60, one full interval later, not on its old 10 ms grid.
    fast.setEnabled(false);
    EXPECT_FALSE(ui.timerRunning(fast));
    ui.advance(20);
    fast.setEnabled(true);
    ui.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"slow@12:00:00.050", "fast@12:00:00.060"}));
}

TEST(HeadlessUi, TimersFireOnTheNextPumpWhenTheProgramMovesTheClock) {
    FakeClock clock;
    HeadlessUi ui(clock);
    Form form("TForm1", "T", 10, 10);
    auto& timer = form.add<Timer>("Timer1");
    timer.setInterval(1000);
    std::vector<std::string> log;
    timer.OnTimer = [&] { log.push_back(timeOfDay(clock)); };
    ui.addForm(form);
    timer.setEnabled(true);

    // sleep takes the clock to 999 ms; the timer is due at 1000, so this pump delivers nothing.
    clock.sleep(999); // the program waits on the machine's clock
    ui.processMessages();
    EXPECT_TRUE(log.empty());
    // The clock is now at 3000 ms, past the due times 1000, 2000 and 3000.
    clock.advance(2001);
    EXPECT_TRUE(log.empty()); // only a pump delivers timer events
    // The pump fires once and schedules the next event one interval after the current time, at
    // 4000, which the advance below reaches.
    ui.processMessages();
    // Three periods passed without a pump: one timer event, as a window gets.
    EXPECT_EQ(log, (std::vector<std::string>{"12:00:03.000"}));
    EXPECT_EQ(clock.tickCount(), 1003000u);
    ui.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"12:00:03.000", "12:00:04.000"}));
}

TEST(HeadlessUi, AOneShotTimerStopsItselfAndCanStartAnother) {
    FakeClock clock;
    HeadlessUi ui(clock);
    Form main("TForm1", "T", 10, 10);
    Form dialog("TForm2", "Select your action", 10, 10);
    auto& timer3 = main.add<Timer>("Timer3");
    auto& dialogTimer = dialog.add<Timer>("Timer1");
    ui.addForm(main);
    ui.addForm(dialog);
    timer3.setInterval(2000);
    dialogTimer.setInterval(1000);
    int checks = 0;
    // The handler disables its own timer first, so it fires once even across the long advance. It
    // then starts the dialog timer, counting from 2000 ms.
    timer3.OnTimer = [&] {
        timer3.setEnabled(false);
        ++checks;
        dialogTimer.setEnabled(true);
    };
    dialogTimer.OnTimer = [&] {
        dialogTimer.setEnabled(false);
        dialog.show();
    };
    timer3.setEnabled(true);
    // At 2999 ms the dialog timer, due at 3000, has not fired yet.
    ui.advance(2999);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(dialog.visible());
    // One more millisecond reaches 3000, and the dialog timer shows the form and disables itself.
    ui.advance(1);
    EXPECT_TRUE(dialog.visible());
    ui.advance(100000);
    EXPECT_EQ(checks, 1);
}

TEST(HeadlessUi, QueuedActionsRunOnePerPumpInsideLongLoops) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ScanWindow w(ui);
    w.form.show();
    // Pumps take one queued action each, in order. The scan loop's first pump clicks the disabled
    // Scan, which does nothing; its second pump clicks Abort, so the loop stops after two steps.
    ui.queue([&] { w.scan.click(); }); // disabled while the scan runs: ignored
    ui.queue([&] { w.abort.click(); });
    w.scan.click();
    EXPECT_TRUE(w.aborted);
    EXPECT_EQ(w.steps, 2);
    EXPECT_EQ(ui.queuedActions(), 0u);
    EXPECT_TRUE(w.scan.enabled());
}

TEST(HeadlessUi, PumpClockStepLetsTimerDrivenWaitsEnd) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ScanWindow w(ui);
    w.form.show();
    double seconds = 0;
    w.timer.setInterval(10);
    w.timer.OnTimer = [&] { seconds += 0.01; };
    w.timer.setEnabled(true);
    // Each pump moves the fake clock by 10 ms, so the 10 ms timer fires on every pump and a wait
    // on a timer-driven counter can end.
    ui.setPumpClockStep(10);
    int pumps = 0;
    // pumps < 1000 bounds the loop if the clock does not move; a little over 400 pumps take
    // seconds past 4.0.
    while (seconds <= 4.0 && pumps < 1000) {
        ui.processMessages();
        ++pumps;
    }
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(pumps, 1000);
}

TEST(HeadlessUi, PostFromAnotherThreadRunsOnTheNextPump) {
    FakeClock clock;
    HeadlessUi ui(clock);
    std::atomic<int> delivered{0};
    std::thread::id ranOn;
    // The worker only posts; nothing runs until the main thread pumps.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            ui.post([&] {
                ++delivered;
                ranOn = std::this_thread::get_id();
            });
    });
    worker.join();
    EXPECT_EQ(delivered, 0);
    // The posts are pending, so the wait returns true without running them.
    EXPECT_TRUE(ui.waitForPosted(std::chrono::milliseconds(1)));
    ui.processMessages();
    EXPECT_EQ(delivered, 100);
    // Every posted action ran on the thread that pumped, not on the worker.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The pump ran every pending post, so the wait times out and returns false.
    EXPECT_FALSE(ui.waitForPosted(std::chrono::milliseconds(1)));
}

TEST(HeadlessUi, RunEndsWhenTheMainFormClosesOrNothingIsLeft) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ScanWindow w(ui);
    int resizes = 0;
    w.form.OnResize = [&] { ++resizes; };
    ui.queue([&] { w.abort.click(); });
    ui.queue([&] { w.form.close(); });
    // This action must not run: run() returns as soon as the main form closes, which leaves it
    // queued.
    ui.queue([&] { ADD_FAILURE() << "ran after the main form closed"; });
    // run shows the form, which gives the one OnResize, then pumps the queued Abort click and the
    // close.
    ui.run(w.form);
    EXPECT_TRUE(w.form.closed());
    EXPECT_FALSE(w.form.visible());
    EXPECT_EQ(resizes, 1); // shown once
    EXPECT_EQ(ui.queuedActions(), 1u);

    HeadlessUi idle(clock);
    ScanWindow other(idle);
    // With nothing queued, run returns at once and leaves the form open.
    idle.run(other.form); // nothing queued: returns at once with the form open
    EXPECT_TRUE(other.form.visible());
    // terminate ends the second run before the action queued after it.
    idle.queue([&] { idle.terminate(); });
    idle.queue([&] { ADD_FAILURE() << "ran after terminate"; });
    idle.run(other.form);
    EXPECT_TRUE(idle.terminated());
}

TEST(HeadlessUi, RemembersTheLastPopupAndTheBusyCursor) {
    FakeClock clock;
    HeadlessUi ui(clock);
    Form form("TFormR", "Report Manager", 10, 10);
    auto& pop = form.add<PopupMenu>("Pop2");
    ui.addForm(form);
    // lastPopup stays null until a popup menu on a registered form pops up.
    EXPECT_EQ(ui.lastPopup(), nullptr);
    pop.popup();
    EXPECT_EQ(ui.lastPopup(), &pop);
    ui.setBusyCursor(true);
    EXPECT_TRUE(ui.busyCursor());
}

TEST(HeadlessUiDeathTest, ByDefaultALeftUnansweredBoxAbortsTheTestProgram) {
    // Without a failure handler, a box still in the unanswered list at destruction ends the
    // process with its text, even after the program caught the exception.
    EXPECT_DEATH(
        {
            FakeClock clock;
            HeadlessUi ui(clock);
            try {
                ui.messageBox("Lost box", "Alert", MsgButtons::Ok, MsgIcon::Information);
            } catch (const UnansweredDialog&) {
            }
        },
        "Lost box");
}

TEST(HeadlessUi, AFormDestroyedFirstLeavesNoTimersBehind) {
    FakeClock clock;
    HeadlessUi ui(clock);
    {
        // The form and its timer go out of scope before ui, so ui must drop the form's timers
        // then; otherwise advance would call a destroyed handler.
        Form form("F", "F", 10, 10);
        auto& timer = form.add<Timer>("Timer1");
        timer.setInterval(10);
        timer.OnTimer = [] { ADD_FAILURE() << "timer of a destroyed form fired"; };
        ui.addForm(form);
        timer.setEnabled(true);
        EXPECT_TRUE(ui.timerRunning(timer));
    }
    // advance returns zero because no timer remains.
    EXPECT_EQ(ui.advance(100), 0u);
}

TEST(HeadlessUi, RunDoesNotRegisterARegisteredFormAgain) {
    FakeClock clock;
    // Counts addForm calls through the virtual override, so the test can see when run registers a
    // form.
    struct CountingUi : HeadlessUi {
        using HeadlessUi::HeadlessUi;
        int registrations = 0;
        void addForm(Form& form) override {
            ++registrations;
            HeadlessUi::addForm(form);
        }
    } ui(clock);
    Form main("TForm1", "T", 10, 10);
    ui.addForm(main);
    // main is registered already, so run does not call addForm again; other is not, so the second
    // run registers it.
    ui.run(main);
    EXPECT_EQ(ui.registrations, 1);
    Form other("TForm2", "T", 10, 10);
    ui.run(other);
    EXPECT_EQ(ui.registrations, 2);
}

TEST(HeadlessUi, TimersDueAtTheSameTimeFireInTheOrderTheyWereScheduled) {
    FakeClock clock;
    HeadlessUi ui(clock);
    Form form("F", "F", 10, 10);
    auto& slow = form.add<Timer>("A");
    auto& fast = form.add<Timer>("B");
    std::vector<std::string> log;
    slow.setInterval(20);
    fast.setInterval(10);
    slow.OnTimer = [&] { log.push_back("A@" + timeOfDay(clock)); };
    fast.OnTimer = [&] { log.push_back("B@" + timeOfDay(clock)); };
    ui.addForm(form);
    slow.setEnabled(true);
    fast.setEnabled(true);
    ui.advance(20);
    // At 20 ms both are due: A has waited since 0, B was rescheduled at 10.
    EXPECT_EQ(log,
              (std::vector<std::string>{"B@12:00:00.010", "A@12:00:00.020", "B@12:00:00.020"}));
}

namespace {

// A question window: OK and Cancel give their results, "Details" a button id
// of its own, and a check box the caller reads afterwards.
struct ConfirmForm {
    Form form{"TForm12", "Confirm cleaning", 300, 120};
    CheckBox& backup =
        form.add<CheckBox>("cbxBackup", "Keep a copy in quarantine", {8, 8, 200, 20});
    Button& ok = form.add<Button>("btnOK", "OK", {8, 80, 75, 25});
    Button& cancel = form.add<Button>("btnCancel", "Cancel", {90, 80, 75, 25});
    Button& details = form.add<Button>("btnDetails", "Details", {172, 80, 75, 25});
    int shows = 0;
    bool mayClose = true;
    ConfirmForm() {
        ok.setModalResult(ModalResult::Ok);
        cancel.setModalResult(ModalResult::Cancel);
        // Details ends the modal loop with the result 100, which showModal returns unchanged.
        details.setModalResult(ModalResult{100});
        form.OnShow = [this] { ++shows; };
        // Returning false keeps the form open; mayClose lets a test refuse the close.
        form.OnCloseQuery = [this] { return mayClose; };
    }
};

} // namespace

TEST(HeadlessUi, ModalFormsEndWithTheResultTheirScriptedAnswerGives) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ConfirmForm confirm;
    // Modal answers are matched by form name and used in order. Each one is either a function that
    // acts on the shown form or a result to end it with.
    ui.script().answerModal("TForm12", [](Form& f) {
        f.findAs<CheckBox>("cbxBackup")->click();
        f.findAs<Button>("btnOK")->click();
    });
    ui.script().answerModal("TForm12", [](Form& f) { f.findAs<Button>("btnDetails")->click(); });
    // The close box ends the loop with Cancel, as the third showModal below checks.
    ui.script().answerModal("TForm12", [](Form& f) { f.close(); }); // the window's close box
    ui.script().answerModal("TForm12", ModalResult::No);

    EXPECT_EQ(ui.showModal(confirm.form), ModalResult::Ok);
    EXPECT_TRUE(confirm.backup.checked());
    EXPECT_FALSE(confirm.form.visible());
    // Once showModal returns, the form is hidden and no longer modal.
    EXPECT_FALSE(confirm.form.modal());
    EXPECT_EQ(ui.showModal(confirm.form), ModalResult{100});
    EXPECT_EQ(ui.showModal(confirm.form), ModalResult::Cancel);
    EXPECT_EQ(ui.showModal(confirm.form), ModalResult::No);
    // OnShow ran once for each of the four showModal calls.
    EXPECT_EQ(confirm.shows, 4);
    // Each showModal is recorded with its form name, caption and result.
    ASSERT_EQ(ui.modals().size(), 4u);
    EXPECT_EQ(ui.modals()[0].form, "TForm12");
    EXPECT_EQ(ui.modals()[0].caption, "Confirm cleaning");
    EXPECT_EQ(ui.modals()[1].result, ModalResult{100});
    EXPECT_EQ(ui.script().pendingModalAnswers(), 0u);
}

TEST(HeadlessUi, AnUnansweredOrUnfinishedModalFormFailsLikeAnUnansweredBox) {
    FakeClock clock;
    HeadlessUi ui(clock);
    ConfirmForm confirm;
    Form other("TForm3", "About", 100, 100);

    // With nothing scripted, showModal throws and hides the form again.
    EXPECT_THROW(ui.showModal(confirm.form), UnansweredDialog);
    EXPECT_FALSE(confirm.form.visible());
    // An answer meant for another form does not answer this one.
    ui.script().answerModal("TForm3", ModalResult::Ok);
    EXPECT_THROW(ui.showModal(confirm.form), UnansweredDialog);
    EXPECT_EQ(ui.showModal(other), ModalResult::Ok);
    // The window refuses to close, or OK's handler takes the result back:
    // the scripted OK leaves it open.
    auto clickOk = [](Form& f) { f.findAs<Button>("btnOK")->click(); };
    // With closing refused, the scripted OK click leaves the form open; showModal counts that as
    // unanswered, and the modal result afterwards is None.
    confirm.mayClose = false;
    ui.script().answerModal("TForm12", clickOk);
    EXPECT_THROW(ui.showModal(confirm.form), UnansweredDialog);
    EXPECT_FALSE(confirm.form.visible());
    EXPECT_EQ(confirm.form.modalResult(), ModalResult::None);
    confirm.mayClose = true;
    confirm.ok.OnClick = [&] { confirm.form.setModalResult(ModalResult::None); };
    ui.script().answerModal("TForm12", clickOk);
    EXPECT_THROW(ui.showModal(confirm.form), UnansweredDialog);

    // The four entries are the first throw, the mismatch naming the expected form, and the two
    // forms left open. Only TForm3's modal was recorded.
    const auto unanswered = ui.script().takeUnanswered();
    ASSERT_EQ(unanswered.size(), 4u);
    EXPECT_NE(unanswered[0].find("unanswered modal form TForm12"), std::string::npos);
    EXPECT_NE(unanswered[1].find("expected TForm3"), std::string::npos);
    EXPECT_NE(unanswered[2].find("left open"), std::string::npos);
    EXPECT_NE(unanswered[3].find("left open"), std::string::npos);
    EXPECT_EQ(ui.modals().size(), 1u);
}

TEST(HeadlessUiDeathTest, AnUnansweredModalFormSwallowedByTheProgramAbortsTheTestProgram) {
    EXPECT_DEATH(
        {
            FakeClock clock;
            HeadlessUi ui(clock);
            ConfirmForm confirm;
            try {
                // An unanswered modal form that the program swallows still aborts at destruction,
                // and the message carries the form name.
                ui.showModal(confirm.form);
            } catch (const UnansweredDialog&) {
            }
        },
        "modal form TForm12");
}
