// The results page around the runs: the button states of each situation,
// "No" to any question changing nothing, "Add to Quarantine" followed by
// the "Fix" question, the fix's lines and boxes, and "Back".

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "tools/quarantine_store.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

constexpr const char* ScanPrompt = "Would you like to scan your computer";
using vq::test::AddPrompt;
using vq::test::EvilFile;
using vq::test::FixPrompt;
// The second database match, next to EvilFile, so a scan reports two dangerous files.
const std::string Other = "C:\\WINDOWS\\system32\\other.exe";

// Quick scan, Abort, Fix, Add to Quarantine enabled; Back shown.
struct ButtonRow {
    // Field order follows buttons(): Button1, Button3, Button2 and xpButton5 enabled, Button6
    // visible.
    bool quickScan, abort, fix, addToQuarantine, back;
    // Defaulted equality compares all five fields, so EXPECT_EQ can compare whole rows.
    bool operator==(const ButtonRow&) const = default;
};

// Lets gtest print a row, so a failed comparison shows each flag by name.
std::ostream& operator<<(std::ostream& out, const ButtonRow& r) {
    return out << "{quick " << r.quickScan << ", abort " << r.abort << ", fix " << r.fix << ", add "
               << r.addToQuarantine << ", back " << r.back << "}";
}

class ScanWorkflow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two entries under [System32Root]; both files are written below so the scan finds each of
        // them.
        const std::string text = "Database of 12.03.2014           \r\n[System32Root]\r\n"
                                 "[Trojan.Evil]:evil.exe\r\n[Worm.Other]:other.exe\r\n_end\r\n";
        h.putFile(DatabasePath, CipherText(text));
        h.putFile(EvilFile, "MZ evil program");
        h.putFile(Other, "MZ other program");
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        // Fixes the time format read from the machine, so text built from times does not depend on
        // the host.
        h.machine.systemInfo().setTimeFormat("HH:mm:ss");
        // Every test starts on the results page, where the buttons under test live.
        main().Note1.setActivePage(TForm1::ResultsPage);
    }
    TForm1& main() { return *h.windows().Form1; }
    ButtonRow buttons() {
        return {main().Button1.enabled(), main().Button3.enabled(), main().Button2.enabled(),
                main().xpButton5.enabled(), main().Button6.visible()};
    }
    // Records the buttons at the run's first pump.
    void recordWhileRunning(std::vector<ButtonRow>& rows) {
        // The queued action runs at the next message pump, which happens inside the run, so the
        // row records the running state.
        h.ui.queue([this, &rows] { rows.push_back(buttons()); });
    }
    // Both answers are scripted before the click, since the boxes appear and are answered during
    // the click.
    void scan(const std::string& closingBox) {
        h.ui.script().answerBox(MsgResult::Yes, ScanPrompt);
        h.ui.script().answerBox(MsgResult::Ok, closingBox);
        ASSERT_TRUE(main().Button1.click());
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < main().List1.lineCount(); ++i)
            out.push_back(main().List1.line(i).text);
        return out;
    }

    AppHarness h;
};

} // namespace

// Table rows follow the order in which seen is filled below; the second scan is not recorded while
// running, which makes 8 entries.
TEST_F(ScanWorkflow, ButtonStatesOfEverySituation) {
    struct Row {
        const char* situation;
        ButtonRow expected;
    };
    const Row table[] = {
        {"start-up, nothing scanned", {true, false, false, false, true}},
        {"scan running", {false, true, false, false, false}},
        {"scan ended with alerts", {true, false, true, true, true}},
        {"adding to quarantine running", {false, true, false, false, false}},
        {"adding to quarantine ended", {true, false, true, true, true}},
        {"cleaning running", {false, true, false, false, false}},
        {"cleaning ended", {true, false, false, false, true}},
        {"scan ended without alerts", {true, false, false, false, true}},
    };

    std::vector<ButtonRow> seen;
    // Entry 1: start-up. Then queued during the scan (2), after it (3), queued during adding (4),
    // after adding (5), queued during cleaning (6), after cleaning (7), after the second scan (8).
    seen.push_back(buttons());
    recordWhileRunning(seen);
    scan("You have 2 dangerous files");
    seen.push_back(buttons());

    recordWhileRunning(seen);
    h.ui.script().answerBox(MsgResult::Yes, AddPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "2 alerts have been added to quarantine!");
    // No to the Fix question leaves the state as "adding ended", with Fix and Add still enabled.
    h.ui.script().answerBox(MsgResult::No, FixPrompt);
    ASSERT_TRUE(main().xpButton5.click());
    seen.push_back(buttons());

    recordWhileRunning(seen);
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "2 alerts have been cleaned!");
    ASSERT_TRUE(main().Button2.click());
    seen.push_back(buttons());

    // Cleaning deleted both files, so this scan finds nothing.
    scan("Your computer is clean");
    seen.push_back(buttons());

    ASSERT_EQ(seen.size(), std::size(table));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], table[i].expected) << table[i].situation;
    // Every scripted answer was consumed, so each expected box really appeared.
    EXPECT_TRUE(h.ui.script().unanswered().empty());
}

TEST_F(ScanWorkflow, NoToAnyQuestionChangesNothing) {
    scan("You have 2 dangerous files");
    // The state is changed first, so the snapshots below hold a non-default tick and status text.
    main().List1.userToggle(1);
    main().sb1.setPanelText(0, "earlier status");
    const std::vector<std::string> lines0 = lines();
    const std::vector<std::string> log0 = main().Memo2.lines();
    const ButtonRow buttons0 = buttons();

    struct Case {
        const char* what;
        std::function<void()> click;
        const char* question;
    };
    // The hidden menu items have no visible control: their action runs.
    const Case cases[] = {
        {"Quick scan", [&] { ASSERT_TRUE(main().Button1.click()); }, ScanPrompt},
        {"Fix", [&] { ASSERT_TRUE(main().Button2.click()); }, FixPrompt},
        {"Add to Quarantine", [&] { ASSERT_TRUE(main().xpButton5.click()); }, AddPrompt},
        {"menu: Fix current threats", [&] { main().Fixcurrentthreats1.doClick(); }, FixPrompt},
        {"menu: Add to Quarantine", [&] { main().AddtoQuarantine1.doClick(); }, AddPrompt},
    };
    // Each refusal must add exactly one box, the question, and leave the list, log, buttons,
    // status, page, files and quarantine untouched.
    for (const Case& c : cases) {
        const std::size_t boxes = h.ui.boxes().size();
        h.ui.script().answerBox(MsgResult::No, c.question);
        c.click();
        EXPECT_EQ(h.ui.boxes().size(), boxes + 1) << c.what;
        EXPECT_EQ(h.ui.boxes().back().options.caption, "Question") << c.what;
        EXPECT_EQ(lines(), lines0) << c.what;
        EXPECT_EQ(main().Memo2.lines(), log0) << c.what;
        EXPECT_EQ(buttons(), buttons0) << c.what;
        EXPECT_EQ(main().sb1.panelText(0), "earlier status") << c.what;
        EXPECT_EQ(main().Note1.activePage(), TForm1::ResultsPage) << c.what;
        EXPECT_TRUE(h.fileExists(EvilFile) && h.fileExists(Other)) << c.what;
        EXPECT_TRUE(h.quarantine().entries().empty()) << c.what;
    }
    // Quarantine.info is never written when every question is refused.
    EXPECT_FALSE(h.fileExists("C:\\Program Files\\Velqora Pro\\Quarantine.info"));
}

TEST_F(ScanWorkflow, AddToQuarantineThenTheFixQuestion) {
    scan("You have 2 dangerous files");
    // Only the ticked line takes part.
    main().List1.userToggle(1);
    // Kept to check that the unticked alert's MD5 is not touched by adding.
    const std::string otherMd5 = h.app().scan.FileAlerts[1].Md5;

    h.ui.script().answerBox(MsgResult::Yes, AddPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been added to quarantine!");
    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been cleaned!");
    ASSERT_TRUE(main().xpButton5.click());

    ASSERT_EQ(h.quarantine().entries().size(), 1u);
    const TQFileList& entry = h.quarantine().entries()[0];
    EXPECT_EQ(entry.FileName, EvilFile);
    EXPECT_EQ(entry.Task, "Trojan.Evil");
    EXPECT_EQ(entry.Extra, "86dfdbfcc9f5c1824e865c81b821cc85"); // MD5 of "MZ evil program"
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\Quarantine.info"));
    EXPECT_FALSE(h.fileExists(EvilFile));
    EXPECT_TRUE(h.fileExists(Other)) << "its line was unticked";
    EXPECT_EQ(otherMd5, h.app().scan.FileAlerts[1].Md5);

    // Four boxes after the scan's two: the question, the count, the Fix
    // question without a further click, the cleaning count.
    const std::vector<ShownBox>& boxes = h.ui.boxes();
    // Index 2 is the add question, 3 the count with its note, 4 the Fix question, 5 the cleaning
    // count.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[3].options.text,
              "1 alerts have been added to quarantine!\r\rNote:\rTo Clean reported tasks please "
              "click on Fix Button");
    EXPECT_EQ(boxes[3].options.caption, "Information");
    EXPECT_EQ(boxes[4].options.text, FixPrompt);
    EXPECT_EQ(boxes[4].options.buttons, MsgButtons::YesNo);
    // After the fix, the list keeps the timing line and the alert that was not ticked.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"Clean...[0.01 sec]", "Infected with Worm.Other"}));
    EXPECT_EQ(main().sb1.panelText(0), "Fix process finished.");

    // The copy comes back from the Quarantine Manager's store.
    EXPECT_EQ(h.quarantine().QuarantineRestoreFile(EvilFile, "C:\\WINDOWS\\system32\\"),
              RestoreOutcome::Restored);
    EXPECT_EQ(h.machine.files().contents(EvilFile), "MZ evil program");
}

TEST_F(ScanWorkflow, AFileThatCannotBeCleanedShowsAnErrorBoxAndItsLine) {
    scan("You have 2 dangerous files");
    // once = false makes every delete of Other fail, not only the first.
    h.machine.files().failOn(FileOp::Delete, Other, {.once = false});
    const std::vector<std::string> log0 = main().Memo2.lines();

    h.ui.script().answerBox(MsgResult::Yes, FixPrompt);
    h.ui.script().answerBox(MsgResult::Ok, "Cannot clean file");
    h.ui.script().answerBox(MsgResult::Ok, "1 alerts have been cleaned!");
    // The fix runs through the menu item; the error box comes between the Fix question and the
    // count.
    main().Fixcurrentthreats1.doClick();

    EXPECT_FALSE(h.fileExists(EvilFile));
    EXPECT_TRUE(h.fileExists(Other));
    // Index 3 follows the scan's question and result and the Fix question.
    const ShownBox& error = h.ui.boxes()[3];
    EXPECT_EQ(error.options.text, "Cannot clean file " + Other + ".");
    EXPECT_EQ(error.options.caption, "Error");
    EXPECT_EQ(error.options.icon, MsgIcon::Error);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Clean...[0.01 sec]", "[Err] " + Other}));
    const std::vector<std::string>& log = main().Memo2.lines();
    // The fix appends more than two log lines, and the first of them is blank.
    ASSERT_GT(log.size(), log0.size() + 2);
    EXPECT_EQ(log[log0.size()], "");
    // The main window is enabled again once the fix has ended, even after a failure.
    EXPECT_TRUE(main().enabled());
    // "Back" is shown again and goes home.
    ASSERT_TRUE(main().Button6.visible());
    ASSERT_TRUE(main().Button6.click());
    EXPECT_EQ(main().Note1.activePage(), TForm1::HomePage);
}
