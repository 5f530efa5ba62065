/*
 * Tests the vq component model, in which a Form owns every component created through add<T>(name,
 * caption, bounds, parent) and lists them in call order. A component with no parent argument hangs
 * off the form itself. User-side calls such as click, userSelect and userToggle act only on a
 * shown, enabled form and a showing, enabled control. Code-side calls such as doClick and
 * setChecked skip those checks. A FormObserver hears a Change only when a value really changes,
 * and the TwoPageForm and ProcessList fixtures build the shared windows.
 */
#include "ui/ui_all.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace vq;

namespace {

// Records what the backend would be told.
struct RecordingObserver : FormObserver {
    // One entry per notification as (component name, change kind, index); the index is -1 unless
    // the change names a panel or page, as in {"sb1", Panels, 0} or {"Note1", ActivePage, 1}.
    std::vector<std::tuple<std::string, Change, int>> changes;
    void componentChanged(Component& c, Change change, int index) override {
        changes.emplace_back(c.name(), change, index);
    }
};

// A small main window: a notebook with two pages, buttons on each, a status bar.
struct TwoPageForm {
    Form form{"TForm1", "Velqora Pro - SE", 605, 300};
    // With no parent argument the notebook is parented to the form, as the test at the next TEST
    // checks.
    Notebook& book = form.add<Notebook>("Note1", "", {0, 0, 605, 280});
    // Pages take page indexes in the order they are added to the notebook, so Default is 0 and
    // Results is 1.
    Page& home = form.add<Page>("Default", "Default", {}, book);
    Page& results = form.add<Page>("Results", "Results", {}, book);
    // A control on a page is showing only while its page is the notebook's active page.
    XpButton& scan = form.add<XpButton>("xpButton1", "Scan for viruses", {8, 8, 120, 25}, home);
    Button& back = form.add<Button>("Button1", "Back", {8, 8, 75, 25}, results);
    StatusBar& bar = form.add<StatusBar>("sb1", "", {0, 280, 605, 20});
    // User clicks need a shown form, so every fixture starts visible.
    TwoPageForm() { form.show(); }
};

} // namespace

TEST(ComponentModel, ComponentsKeepDeclarationOrderAndAreFoundByName) {
    TwoPageForm f;
    std::vector<std::string> names;
    for (Component* c : f.form.components())
        names.push_back(c->name());
    // Declaration order holds across nesting depth: pages and buttons appear where they were
    // added, not grouped under their parents.
    EXPECT_EQ(names, (std::vector<std::string>{"Note1", "Default", "Results", "xpButton1",
                                               "Button1", "sb1"}));
    EXPECT_EQ(f.form.find("xpButton1"), &f.scan);
    EXPECT_EQ(f.form.findAs<Button>("Button1"), &f.back);
    // findAs returns nullptr when the name exists but the component is of another type.
    EXPECT_EQ(f.form.findAs<ListView>("Button1"), nullptr);
    EXPECT_EQ(f.form.find("nothing"), nullptr);
    EXPECT_EQ(f.scan.parent(), &f.home);
    EXPECT_EQ(f.book.parent(), &f.form);
    EXPECT_EQ(f.scan.kind(), Kind::XpButton);
    EXPECT_EQ(f.scan.bounds(), (Bounds{8, 8, 120, 25}));
    EXPECT_EQ(&f.scan.form(), &f.form);
    EXPECT_EQ(f.results.pageIndex(), 1);
    // The ancestor check walks more than one level, Note1 to Results to Button1; home is a sibling
    // page of Button1's page and so not an ancestor.
    EXPECT_TRUE(f.book.isAncestorOf(f.back));
    EXPECT_FALSE(f.home.isAncestorOf(f.back));
}

TEST(ComponentModel, DisplayTextDropsAcceleratorMarks) {
    // A doubled && becomes one &, and a lone & is dropped; "a&&&b" gives & from the pair and then
    // drops the third, leaving "a&b".
    const std::pair<const char*, const char*> cases[] = {
        {"Worms && Viruses list:", "Worms & Viruses list:"},
        {"&Startup Programs", "Startup Programs"},
        {"Win.ini && System.ini", "Win.ini & System.ini"},
        {"a&&&b", "a&b"},
        {"trailing&", "trailing"},
        {"", ""},
    };
    for (const auto& [caption, shown] : cases)
        EXPECT_EQ(displayText(caption), shown) << caption;
}

TEST(ComponentModel, OnlyTheActivePageShowsAndTakesClicks) {
    TwoPageForm f;
    int scans = 0, backs = 0;
    f.scan.OnClick = [&] { ++scans; };
    f.back.OnClick = [&] { ++backs; };

    // Page 0 is active from the start; a click on a control that is not showing returns false and
    // does not run OnClick.
    EXPECT_TRUE(f.scan.showing());
    EXPECT_FALSE(f.back.showing());
    EXPECT_TRUE(f.scan.click());
    EXPECT_FALSE(f.back.click());

    f.book.setActivePage(1);
    EXPECT_FALSE(f.scan.showing());
    EXPECT_TRUE(f.back.showing());
    EXPECT_FALSE(f.scan.click());
    EXPECT_TRUE(f.back.click());
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(backs, 1);

    // An out-of-range page index is ignored and page() past the end returns nullptr.
    f.book.setActivePage(7); // out of range: stays
    EXPECT_EQ(f.book.activePage(), 1);
    EXPECT_EQ(f.book.pageCount(), 2u);
    EXPECT_EQ(f.book.page(0), &f.home);
    EXPECT_EQ(f.book.page(2), nullptr);
}

TEST(ComponentModel, UserClicksNeedAnEnabledControlOnAShownEnabledForm) {
    TwoPageForm f;
    int clicks = 0;
    f.scan.OnClick = [&] { ++clicks; };

    // Each of these states alone blocks a user click: disabled control, disabled form, hidden
    // form, hidden control.
    f.scan.setEnabled(false);
    EXPECT_FALSE(f.scan.click());
    f.scan.setEnabled(true);
    f.form.setEnabled(false); // a dialog disabled the whole window
    EXPECT_FALSE(f.scan.click());
    f.form.setEnabled(true);
    f.form.hide();
    EXPECT_FALSE(f.scan.click());
    EXPECT_EQ(clicks, 0);

    // doClick runs the handler even while the form is hidden.
    f.scan.doClick(); // from code, whatever the state
    EXPECT_EQ(clicks, 1);
    f.form.show();
    f.scan.setVisible(false);
    EXPECT_FALSE(f.scan.click());
    EXPECT_EQ(clicks, 1);
}

TEST(ComponentModel, MouseMoveReachesHandlersOnlyOnShowingControls) {
    TwoPageForm f;
    f.scan.setHint("Scan your computer.");
    auto showHint = [&](Component& c) {
        // The hint is read when the mouse moves, so a hint set after the handler is attached is
        // still the one shown.
        c.OnMouseMove = [&](const MouseEvent&) { f.bar.setPanelText(0, c.hint()); };
    };
    // Panel 0 must exist before setPanelText can write to it.
    f.bar.addPanel(280);
    showHint(f.scan);
    showHint(f.back);
    f.back.setHint("Back to main window.");
    f.scan.mouseMove({MouseButton::Left, 3, 4, -1});
    EXPECT_EQ(f.bar.panelText(0), "Scan your computer.");
    // Button1 is on the inactive page, so its OnMouseMove never runs and the bar keeps the scan
    // hint.
    f.back.mouseMove({});
    EXPECT_EQ(f.bar.panelText(0), "Scan your computer.");
}

TEST(ComponentModel, FocusEnteringTheNotebookFiresItsOnEnterOnce) {
    TwoPageForm f;
    // A nullptr parent puts the button on the form, outside the notebook.
    auto& other = f.form.add<Button>("Outside", "Outside", {}, nullptr);
    std::vector<std::string> log;
    f.book.OnEnter = [&] { log.push_back("enter Note1"); };
    f.book.OnExit = [&] { log.push_back("exit Note1"); };
    f.home.OnEnter = [&] { log.push_back("enter Default"); };
    f.scan.OnEnter = [&] { log.push_back("enter xpButton1"); };
    f.scan.OnExit = [&] { log.push_back("exit xpButton1"); };

    // Focus entry fires OnEnter from the outermost ancestor inward: notebook, page, then the
    // control.
    f.scan.setFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Note1", "enter Default", "enter xpButton1"}));
    log.clear();
    // Moving focus to an ancestor exits only the controls being left; the notebook is already
    // entered and fires nothing.
    f.book.setFocus(); // moving within the notebook does not enter it again
    EXPECT_EQ(log, (std::vector<std::string>{"exit xpButton1"}));
    log.clear();
    // Leaving for a component outside the notebook fires the notebook's OnExit; xpButton1 was
    // already exited.
    other.setFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit Note1"}));
    EXPECT_TRUE(other.focused());
    EXPECT_FALSE(f.book.focused());
    log.clear();
    f.book.setFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Note1"}));
}

TEST(ComponentModel, PropertyChangesNotifyTheObserverOnlyWhenTheyChange) {
    TwoPageForm f;
    RecordingObserver observer;
    f.form.setObserver(&observer);

    // Setting the current caption sends nothing; likewise the second setEnabled(false) and the
    // repeated panel text.
    f.scan.setCaption("Scan for viruses"); // unchanged: silent
    f.scan.setCaption("Scan");
    f.scan.setEnabled(false);
    f.scan.setEnabled(false);
    // Adding a panel reports Panels with -1, while setting panel text reports Panels with that
    // panel's index.
    f.bar.addPanel(280);
    f.bar.setPanelText(0, "Scanning...");
    f.bar.setPanelText(0, "Scanning...");
    f.book.setActivePage(1);
    f.scan.setBounds({1, 2, 3, 4});
    // A component added while an observer is attached reports Added before any later change such
    // as its font.
    auto& label = f.form.add<Label>("Label2", "Last Update: ", {}, f.home);
    label.setFont({true, 10});

    using C = std::tuple<std::string, Change, int>;
    EXPECT_EQ(observer.changes, (std::vector<C>{{"xpButton1", Change::Caption, -1},
                                                {"xpButton1", Change::Enabled, -1},
                                                {"sb1", Change::Panels, -1},
                                                {"sb1", Change::Panels, 0},
                                                {"Note1", Change::ActivePage, 1},
                                                {"xpButton1", Change::Bounds, -1},
                                                {"Label2", Change::Added, -1},
                                                {"Label2", Change::Font, -1}}));
    // observer is a later local than f and is destroyed first; detaching leaves the form with no
    // pointer to it.
    f.form.setObserver(nullptr);
}

TEST(ComponentModel, FormShowCloseAndCloseQuery) {
    Form form("TForm2", "Welcome, Velqora Pro", 300, 200);
    std::vector<std::string> log;
    bool allowClose = false;
    // OnShow runs before the form counts as visible, which is why the log reads "show" and not
    // "show(visible)".
    form.OnShow = [&] { log.push_back(form.visible() ? "show(visible)" : "show"); };
    form.OnCloseQuery = [&] { return allowClose; };
    form.OnClose = [&] { log.push_back("close"); };

    EXPECT_FALSE(form.visible());
    form.show();
    form.show(); // already visible: OnShow does not run again
    EXPECT_TRUE(form.visible());
    // OnCloseQuery returned false, so the form stays visible and OnClose does not run.
    form.close();
    EXPECT_TRUE(form.visible());
    EXPECT_FALSE(form.closed());
    allowClose = true;
    form.close();
    EXPECT_FALSE(form.visible());
    EXPECT_TRUE(form.closed());
    // Showing a closed form clears its closed state and runs OnShow again.
    form.show();
    EXPECT_FALSE(form.closed());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "close", "show"}));
}

TEST(ComponentModel, ListViewRowsChecksAndSelection) {
    Form form("TfrmMain", "Runtime & Process Manager", 600, 400);
    auto& list = form.add<ListView>("ListView1", "", {0, 0, 500, 300});
    form.show();
    list.setCheckBoxes(true);
    list.addColumn("Startup Item", 150);
    list.addColumn("Command", 345);
    std::vector<std::pair<int, bool>> selections;
    list.OnSelectItem = [&](int i, bool on) { selections.emplace_back(i, on); };

    // addRow returns the new row's index; the third argument sets the row checked.
    EXPECT_EQ(list.addRow("a", {"cmd a", "HKLM"}, true), 0);
    EXPECT_EQ(list.addRow("b"), 1);
    EXPECT_EQ(list.addRow("c", {"cmd c"}), 2);
    // setSubItem pads the missing sub-items with empty strings up to the index written.
    list.setSubItem(1, 2, "exe b"); // fills the missing sub-items
    EXPECT_EQ(list.row(1).subItems, (std::vector<std::string>{"", "", "exe b"}));
    EXPECT_EQ(list.subItem(0, 1), "HKLM");
    // Out-of-range reads give "" for sub-items and false for checked rather than failing.
    EXPECT_EQ(list.subItem(0, 5), "");
    EXPECT_EQ(list.subItem(9, 0), "");
    EXPECT_TRUE(list.checked(0));
    EXPECT_FALSE(list.checked(1));
    EXPECT_FALSE(list.checked(99));
    list.setData(2, 42);
    EXPECT_EQ(list.row(2).data, 42);

    list.setSelectedIndex(2);
    list.setSelectedIndex(0);
    // Changing the single selection reports the old row's deselection before the new row's
    // selection.
    EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}, {0, true}}));
    // Removing rows keeps the selection on the same row or clears it.
    list.setSelectedIndex(2);
    // Row 2 was selected; removing row 0 shifts it to index 1, and removing that row then leaves
    // nothing selected (-1).
    list.removeRow(0);
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.row(1).caption, "c");
    list.removeRow(1);
    EXPECT_EQ(list.selectedIndex(), -1);
    list.removeRow(5); // ignored
    EXPECT_EQ(list.rowCount(), 1u);
    // clear drops the rows and keeps the columns.
    list.clear();
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_EQ(list.columns().size(), 2u);
    EXPECT_EQ(list.columns()[1].width, 345);
}

namespace {

// A task-manager-like list of five processes, columns and a selection log.
struct ProcessList {
    Form form{"TfrmMain", "Runtime & Process Manager", 600, 400};
    ListView& list = form.add<ListView>("ListView1", "", {0, 0, 500, 300});
    std::vector<std::pair<int, bool>> selections;
    ProcessList() {
        form.show();
        list.addColumn("Process", 150);
        list.addColumn("PID", 60);
        for (const char* name : {"a.exe", "b.exe", "c.exe", "d.exe", "e.exe"})
            list.addRow(name);
        // The handler is attached after the rows exist, so building the list logs no selections.
        list.OnSelectItem = [this](int i, bool on) { selections.emplace_back(i, on); };
    }
};

using Selections = std::vector<std::pair<int, bool>>;
using Rows = std::vector<std::size_t>;

} // namespace

TEST(ComponentModel, ListViewMultipleSelectionKeepsEachRowsState) {
    ProcessList p;
    ListView& list = p.list;
    // A single-selection list: selecting a row deselects the other.
    list.setRowSelected(1, true);
    list.setRowSelected(3, true);
    EXPECT_EQ(list.selectedRows(), (Rows{3}));
    EXPECT_EQ(p.selections, (Selections{{1, true}, {1, false}, {3, true}}));

    p.selections.clear();
    // Turning on multiple selection keeps row 3 selected.
    list.setMultiSelect(true);
    list.setRowSelected(0, true);
    list.setRowSelected(4, true);
    list.setRowSelected(3, true); // already selected: no event
    EXPECT_EQ(list.selectedRows(), (Rows{0, 3, 4}));
    // With several rows selected, selectedIndex is the lowest one.
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_TRUE(list.rowSelected(4));
    EXPECT_FALSE(list.rowSelected(1));
    EXPECT_FALSE(list.rowSelected(99));
    EXPECT_EQ(p.selections, (Selections{{0, true}, {4, true}}));

    // Removing a row shifts the selection with the rows.
    list.removeRow(3);
    EXPECT_EQ(list.selectedRows(), (Rows{0, 3}));
    EXPECT_EQ(list.row(3).caption, "e.exe");

    // setSelectedIndex selects only that row; the others go first.
    p.selections.clear();
    list.setRowSelected(1, true);
    // Selection was {0, 1, 3}; the others are deselected in ascending order, and row 3, already
    // selected, sends no event.
    list.setSelectedIndex(3);
    EXPECT_EQ(list.selectedRows(), (Rows{3}));
    EXPECT_EQ(p.selections, (Selections{{1, true}, {0, false}, {1, false}}));

    // Back to single selection: only the first selected row stays.
    list.setRowSelected(0, true);
    list.setRowSelected(2, true);
    p.selections.clear();
    // Selection was {0, 2, 3}; the lowest row stays, and 2 and 3 are deselected in ascending
    // order.
    list.setMultiSelect(false);
    EXPECT_EQ(list.selectedRows(), (Rows{0}));
    EXPECT_EQ(p.selections, (Selections{{2, false}, {3, false}}));
}

TEST(ComponentModel, ListViewUserSelectionWithCtrlAndShift) {
    ProcessList p;
    ListView& list = p.list;
    int clicks = 0;
    list.OnClick = [&] { ++clicks; };

    // Without multiple selection, ctrl and shift clicks are plain clicks.
    list.userToggleSelect(1);
    list.userSelectRange(3);
    EXPECT_EQ(list.selectedRows(), (Rows{3}));

    list.setMultiSelect(true);
    list.userSelect(1);
    list.userToggleSelect(3);
    EXPECT_EQ(list.selectedRows(), (Rows{1, 3}));
    list.userToggleSelect(1); // ctrl+click on a selected row deselects it
    EXPECT_EQ(list.selectedRows(), (Rows{3}));
    // Shift+click: from the row last clicked without shift (1) to this one,
    // nothing else.
    list.userSelectRange(0);
    EXPECT_EQ(list.selectedRows(), (Rows{0, 1}));
    // Same anchor: range 1 to 4.
    list.userSelectRange(4);
    EXPECT_EQ(list.selectedRows(), (Rows{1, 2, 3, 4}));
    list.userSelect(-1); // a click below the rows
    EXPECT_TRUE(list.selectedRows().empty());
    EXPECT_EQ(clicks, 8);

    // A missing row and a disabled list both leave the selection unchanged and fire no OnClick.
    list.userToggleSelect(9); // no such row
    list.setEnabled(false);
    list.userToggleSelect(2);
    list.userSelectRange(2);
    EXPECT_TRUE(list.selectedRows().empty());
    EXPECT_EQ(clicks, 8);
}

TEST(ComponentModel, ListViewBulkRowsReplaceEverythingInOneChange) {
    ProcessList p;
    ListView& list = p.list;
    list.setSelectedIndex(2);
    RecordingObserver observer;
    p.form.setObserver(&observer);
    p.selections.clear();

    std::vector<ListRow> rows(5000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].caption = "proc" + std::to_string(i) + ".exe";
        rows[i].subItems = {std::to_string(1000 + i)};
        rows[i].data = static_cast<std::intptr_t>(i);
    }
    rows[10].selected = true;
    rows[20].selected = true;
    rows[4999].checked = true;
    list.setRows(rows);

    // setRows sends exactly one Items change however many rows it carries.
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0], std::make_tuple(std::string("ListView1"), Change::Items, -1));
    EXPECT_TRUE(p.selections.empty()); // a bulk set runs no selection events
    EXPECT_EQ(list.rowCount(), 5000u);
    EXPECT_EQ(list.row(4321).caption, "proc4321.exe");
    // Row 4321 was given sub-item 1000 + 4321 = 5321.
    EXPECT_EQ(list.subItem(4321, 0), "5321");
    EXPECT_EQ(list.row(77).data, 77);
    EXPECT_TRUE(list.checked(4999));
    // A single-selection list keeps the first selected row only.
    EXPECT_EQ(list.selectedRows(), (Rows{10}));

    list.setMultiSelect(true);
    list.setRows(rows);
    EXPECT_EQ(list.selectedRows(), (Rows{10, 20}));
    // An empty setRows also clears the selection.
    list.setRows({});
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_EQ(list.selectedIndex(), -1);
    p.form.setObserver(nullptr);
}

TEST(ComponentModel, ListViewColumnClickNamesTheColumn) {
    ProcessList p;
    std::vector<int> clicked;
    p.list.OnColumnClick = [&](int column) { clicked.push_back(column); };
    p.list.userClickColumn(1);
    p.list.userClickColumn(0);
    // Columns are 0 and 1, so 2 and -1 fire nothing, and neither does a click on the hidden list.
    p.list.userClickColumn(2); // only two columns
    p.list.userClickColumn(-1);
    p.list.setVisible(false);
    p.list.userClickColumn(0);
    EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
}

TEST(ComponentModel, ListViewUserCheckReportsTheRowUnderTheMouse) {
    Form form("F", "F", 100, 100);
    auto& list = form.add<ListView>("List3", "", {});
    form.show();
    list.addRow("x");
    list.addRow("y");
    std::vector<std::string> log;
    list.OnMouseUp = [&](const MouseEvent& e) {
        log.push_back(std::to_string(e.item) + (list.checked(e.item) ? " on" : " off"));
    };

    // userCheck needs check boxes shown and an enabled list.
    list.userCheck(1, true); // no check boxes shown: nothing to click
    EXPECT_TRUE(log.empty());
    list.setCheckBoxes(true);
    // OnMouseUp runs after the check state changes, so the handler reads the new state and e.item
    // names the row.
    list.userCheck(1, true);
    list.userCheck(1, false);
    list.setEnabled(false);
    list.userCheck(0, true);
    EXPECT_EQ(log, (std::vector<std::string>{"1 on", "1 off"}));
    EXPECT_FALSE(list.checked(0));
}

TEST(ComponentModel, ListViewIconsRefuseNullHandles) {
    Form form("F", "F", 100, 100);
    auto& list = form.add<ListView>("ListView1", "", {});
    // A zero handle is refused with -1 and not stored; the others get indexes in order.
    EXPECT_EQ(list.addIcon(0), -1);
    EXPECT_EQ(list.addIcon(0x1234), 0);
    EXPECT_EQ(list.addIcon(0x5678), 1);
    EXPECT_EQ(list.icons().size(), 2u);
}

TEST(ComponentModel, CheckListBoxDisabledLinesCannotBeTicked) {
    Form form("TForm1", "T", 100, 100);
    auto& list = form.add<CheckListBox>("List1", "", {});
    form.show();
    int clickChecks = 0;
    list.OnClickCheck = [&] { ++clickChecks; };
    // The second argument of addLine is the line's starting check state.
    list.addLine("Scanning...", false);
    list.addLine("Infected with A", true);
    list.addLine("Infected with B", true);
    list.setLineEnabled(0, false);

    // A disabled line refuses the user; a toggle that succeeds returns true, flips the check (row
    // 1 goes from ticked to clear) and fires OnClickCheck.
    EXPECT_FALSE(list.userToggle(0));
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.userToggle(1));
    EXPECT_FALSE(list.checked(1));
    EXPECT_FALSE(list.userToggle(9));
    EXPECT_EQ(clickChecks, 1);

    list.setChecked(0, true); // code may still set it
    EXPECT_TRUE(list.checked(0));
    EXPECT_FALSE(list.lineEnabled(0));
    EXPECT_TRUE(list.lineEnabled(2));

    list.setItemIndex(2);
    // Removing a line above the selected one moves itemIndex from 2 to 1, and inserting at 0 moves
    // it back to 2.
    list.removeLine(0); // the header line goes; the selection follows its line
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(list.line(0).text, "Infected with A");
    list.insertLine(0, "header");
    EXPECT_EQ(list.itemIndex(), 2);
    list.setEnabled(false);
    // A disabled list refuses every toggle and fires no OnClickCheck.
    EXPECT_FALSE(list.userToggle(1));
    EXPECT_EQ(clickChecks, 1);
}

TEST(ComponentModel, ListBoxHasNoCheckMarksToToggle) {
    Form form("TFormL", "Select language", 100, 100);
    auto& list = form.add<ListBox>("ListBox1", "", {});
    form.show();
    int clicks = 0;
    list.OnClick = [&] { ++clicks; };
    list.addLine("English.vlng");
    // A plain ListBox has no check marks, so userToggle returns false, while userSelect sets
    // itemIndex and fires OnClick.
    EXPECT_FALSE(list.userToggle(0));
    list.userSelect(0);
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(ComponentModel, SmallControlsKeepTheirValues) {
    Form form("F", "F", 100, 100);
    auto& memo = form.add<Memo>("Memo2", "", {});
    auto& progress = form.add<ProgressBar>("pb", "", {});
    auto& box = form.add<CheckBox>("c1", "Show this dialog next time on startup.", {});
    auto& edit = form.add<Edit>("Edit1", "", {});
    form.show();

    memo.addLine("12:00:00: Scan started");
    memo.addLine("done");
    // Lines are joined with "\r\n" and there is no trailing break.
    EXPECT_EQ(memo.text(), "12:00:00: Scan started\r\ndone");
    memo.clear();
    EXPECT_EQ(memo.text(), "");

    // 150 is clamped to 100; narrowing the range to 0..50 pulls the position down to 50, and -3
    // clamps to 0.
    progress.setPosition(150);
    EXPECT_EQ(progress.position(), 100);
    progress.setRange(0, 50);
    EXPECT_EQ(progress.position(), 50);
    progress.setPosition(-3);
    EXPECT_EQ(progress.position(), 0);

    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.setChecked(true); // from code: no OnClick
    EXPECT_EQ(clicks, 0);
    // The user click flips the box from checked to clear and runs OnClick.
    EXPECT_TRUE(box.click());
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(clicks, 1);

    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    edit.userType("abc");
    // Read-only edits ignore typed text and fire no OnChange.
    edit.setReadOnly(true);
    edit.userType("zzz");
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_EQ(changes, 1);
}

TEST(ComponentModel, MenusHideInvisibleItemsFromTheUser) {
    Form form("TForm1", "T", 100, 100);
    auto& menu = form.add<MainMenu>("MainMenu1");
    auto& top = form.add<MenuItem>("File1", "File", {}, menu);
    auto& fix = form.add<MenuItem>("Fix1", "Fix current threats", {}, top);
    auto& sep = form.add<MenuItem>("N1", "-", {}, top);
    int fixes = 0;
    fix.OnClick = [&] { ++fixes; };
    // A caption of "-" makes the item a separator.
    EXPECT_TRUE(sep.isSeparator());
    EXPECT_TRUE(fix.click());
    // Hiding the parent menu item blocks user clicks on its children, while doClick still runs the
    // handler.
    top.setVisible(false);
    EXPECT_FALSE(fix.click());
    fix.doClick();
    EXPECT_EQ(fixes, 2);

    auto& pop = form.add<PopupMenu>("Pop1");
    auto& list = form.add<ListView>("List1", "", {});
    form.show();
    int popups = 0;
    pop.OnPopup = [&] { ++popups; };
    EXPECT_EQ(list.contextMenu(), nullptr);
    list.setPopupMenu(&pop);
    EXPECT_EQ(list.contextMenu(), &pop);
    // By the time these checks run, pop reports being popped up and OnPopup has run once.
    EXPECT_TRUE(pop.poppedUp());
    EXPECT_EQ(popups, 1);
}

TEST(ComponentModel, KeyHandlersCanSwallowKeys) {
    Form form("F", "F", 100, 100);
    auto& list = form.add<ListView>("ListView1", "", {});
    form.show();
    // keyDown returns the key as the handlers leave it, so a handler that sets it to 0 swallows
    // the key.
    EXPECT_EQ(list.keyDown(32), 32);
    list.OnKeyDown = [](int& key) { key = 0; };
    EXPECT_EQ(list.keyDown(32), 0);
}

TEST(ComponentModel, AParentFromAnotherFormIsRefused) {
    Form a("A", "A", 10, 10);
    Form b("B", "B", 10, 10);
    auto& panel = a.add<Panel>("Panel1", "", {});
    // A parent owned by another form is refused with logic_error, and nothing is added to b.
    EXPECT_THROW(b.add<Button>("Button1", "x", {}, panel), std::logic_error);
    EXPECT_TRUE(b.components().empty());
}
