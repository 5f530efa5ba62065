// The main window's Task Manager page: "End Task" with and without deleting
// the files, its question and errors, its status hints, and the lines the
// refresh writes while the full report log is being built.

#include "workflow/app_harness.h"

#include "app/main_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The scripted answers are matched to the confirmation box by this text.
constexpr const char* EndQuestion = "Do you want to terminate selected processes?";

// SetUp starts and runs the program with three tool files on disk. Only after that does it add two
// notepad processes, a tool process and one that refuses termination. Clicking Button8 last makes
// the Task Manager list read all of them.
class TaskManager : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeFiles& files = h.machine.files();
        files.addFile("C:\\Tools\\notepad.exe", "MZ notepad program");
        files.addFile("C:\\Tools\\tool.exe", "MZ tool program");
        files.addFile("C:\\Tools\\stuck.exe", "MZ stuck program");
        h.putDatabase("Database of 12.03.2014           ");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        notepad1 = h.machine.processes().add("C:\\Tools\\notepad.exe");
        notepad2 = h.machine.processes().add("C:\\Tools\\notepad.exe");
        tool = h.machine.processes().add("C:\\Tools\\tool.exe");
        FakeProcess stuckProcess;
        stuckProcess.path = "C:\\Tools\\stuck.exe";
        stuckProcess.canTerminate = false;
        stuck = h.machine.processes().add(stuckProcess);
        // The list is read here, after all four processes exist; tests that add more processes
        // click Button12 to read it again.
        main().Button8.click();
    }
    TForm1& main() { return *h.windows().Form1; }
    // Returns the index of the (skip+1)-th row whose caption equals path, or -1. Because of the
    // &&, skip is decremented only on a matching row. With notepad rows at 4 and 5 and skip 1, row
    // 4 lowers skip to 0 and does not match, so row 5 is returned.
    int rowOf(const std::string& path, int skip = 0) {
        for (std::size_t i = 0; i < main().List2.rowCount(); ++i)
            if (main().List2.row(i).caption == path && skip-- == 0) return static_cast<int>(i);
        return -1;
    }
    // ASSERT_GE in this void helper returns only from the helper, but gtest still marks the test
    // as failed.
    void tick(const std::string& path, int skip = 0) {
        const int row = rowOf(path, skip);
        ASSERT_GE(row, 0) << path;
        main().List2.userCheck(static_cast<std::size_t>(row), true);
    }
    // Looks the pid up in the fake process table, so an ended process is simply absent.
    bool running(std::uint32_t pid) { return h.machine.processes().find(pid).has_value(); }

    AppHarness h;
    std::uint32_t notepad1 = 0, notepad2 = 0, tool = 0, stuck = 0;
};

} // namespace

TEST_F(TaskManager, EndTaskEndsEveryInstanceOfTheTickedFileAndKeepsTheFiles) {
    // Four processes exist before SetUp adds its own four, which gives 8 rows.
    ASSERT_EQ(main().List2.rowCount(), 8u);
    // With cbx1 unchecked, ended processes keep their files.
    ASSERT_FALSE(main().cbx1.checked());
    tick("C:\\Tools\\notepad.exe", 1);
    tick("C:\\Tools\\tool.exe");
    h.ui.script().answerBox(MsgResult::Yes, EndQuestion);
    main().Button11.click();

    const MessageBoxOptions& question = h.ui.boxes().at(0).options;
    EXPECT_EQ(question.caption, "Question");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_TRUE(question.topMost);
    // Both notepads end although one row was ticked.
    EXPECT_FALSE(running(notepad1));
    EXPECT_FALSE(running(notepad2));
    EXPECT_FALSE(running(tool));
    EXPECT_TRUE(running(stuck));
    for (const TerminatedProcess& ended : h.machine.processes().terminated())
        EXPECT_EQ(ended.exitCode, 0u);
    EXPECT_TRUE(h.fileExists("C:\\Tools\\notepad.exe"));
    EXPECT_TRUE(h.fileExists("C:\\Tools\\tool.exe"));
    // The list is read again.
    EXPECT_EQ(main().List2.rowCount(), 5u);
    EXPECT_EQ(rowOf("C:\\Tools\\notepad.exe"), -1);
    EXPECT_EQ(main().Label3.caption(), "Active processes (5).");
}

// With cbx1 checked, each ticked process is ended and then its file is deleted. The own process is
// refused with a message, the stuck process's file cannot be deleted, and the notepad file that
// was already gone is skipped without a box.
TEST_F(TaskManager, WithTheBoxTickedTheFilesAreDeletedAndALockedOneIsNamed) {
    main().cbx1.click();
    tick("C:\\Tools\\stuck.exe");
    tick("C:\\Tools\\tool.exe");
    tick("C:\\Tools\\notepad.exe");
    // The program's own file is never deleted.
    tick("C:\\Program Files\\Velqora Pro\\velqora.exe");
    // Gone before "End Task": not tried, no message.
    h.machine.files().remove("C:\\Tools\\notepad.exe");
    // The answers are queued in the order the boxes are expected: question, refusal, delete error.
    h.ui.script().answerBox(MsgResult::Yes, EndQuestion);
    h.ui.script().answerBox(MsgResult::Ok, "Cannot end process");
    h.ui.script().answerBox(MsgResult::Ok, "Cannot delete process");
    main().Button11.click();

    // Three boxes: the question, the own-process refusal and the stuck file; the missing notepad
    // file adds none.
    ASSERT_EQ(h.ui.boxes().size(), 3u);
    const MessageBoxOptions& error = h.ui.boxes()[1].options;
    EXPECT_EQ(error.text, "Cannot end process C:\\Program Files\\Velqora Pro\\velqora.exe: it "
                          "is this program's own process.");
    EXPECT_EQ(error.caption, "Error");
    EXPECT_EQ(error.icon, MsgIcon::Error);
    EXPECT_EQ(h.ui.boxes()[2].options.text, "Cannot delete process C:\\Tools\\stuck.exe");
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\velqora.exe"));
    // The rows after the failed one were still treated.
    EXPECT_FALSE(h.fileExists("C:\\Tools\\tool.exe"));
    EXPECT_FALSE(running(tool));
    EXPECT_FALSE(running(notepad1));
    EXPECT_TRUE(h.fileExists("C:\\Tools\\stuck.exe"));
    EXPECT_TRUE(running(stuck));
    // After the refresh the rows are the three system processes, the program and stuck.exe, so
    // stuck.exe sits at index 4.
    EXPECT_EQ(rowOf("C:\\Tools\\stuck.exe"), 4);
}

// The delete follows the request to end at once: a program that takes a
// moment to end still holds its file, which is named.
TEST_F(TaskManager, TheDeleteDoesNotWaitForTheProcessToEnd) {
    // endsLate lets the termination request succeed while the process still holds its file at
    // delete time, so only this delete fails and tool.exe is still deleted.
    h.machine.files().addFile("C:\\Tools\\slow.exe", "MZ slow program");
    FakeProcess slow;
    slow.path = "C:\\Tools\\slow.exe";
    slow.endsLate = true;
    const std::uint32_t pid = h.machine.processes().add(slow);
    // Button12 reads the list again, because slow.exe was added after SetUp's Button8 read.
    main().Button12.click();
    main().cbx1.click();
    tick("C:\\Tools\\slow.exe");
    tick("C:\\Tools\\tool.exe");
    h.ui.script().answerBox(MsgResult::Yes, EndQuestion);
    h.ui.script().answerBox(MsgResult::Ok, "Cannot delete process");
    main().Button11.click();

    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[1].options.text, "Cannot delete process C:\\Tools\\slow.exe");
    EXPECT_TRUE(h.fileExists("C:\\Tools\\slow.exe"));
    EXPECT_FALSE(h.fileExists("C:\\Tools\\tool.exe"));
    // It ended meanwhile: the refresh no longer lists it.
    EXPECT_FALSE(running(pid));
    EXPECT_EQ(rowOf("C:\\Tools\\slow.exe"), -1);
}

// Neither the program itself nor a process Windows marks critical is ended;
// each refusal says why, and the file stays.
TEST_F(TaskManager, TheProgramsOwnAndCriticalProcessesAreRefusedWithAMessage) {
    // The critical flag makes the end request for this process be refused with its own reason.
    h.machine.files().addFile("C:\\Tools\\guard.exe", "MZ guard program");
    FakeProcess critical;
    critical.path = "C:\\Tools\\guard.exe";
    critical.critical = true;
    const std::uint32_t guard = h.machine.processes().add(critical);
    main().Button12.click();
    main().cbx1.click();
    const std::string own = "C:\\Program Files\\Velqora Pro\\velqora.exe";
    tick(own);
    tick("C:\\Tools\\guard.exe");
    h.ui.script().answerBox(MsgResult::Yes, EndQuestion);
    h.ui.script().answerBox(MsgResult::Ok, "Cannot end process");
    h.ui.script().answerBox(MsgResult::Ok, "Cannot end process");
    main().Button11.click();

    // Joining the caption and the text checks both parts of every box, in the order the boxes were
    // shown.
    std::vector<std::string> texts;
    for (const ShownBox& box : h.ui.boxes())
        texts.push_back(box.options.caption + ": " + box.options.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         std::string("Question: ") + EndQuestion,
                         "Error: Cannot end process " + own + ": it is this program's own process.",
                         "Error: Cannot end process C:\\Tools\\guard.exe: Windows marks it as a "
                         "critical system process."}));
    // The program's own process is checked here as pid 1000, and it is still running after the
    // refusal.
    EXPECT_TRUE(running(1000));
    EXPECT_TRUE(running(guard));
    EXPECT_TRUE(h.fileExists(own));
    EXPECT_TRUE(h.fileExists("C:\\Tools\\guard.exe"));
}

// Answering No leaves the process running, the file in place and its row still ticked, even with
// cbx1 checked.
TEST_F(TaskManager, NoToTheQuestionChangesNothing) {
    main().cbx1.click();
    tick("C:\\Tools\\tool.exe");
    h.ui.script().answerBox(MsgResult::No, EndQuestion);
    main().Button11.click();
    EXPECT_TRUE(running(tool));
    EXPECT_TRUE(h.fileExists("C:\\Tools\\tool.exe"));
    EXPECT_TRUE(main().List2.checked(static_cast<std::size_t>(rowOf("C:\\Tools\\tool.exe"))));
}

// Lines go to ReportLine only while ReportMode is set: a count header, each listed path in row
// order, then an empty line. Both settings are cleared afterwards so that later refreshes do not
// call the lambda that holds the local vector.
TEST_F(TaskManager, RefreshWritesItsLinesOnlyWhileTheReportIsBuilt) {
    std::vector<std::string> written;
    h.app().ReportLine = [&](const std::string& line) { written.push_back(line); };
    main().Button12.click();
    EXPECT_TRUE(written.empty());

    h.app().ReportMode = true;
    main().Button12.click();
    h.app().ReportMode = false;
    h.app().ReportLine = nullptr;
    const std::vector<std::string> expected = {
        "Running processes: (8)",
        "C:\\WINDOWS\\system32\\svchost.exe",
        "C:\\WINDOWS\\system32\\spoolsv.exe",
        "C:\\WINDOWS\\explorer.exe",
        "C:\\Program Files\\Velqora Pro\\velqora.exe",
        "C:\\Tools\\notepad.exe",
        "C:\\Tools\\notepad.exe",
        "C:\\Tools\\tool.exe",
        "C:\\Tools\\stuck.exe",
        "",
    };
    EXPECT_EQ(written, expected);
    // Each path shows in the status bar as it is written.
    EXPECT_EQ(main().sb1.panelText(0), "C:\\Tools\\stuck.exe");
}

// Calling each button's OnMouseMove with a default event writes its hint into status panel 0; the
// ASSERT stops the test if a handler is not set.
TEST_F(TaskManager, TheButtonsShowTheirHints) {
    const struct {
        Component* button;
        const char* hint;
    } cases[] = {
        {&main().Button11, "Terminate selected tasks."},
        {&main().Button12, "Refresh task list."},
        {&main().Button13, "Back to main window."},
        {&main().Button8, "Manage active processes."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button->OnMouseMove);
        c.button->OnMouseMove(MouseEvent{});
        EXPECT_EQ(main().sb1.panelText(0), c.hint);
    }
}
