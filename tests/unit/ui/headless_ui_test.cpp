#include "ui/headless/headless_ui.h"
#include "ui/ui_all.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vq;

namespace {

// A main window with the scan loop's shape: "Quick scan" runs steps and
// pumps messages between them until "Abort" sets the flag.
struct ScanWindow {
    Form form{"TForm1", "Velqora Pro - SE", 605, 300};
    Button& scan = form.add<Button>("Button2", "Quick scan", {0, 0, 75, 25});
    Button& abort = form.add<Button>("Button3", "Abort", {80, 0, 75, 25});
    Timer& timer = form.add<Timer>("Timer1");
    bool aborted = true;
    int steps = 0;

    explicit ScanWindow(Ui& ui) {
        ui.addForm(form);
        scan.OnClick = [this, &ui] {
            aborted = false;
            scan.setEnabled(false);
            for (int i = 0; i < 100 && !aborted; ++i) {
                ++steps;
                ui.processMessages();
            }
            scan.setEnabled(true);
        };
        abort.OnClick = [this] { aborted = true; };
    }
};

} // namespace

TEST(HeadlessUi, ScriptedAnswersAreUsedInOrderAndEveryBoxIsRecorded) {
    HeadlessUi ui;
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
    EXPECT_TRUE(first.options.topMost);
    EXPECT_TRUE(first.options.foreground);
    EXPECT_EQ(first.answer, MsgResult::Yes);
    EXPECT_EQ(ui.boxes()[1].options.icon, MsgIcon::Information);
    EXPECT_EQ(ui.script().pendingBoxAnswers(), 0u);
    EXPECT_TRUE(ui.unansweredBoxes().empty());
}

TEST(HeadlessUi, AnUnansweredBoxThrowsAndIsListed) {
    HeadlessUi ui;
    EXPECT_THROW(ui.messageBox("Surprise", "Alert", MsgButtons::Ok, MsgIcon::Information),
                 UnansweredDialog);
    // A box whose text does not match the scripted answer counts as unanswered.
    ui.script().answerBox(MsgResult::No, "quarantine");
    EXPECT_THROW(ui.messageBox("Do you wish to fix selected alerts?", "Question", MsgButtons::YesNo,
                               MsgIcon::Question),
                 UnansweredDialog);
    ASSERT_EQ(ui.unansweredBoxes().size(), 2u);
    EXPECT_NE(ui.unansweredBoxes()[0].find("Surprise"), std::string::npos);
    EXPECT_NE(ui.unansweredBoxes()[1].find("quarantine"), std::string::npos);
    EXPECT_EQ(ui.script().pendingBoxAnswers(), 1u);
    EXPECT_EQ(ui.script().takeUnanswered().size(), 2u);
    EXPECT_TRUE(ui.unansweredBoxes().empty());
}

TEST(HeadlessUi, UnansweredBoxesSwallowedByTheProgramStillFailAtTheEnd) {
    std::string report;
    {
        HeadlessUi ui;
        ui.setFailureHandler([&](const std::string& r) { report = r; });
        try {
            ui.messageBox("Cannot open file files.dat", "Velqora Pro v4 - SE", MsgButtons::Ok,
                          MsgIcon::Error);
        } catch (...) {
            // the program's own error handling swallows it
        }
    }
    EXPECT_NE(report.find("Cannot open file files.dat"), std::string::npos);
}

TEST(HeadlessUi, OkBoxesCanBeAnsweredAutomaticallyButQuestionsCannot) {
    HeadlessUi ui;
    ui.script().setAutoAnswerOk(true);
    EXPECT_EQ(ui.messageBox("Info", "Information", MsgButtons::Ok, MsgIcon::Information),
              MsgResult::Ok);
    EXPECT_THROW(ui.messageBox("Sure?", "Question", MsgButtons::YesNo, MsgIcon::Question),
                 UnansweredDialog);
    ui.script().takeUnanswered();
}

TEST(HeadlessUi, FileAndFolderDialogsAnswerFromTheScript) {
    HeadlessUi ui;
    ui.script().answerOpenFile("C:\\x\\a.exe");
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
    EXPECT_THROW(ui.browseForFolder({}), UnansweredDialog);
    ui.script().takeUnanswered();
    ASSERT_EQ(ui.script().fileDialogs().size(), 4u);
    EXPECT_EQ(ui.script().fileDialogs()[0].title, "Add task into Quaranteen");
    EXPECT_EQ(ui.script().fileDialogs()[2].kind, DialogKind::SaveFile);
    EXPECT_EQ(ui.script().fileDialogs()[2].filter, "Text files (*.txt)|*.txt");
}

TEST(HeadlessUi, TimersFireByTheTestClockInOrder) {
    HeadlessUi ui;
    Form form("F", "F", 10, 10);
    auto& fast = form.add<Timer>("Timer1");
    auto& slow = form.add<Timer>("Timer3");
    std::vector<std::string> log;
    fast.setInterval(10);
    slow.setInterval(25);
    fast.OnTimer = [&] { log.push_back("fast@" + std::to_string(ui.now())); };
    slow.OnTimer = [&] { log.push_back("slow@" + std::to_string(ui.now())); };
    fast.setEnabled(true); // before the form is registered
    ui.addForm(form);
    slow.setEnabled(true);

    EXPECT_EQ(ui.advance(9), 0u);
    EXPECT_EQ(ui.advance(21), 4u); // clock 30
    EXPECT_EQ(log, (std::vector<std::string>{"fast@10", "fast@20", "slow@25", "fast@30"}));
    EXPECT_EQ(ui.now(), 30);

    // A disabled timer does not fire; enabling restarts its interval.
    log.clear();
    fast.setEnabled(false);
    EXPECT_FALSE(ui.timerRunning(fast));
    ui.advance(20); // clock 50: slow at 50
    fast.setEnabled(true);
    ui.advance(10); // clock 60: fast at 60
    EXPECT_EQ(log, (std::vector<std::string>{"slow@50", "fast@60"}));
}

TEST(HeadlessUi, AOneShotTimerStopsItselfAndCanStartAnother) {
    HeadlessUi ui;
    Form main("TForm1", "T", 10, 10);
    Form dialog("TForm2", "Select your action", 10, 10);
    auto& timer3 = main.add<Timer>("Timer3");
    auto& dialogTimer = dialog.add<Timer>("Timer1");
    ui.addForm(main);
    ui.addForm(dialog);
    timer3.setInterval(2000);
    dialogTimer.setInterval(1000);
    int checks = 0;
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
    ui.advance(2999);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(dialog.visible());
    ui.advance(1);
    EXPECT_TRUE(dialog.visible());
    ui.advance(100000);
    EXPECT_EQ(checks, 1);
}

TEST(HeadlessUi, QueuedActionsRunOnePerPumpInsideLongLoops) {
    HeadlessUi ui;
    ScanWindow w(ui);
    w.form.show();
    ui.queue([&] { w.scan.click(); }); // disabled while the scan runs: ignored
    ui.queue([&] { w.abort.click(); });
    w.scan.click();
    EXPECT_TRUE(w.aborted);
    EXPECT_EQ(w.steps, 2);
    EXPECT_EQ(ui.queuedActions(), 0u);
    EXPECT_TRUE(w.scan.enabled());
}

TEST(HeadlessUi, PumpClockStepLetsTimerDrivenWaitsEnd) {
    HeadlessUi ui;
    ScanWindow w(ui);
    w.form.show();
    double seconds = 0;
    w.timer.setInterval(10);
    w.timer.OnTimer = [&] { seconds += 0.01; };
    w.timer.setEnabled(true);
    ui.setPumpClockStep(10);
    int pumps = 0;
    while (seconds <= 4.0 && pumps < 1000) {
        ui.processMessages();
        ++pumps;
    }
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(pumps, 1000);
}

TEST(HeadlessUi, PostFromAnotherThreadRunsOnTheNextPump) {
    HeadlessUi ui;
    std::atomic<int> delivered{0};
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            ui.post([&] {
                ++delivered;
                ranOn = std::this_thread::get_id();
            });
    });
    worker.join();
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(ui.waitForPosted(std::chrono::milliseconds(1)));
    ui.processMessages();
    EXPECT_EQ(delivered, 100);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(ui.waitForPosted(std::chrono::milliseconds(1)));
}

TEST(HeadlessUi, RunEndsWhenTheMainFormClosesOrNothingIsLeft) {
    HeadlessUi ui;
    ScanWindow w(ui);
    int resizes = 0;
    w.form.OnResize = [&] { ++resizes; };
    ui.queue([&] { w.abort.click(); });
    ui.queue([&] { w.form.close(); });
    ui.queue([&] { ADD_FAILURE() << "ran after the main form closed"; });
    ui.run(w.form);
    EXPECT_TRUE(w.form.closed());
    EXPECT_FALSE(w.form.visible());
    EXPECT_EQ(resizes, 1); // shown once
    EXPECT_EQ(ui.queuedActions(), 1u);

    HeadlessUi idle;
    ScanWindow other(idle);
    idle.run(other.form); // nothing queued: returns at once with the form open
    EXPECT_TRUE(other.form.visible());
    idle.queue([&] { idle.terminate(); });
    idle.queue([&] { ADD_FAILURE() << "ran after terminate"; });
    idle.run(other.form);
    EXPECT_TRUE(idle.terminated());
}

TEST(HeadlessUi, RemembersTheLastPopupAndTheBusyCursor) {
    HeadlessUi ui;
    Form form("TFormR", "Report Manager", 10, 10);
    auto& pop = form.add<PopupMenu>("Pop2");
    ui.addForm(form);
    EXPECT_EQ(ui.lastPopup(), nullptr);
    pop.popup();
    EXPECT_EQ(ui.lastPopup(), &pop);
    ui.setBusyCursor(true);
    EXPECT_TRUE(ui.busyCursor());
}

TEST(HeadlessUiDeathTest, ByDefaultALeftUnansweredBoxAbortsTheTestProgram) {
    EXPECT_DEATH(
        {
            HeadlessUi ui;
            try {
                ui.messageBox("Lost box", "Alert", MsgButtons::Ok, MsgIcon::Information);
            } catch (const UnansweredDialog&) {
            }
        },
        "Lost box");
}

TEST(HeadlessUi, AFormDestroyedFirstLeavesNoTimersBehind) {
    HeadlessUi ui;
    {
        Form form("F", "F", 10, 10);
        auto& timer = form.add<Timer>("Timer1");
        timer.setInterval(10);
        timer.OnTimer = [] { ADD_FAILURE() << "timer of a destroyed form fired"; };
        ui.addForm(form);
        timer.setEnabled(true);
        EXPECT_TRUE(ui.timerRunning(timer));
    }
    EXPECT_EQ(ui.advance(100), 0u);
}

TEST(HeadlessUi, RunDoesNotRegisterARegisteredFormAgain) {
    struct CountingUi : HeadlessUi {
        int registrations = 0;
        void addForm(Form& form) override {
            ++registrations;
            HeadlessUi::addForm(form);
        }
    } ui;
    Form main("TForm1", "T", 10, 10);
    ui.addForm(main);
    ui.run(main);
    EXPECT_EQ(ui.registrations, 1);
    Form other("TForm2", "T", 10, 10);
    ui.run(other);
    EXPECT_EQ(ui.registrations, 2);
}

TEST(HeadlessUi, TimersDueAtTheSameTimeFireInTheOrderTheyWereScheduled) {
    HeadlessUi ui;
    Form form("F", "F", 10, 10);
    auto& slow = form.add<Timer>("A");
    auto& fast = form.add<Timer>("B");
    std::vector<std::string> log;
    slow.setInterval(20);
    fast.setInterval(10);
    slow.OnTimer = [&] { log.push_back("A@" + std::to_string(ui.now())); };
    fast.OnTimer = [&] { log.push_back("B@" + std::to_string(ui.now())); };
    ui.addForm(form);
    slow.setEnabled(true);
    fast.setEnabled(true);
    ui.advance(20);
    // At 20 both are due: A has waited since 0, B was rescheduled at 10.
    EXPECT_EQ(log, (std::vector<std::string>{"B@10", "A@20", "B@20"}));
}
