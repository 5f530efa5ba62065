// The Report Manager, opened from the main window's "Full report log": its
// six sections in order, the choice of its pop-up menu, the row colours and
// its commands with their questions, retries and messages, on the standard
// fake machine.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "settings/log_optimizer_form.h"
#include "settings/report_manager_form.h"
#include "tools/quarantine_store.h"

#include "reg_file_text.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::ProgramFolder;
using vq::test::RunKey;
// A file outside the system folders, which the guard lets the commands delete.
const std::string EvilInOwnFolder = "C:\\Evil\\evil.exe";
// Process rows show this mixed-case prefix, while service and other resolved rows are in lower
// case, as Svchost below.
const std::string Sys = "C:\\WINDOWS\\system32\\";

class ReportManager : public ::testing::Test {
  protected:
    void SetUp() override {
        // The user's Run key only.
        h.putFile(ProgramFolder + "RegBase.rgk",
                  "1\r\n1\r\n" + RunKey + "\r\nCurrent user Run\r\n");
        h.putDatabase("Database of 12.03.2014           ");
        // Boxes with only an OK button answer themselves, so tests queue answers only for the
        // Yes/No questions. boxTexts still lists the boxes answered this way.
        h.ui.script().setAutoAnswerOk(true);
    }
    // The list is filled when the window is shown, so every file, value and process a test needs
    // must be in place before this call.
    void start() {
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        // Button9 is the main window's Full report log.
        h.windows().Form1->Button9.click();
        ASSERT_TRUE(form().visible());
    }
    TFormR& form() { return *h.windows().FormR; }
    ListView& list() { return form().List1; }
    Registry& reg() { return h.machine.registry(); }
    void runValue(const std::string& name, const std::string& data) {
        // A failed ASSERT here leaves only this helper, and the test carries on.
        ASSERT_TRUE(reg().writeString(RootKey::CurrentUser, RunKey, name, data));
    }
    bool runValueThere(const std::string& name) {
        // ok() is false once the value is deleted, which is how the tests see a removal.
        return reg().readString(RootKey::CurrentUser, RunKey, name).ok();
    }
    // "Kind|path|size|key" per row.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const ListRow& row : list().rows()) {
            std::string line = row.caption;
            for (const std::string& sub : row.subItems)
                line += "|" + sub;
            out.push_back(line);
        }
        return out;
    }
    // Paths compare exactly, letter case included, so service and resolved rows must be looked up
    // in lower case. A missing row records a failure and gives -1.
    int rowOf(const std::string& kind, const std::string& path) {
        for (std::size_t i = 0; i < list().rowCount(); ++i)
            if (list().row(i).caption == kind && list().subItem(i, 0) == path)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row " << kind << " " << path;
        return -1;
    }
    void check(const std::string& kind, const std::string& path) {
        const int row = rowOf(kind, path);
        ASSERT_GE(row, 0);
        // userCheck ticks the row as a user would, unlike setRows, which sets rows and ticks
        // directly.
        list().userCheck(static_cast<std::size_t>(row), true);
    }
    std::vector<std::string> boxTexts() {
        // Every box shown so far, including those answered automatically, as "caption: text".
        std::vector<std::string> out;
        for (const ShownBox& box : h.ui.boxes())
            out.push_back(box.options.caption + ": " + box.options.text);
        return out;
    }
    // A running program planted with a Run value that starts it.
    std::uint32_t plantEvil() {
        h.putFile(EvilInOwnFolder, "MZ evil body");
        runValue("Evil", EvilInOwnFolder);
        // Returns the new process id, so tests can check that the process ended.
        return h.machine.processes().add(EvilInOwnFolder);
    }

    // The ".reg" backups of the program folder, one text.
    std::string backups() {
        // Every .reg file in the Backups folder, joined into one string. A file gone before it is
        // read adds nothing.
        std::string all;
        (void)h.machine.files().findFiles(
            ProgramFolder + "Backups\\*.reg", [&](const FoundFile& f) {
                all +=
                    h.machine.files().contents(ProgramFolder + "Backups\\" + f.name).value_or("");
                return true;
            });
        return all;
    }
    ServiceState state(const std::string& key) {
        const auto service = h.machine.services().find(key);
        // A service the machine does not know counts as stopped.
        return service ? service->state : ServiceState::Stopped;
    }

    AppHarness h;
};

// Service rows show paths in lower case, so lookups use this form.
const std::string Svchost = "c:\\windows\\system32\\svchost.exe";

} // namespace

TEST_F(ReportManager, ListsTheSixSectionsInOrder) {
    runValue("Tool", "C:\\Tools\\tool.exe -min"); // not a path as stored: size 0
    runValue("Evil", EvilInOwnFolder);
    h.putFile("C:\\Tools\\tool.exe", "MZ tool");
    // Sizes are byte lengths: "MZ evil body" gives 12, "MZ hook dll" 11 and "MZ tool" 7.
    h.putFile(EvilInOwnFolder, "MZ evil body");
    h.putFile("C:\\Tools\\hook.dll", "MZ hook dll");
    // The AppInit_DLLs value yields the Clsid row, shown in lower case.
    ASSERT_TRUE(reg().writeString(RootKey::LocalMachine,
                                  "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                                  "AppInit_DLLs", "C:\\Tools\\hook.dll"));
    const std::string startup = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup";
    ASSERT_TRUE(
        reg().writeString(RootKey::CurrentUser,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          "Startup", startup));
    // A shortcut in the Startup folder named under Shell Folders gives the Startup row, resolved
    // to its target and lowered.
    h.machine.shell().addShortcut(startup + "\\Tool.lnk", "C:\\Tools\\tool.exe");
    // The Device line under [386Enh] gives the System.ini row.
    h.putFile("C:\\WINDOWS\\System.ini", "[386Enh]\r\nDevice=C:\\Evil\\evil.exe\r\n");
    start();

    EXPECT_EQ(form().caption(), "Report Manager");
    ASSERT_EQ(list().columns().size(), 4u);
    const std::vector<std::pair<std::string, int>> columns = {
        {"ID", 80}, {"FileName", 400}, {"File Size", 70}, {"Key", 400}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(list().columns()[i].caption, columns[i].first);
        EXPECT_EQ(list().columns()[i].width, columns[i].second);
    }
    EXPECT_TRUE(list().checkBoxes());
    EXPECT_TRUE(list().font().bold);

    // Sizes: "MZ\x90\0" and the description of the standard machine's files.
    const std::string sys = "c:\\windows\\system32\\";
    // The same service row text appears once for each service that runs svchost.exe.
    const std::string svchost = "Service|" + sys + "svchost.exe|43|";
    // Rows come by section: processes, Clsid, Run values, Startup, services, System.ini. Within a
    // section they follow the order in which the machine lists them.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{
                  // Running programs whose file is there (the system's
                  // own cannot be opened here).
                  "Proc|" + Sys + "svchost.exe|43|",
                  "Proc|" + Sys + "spoolsv.exe|25|",
                  "Proc|C:\\WINDOWS\\explorer.exe|20|",
                  "Proc|" + ProgramFolder + "velqora.exe|15|",
                  "Clsid|c:\\tools\\hook.dll|11|",
                  "RegStartup|C:\\Tools\\tool.exe -min|0|HKEY_CURRENT_USER\\" + RunKey + "\\",
                  "RegStartup|" + EvilInOwnFolder + "|12|HKEY_CURRENT_USER\\" + RunKey + "\\",
                  "Startup|c:\\tools\\tool.exe|7|",
                  // As the service list shows them, by display name;
                  // command texts resolve in lower case.
                  svchost, // Automatic Updates
                  svchost, // DHCP Client
                  "Service|" + sys + "services.exe|31|",
                  "Service|" + sys + "spoolsv.exe|25|",
                  svchost, // Remote Registry
                  svchost, // Task Scheduler
                  "System.ini|c:\\evil\\evil.exe|12|",
              }));
    // No row starts ticked.
    for (std::size_t i = 0; i < list().rowCount(); ++i)
        EXPECT_FALSE(list().checked(i));
    // The last path worked on.
    EXPECT_EQ(form().StatusBar1.simpleText(), "c:\\evil\\evil.exe");

    // "Refresh" lists afresh; so does a later showing.
    ASSERT_TRUE(reg().deleteValue(RootKey::CurrentUser, RunKey, "Tool"));
    // Button1 is Refresh. With Tool gone, Evil moves up to row 5, after four process rows and one
    // Clsid row.
    form().Button1.click();
    EXPECT_EQ(rowOf("RegStartup", EvilInOwnFolder), 5);
    // Closing and opening again lists afresh. Tool was written anew, so the registry lists it
    // after Evil and its row comes sixth.
    form().close();
    runValue("Tool", "C:\\Tools\\tool.exe -min");
    h.windows().Form1->Button9.click();
    EXPECT_EQ(rowOf("RegStartup", EvilInOwnFolder), 5);
    EXPECT_EQ(rowOf("RegStartup", "C:\\Tools\\tool.exe -min"), 6);
}

TEST_F(ReportManager, MissingOrEmptyLocationsFileGivesNoRegStartupRows) {
    runValue("Evil", EvilInOwnFolder);
    // With no locations file the Run key is not read, though Evil's value is there.
    h.machine.files().remove(ProgramFolder + "RegBase.rgk");
    start();
    const auto regStartupRows = [&] {
        int count = 0;
        for (const ListRow& row : list().rows())
            count += row.caption == "RegStartup" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(regStartupRows(), 0);
    // A file holding only this line names no key.
    h.putFile(ProgramFolder + "RegBase.rgk", "0\r\n");
    form().Button1.click();
    EXPECT_EQ(regStartupRows(), 0);
    // The key's description line may be empty, and Evil's value is still listed.
    h.putFile(ProgramFolder + "RegBase.rgk", "1\r\n1\r\n" + RunKey + "\r\n\r\n");
    form().Button1.click();
    EXPECT_EQ(regStartupRows(), 1);
}

// The list's menu: a row's selection gives its kind's menu; a click weighs
// the checked rows.
TEST_F(ReportManager, MenuFollowsTheSelectedRowAndTheCheckedRows) {
    start();
    struct Case {
        std::vector<std::string> checked;
        ReportMenu menu;
    };
    // Going by these cases: no tick gives General, and ticks only of Proc or only of RegStartup
    // give that kind's menu. With both ticked, the kind with more ticks wins and equal counts give
    // General. A ticked Clsid, Service or Startup row here gives General.
    const Case cases[] = {
        {{}, ReportMenu::General},
        {{"Proc"}, ReportMenu::Process},
        {{"Proc", "Proc"}, ReportMenu::Process},
        {{"RegStartup"}, ReportMenu::Registry},
        {{"Proc", "RegStartup", "Proc"}, ReportMenu::Process},
        {{"RegStartup", "Proc", "RegStartup"}, ReportMenu::Registry},
        {{"Proc", "RegStartup"}, ReportMenu::General},
        {{"Proc", "Clsid"}, ReportMenu::General},
        {{"Clsid", "Proc"}, ReportMenu::General},
        {{"Service"}, ReportMenu::General},
        {{"Startup", "RegStartup"}, ReportMenu::General},
    };
    // Indexed by the menu's value, so General, Process, Registry and Service map to Pop1 through
    // Pop4 in that order.
    const PopupMenu* menus[] = {&form().Pop1, &form().Pop2, &form().Pop3, &form().Pop4};
    for (const Case& c : cases) {
        std::vector<ListRow> table;
        for (const std::string& kind : c.checked)
            table.push_back({kind, {"C:\\x\\" + kind + ".exe", "1", ""}, true});
        // An unchecked row of another kind never counts.
        table.push_back({"Clsid", {"C:\\x\\other.dll", "1", ""}, false});
        list().setRows(table);
        // OnClick is called directly, as the list would call it on a click, so the form weighs the
        // ticks.
        list().OnClick();
        std::string name;
        for (const std::string& kind : c.checked)
            name += kind + ",";
        EXPECT_EQ(form().currentMenu(), c.menu) << name;
        EXPECT_EQ(list().popupMenu(), menus[static_cast<int>(c.menu)]) << name;
    }

    list().setRows({{"Proc", {"C:\\p.exe", "1", ""}},
                    {"RegStartup", {"C:\\r.exe", "1", "HKEY_CURRENT_USER\\Run\\"}},
                    {"Service", {"C:\\s.exe", "1", ""}},
                    {"Startup", {"C:\\t.exe", "1", ""}}});
    // A selection picks by the row's kind alone. Service gets its own menu here, unlike with
    // ticks, and Startup falls back to General.
    const std::pair<std::size_t, ReportMenu> selections[] = {{0, ReportMenu::Process},
                                                             {1, ReportMenu::Registry},
                                                             {2, ReportMenu::Service},
                                                             {3, ReportMenu::General}};
    for (const auto& [row, menu] : selections) {
        list().setSelectedIndex(static_cast<int>(row));
        EXPECT_EQ(form().currentMenu(), menu) << row;
        // The selected path is the row's first sub-item.
        EXPECT_EQ(form().selectedPath(), list().subItem(row, 0));
    }
    // A right click shows the menu chosen.
    list().setSelectedIndex(1);
    EXPECT_EQ(list().contextMenu(), &form().Pop3);
}

TEST_F(ReportManager, RowColoursFollowTheCheckAndTheEmptyFiles) {
    // Zero bytes on disk.
    h.putFile("C:\\Tools\\empty.exe", "");
    runValue("Empty", "C:\\Tools\\empty.exe");
    runValue("Gone", "C:\\Tools\\gone.exe");
    start();
    const auto at = [&](const std::string& path) {
        return static_cast<std::size_t>(rowOf("RegStartup", path));
    };
    // An empty file sets the first colour to red and a missing one to blue. The second colour
    // stays default until the row is ticked.
    EXPECT_EQ(form().rowColors(at("C:\\Tools\\empty.exe")), (RowColors{rgb(255, 0, 0), {}}));
    EXPECT_EQ(form().rowColors(at("C:\\Tools\\gone.exe")), (RowColors{rgb(0, 0, 255), {}}));
    const std::size_t explorer =
        static_cast<std::size_t>(rowOf("Proc", "C:\\WINDOWS\\explorer.exe"));
    EXPECT_EQ(form().rowColors(explorer), RowColors{});
    list().userCheck(explorer, true);
    // A tick adds yellow as the second colour and keeps any first colour, as the gone.exe row
    // shows.
    EXPECT_EQ(form().rowColors(explorer), (RowColors{{}, rgb(255, 255, 0)}));
    list().userCheck(at("C:\\Tools\\gone.exe"), true);
    EXPECT_EQ(form().rowColors(at("C:\\Tools\\gone.exe")),
              (RowColors{rgb(0, 0, 255), rgb(255, 255, 0)}));
    // The list asks the window.
    ASSERT_TRUE(list().OnCustomDrawItem);
    EXPECT_EQ(list().OnCustomDrawItem(explorer), (RowColors{{}, rgb(255, 255, 0)}));
}

TEST_F(ReportManager, DeleteSelectedEndsTheProgramDeletesTheFileAndItsRunValue) {
    const std::uint32_t pid = plantEvil();
    start();
    check("Proc", EvilInOwnFolder);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
    // Button2 is Delete Selected. Ticking only the Proc row also takes the Run value that names
    // the same file.
    form().Button2.click();
    EXPECT_FALSE(h.fileExists(EvilInOwnFolder));
    EXPECT_FALSE(runValueThere("Evil"));
    EXPECT_FALSE(h.machine.processes().find(pid));
    // Only the ticked row goes; the RegStartup row of the same file stays.
    EXPECT_LT(rowOf("RegStartup", EvilInOwnFolder), static_cast<int>(list().rowCount()));
    for (const ListRow& row : list().rows())
        EXPECT_FALSE(row.caption == "Proc" && row.subItems[0] == EvilInOwnFolder);
    // A delete that goes through shows no message of its own, only the question.
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Question: Do you want to delete selected items?"});
    // The quarantine kept it and gives it back.
    ASSERT_EQ(h.quarantine().entries().size(), 1u);
    EXPECT_EQ(h.quarantine().entries()[0].FileName, EvilInOwnFolder);
    EXPECT_EQ(h.quarantine().entries()[0].Task, "Report Manager");
    // Restoring into the file's folder writes the kept copy back.
    EXPECT_EQ(h.quarantine().QuarantineRestoreFile(EvilInOwnFolder, "C:\\Evil\\"),
              RestoreOutcome::Restored);
    EXPECT_EQ(h.machine.files().contents(EvilInOwnFolder), "MZ evil body");
}

TEST_F(ReportManager, AFileTheQuarantineCannotKeepStaysWithItsRunValue) {
    plantEvil();
    start();
    check("RegStartup", EvilInOwnFolder);
    // Held open without sharing: it cannot be read, so no copy is kept.
    ASSERT_TRUE(h.machine.files().lock(EvilInOwnFolder, LockMode::NoSharing));
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
    form().Button2.click();
    // The copy to quarantine comes first. When it fails, the file, its value and its row are all
    // left.
    EXPECT_TRUE(h.fileExists(EvilInOwnFolder));
    EXPECT_TRUE(runValueThere("Evil"));
    EXPECT_TRUE(h.quarantine().entries().empty());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Question: Do you want to delete selected items?",
                              "Error: Cannot delete file " + EvilInOwnFolder +
                                  ": no copy could be kept in the quarantine, so it stays."}));
    EXPECT_GE(rowOf("RegStartup", EvilInOwnFolder), 0);
}

TEST_F(ReportManager, DeleteSelectedWithNothingTickedOrNoAnswerChangesNothing) {
    plantEvil();
    start();
    list().setSelectedIndex(rowOf("RegStartup", EvilInOwnFolder));
    const std::size_t before = list().rowCount();
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
    // Deletefiles1 with a row selected but none ticked deletes nothing.
    form().Deletefiles1.click();
    check("RegStartup", EvilInOwnFolder);
    h.ui.script().answerBox(MsgResult::No, "Do you want to delete selected items?");
    form().Button2.click();
    EXPECT_TRUE(h.fileExists(EvilInOwnFolder));
    EXPECT_TRUE(runValueThere("Evil"));
    EXPECT_EQ(list().rowCount(), before);
    // Two boxes in all over both clicks, and the No answer deletes nothing either.
    EXPECT_EQ(h.ui.boxes().size(), 2u);
}

// A ticked file that cannot be deleted is tried again after every later
// removal, each time with its message.
TEST_F(ReportManager, UndeletableFileIsRetriedAfterEachRemovalWithItsMessage) {
    h.putFile("C:\\Tools\\held.exe", "MZ held");
    h.putFile("C:\\Tools\\a.exe", "MZ a");
    h.putFile("C:\\Tools\\b.exe", "MZ b");
    runValue("Held", "C:\\Tools\\held.exe");
    runValue("A", "C:\\Tools\\a.exe");
    runValue("B", "C:\\Tools\\b.exe");
    // Readable, so the quarantine keeps a copy, but not deletable.
    ASSERT_TRUE(h.machine.files().lock("C:\\Tools\\held.exe", LockMode::ShareRead));
    start();
    check("RegStartup", "C:\\Tools\\held.exe");
    check("RegStartup", "C:\\Tools\\a.exe");
    check("RegStartup", "C:\\Tools\\b.exe");
    // The fake clock's tick count, in milliseconds going by the four-second rounds checked below.
    const std::uint64_t startedAt = h.machine.clock().tickCount();
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
    // The held file comes first and fails. After a.exe goes and after b.exe goes it is tried
    // again, so its message shows three times.
    form().Button2.click();

    const std::string cannot = "Error: Cannot delete file C:\\Tools\\held.exe.";
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Question: Do you want to delete selected items?", cannot,
                                        cannot, cannot}));
    EXPECT_TRUE(h.fileExists("C:\\Tools\\held.exe"));
    EXPECT_FALSE(h.fileExists("C:\\Tools\\a.exe"));
    EXPECT_FALSE(h.fileExists("C:\\Tools\\b.exe"));
    // Its start-up value goes all the same: it was removed after the first try.
    EXPECT_FALSE(runValueThere("Held"));
    EXPECT_FALSE(runValueThere("A"));
    // Three rounds of at least four seconds each on the clock.
    const std::uint64_t elapsed = h.machine.clock().tickCount() - startedAt;
    // 3 × 4000 gives 12000; the upper bound leaves under a second for everything else.
    EXPECT_GE(elapsed, 12000u);
    EXPECT_LT(elapsed, 13000u);
    // The held row stays and remains ticked, so a later command tries it again.
    EXPECT_GE(rowOf("RegStartup", "C:\\Tools\\held.exe"), 0);
    EXPECT_TRUE(
        list().checked(static_cast<std::size_t>(rowOf("RegStartup", "C:\\Tools\\held.exe"))));
}

TEST_F(ReportManager, ReadOnlyFilesGoButTheProgramsOwnNever) {
    // The read-only attribute does not stop the delete.
    h.machine.files().addFile("C:\\Tools\\ro.exe", "MZ ro", FileAttr::ReadOnly);
    runValue("Ro", "C:\\Tools\\ro.exe");
    start();
    check("RegStartup", "C:\\Tools\\ro.exe");
    check("Proc", ProgramFolder + "velqora.exe");
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
    form().Button2.click();
    EXPECT_FALSE(h.fileExists("C:\\Tools\\ro.exe"));
    EXPECT_TRUE(h.fileExists(ProgramFolder + "velqora.exe"));
    // The program's own executable is refused with its reason even though it was ticked.
    EXPECT_EQ(boxTexts().back(), "Error: Cannot delete file " + ProgramFolder +
                                     "velqora.exe: it is one of this program's own files.");
}

TEST_F(ReportManager, ProcessMenuTerminatesAndDeletesTickedOrSelectedRows) {
    const std::uint32_t pid = plantEvil();
    start();
    // Nothing ticked: the selected row.
    list().setSelectedIndex(rowOf("Proc", EvilInOwnFolder));
    form().Terminateproceses1.click();
    // The process ends, but its file is left and no box is shown.
    EXPECT_FALSE(h.machine.processes().find(pid));
    EXPECT_TRUE(h.fileExists(EvilInOwnFolder));
    for (const ListRow& row : list().rows())
        EXPECT_FALSE(row.caption == "Proc" && row.subItems[0] == EvilInOwnFolder);
    EXPECT_TRUE(h.ui.boxes().empty());

    // "Delete proceses" leaves the start-up values alone.
    h.machine.processes().add(EvilInOwnFolder);
    // The process is added again and the list refreshed to bring its row back.
    form().Button1.click();
    check("Proc", EvilInOwnFolder);
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected proceses?");
    // Deleteproceses1 asks first, then deletes the file.
    form().Deleteproceses1.click();
    EXPECT_FALSE(h.fileExists(EvilInOwnFolder));
    EXPECT_TRUE(runValueThere("Evil"));
}

TEST_F(ReportManager, RegistryMenuDeletesValuesOfTheSelectedRowWhenNoneIsTicked) {
    plantEvil();
    runValue("Keep", "C:\\Tools\\keep.exe");
    start();
    list().setSelectedIndex(rowOf("RegStartup", EvilInOwnFolder));
    // With nothing ticked, the selected row is used, and only the value naming its program goes.
    form().Deletevalues1.click();
    EXPECT_FALSE(runValueThere("Evil"));
    EXPECT_TRUE(runValueThere("Keep"));
    EXPECT_TRUE(h.fileExists(EvilInOwnFolder));
    for (const ListRow& row : list().rows())
        EXPECT_FALSE(row.caption == "RegStartup" && row.subItems[0] == EvilInOwnFolder);

    // Its "Delete files" asks, then deletes without touching the values.
    h.putFile("C:\\Tools\\keep.exe", "MZ keep");
    list().setSelectedIndex(rowOf("RegStartup", "C:\\Tools\\keep.exe"));
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected files?");
    // Deletefiles2 is the Registry menu's file delete.
    form().Deletefiles2.click();
    EXPECT_FALSE(h.fileExists("C:\\Tools\\keep.exe"));
    EXPECT_TRUE(runValueThere("Keep"));
}

TEST_F(ReportManager, ServiceMenuStopsTheServiceAndDeletesItsFile) {
    FakeService tool;
    tool.keyName = "ToolSvc";
    tool.displayName = "Tool Service";
    tool.binaryPath = "C:\\Tools\\toolsvc.exe";
    tool.state = ServiceState::Running;
    tool.startType = StartType::Automatic;
    h.machine.services().add(tool);
    h.putFile("C:\\Tools\\toolsvc.exe", "MZ service");
    runValue("ToolSvc", "C:\\Tools\\toolsvc.exe");
    // A process running the service's file, so the stop can be seen to end it.
    const std::uint32_t pid = h.machine.processes().add("C:\\Tools\\toolsvc.exe");
    start();
    // The service's command text resolves in lower case.
    list().setSelectedIndex(rowOf("Service", "c:\\tools\\toolsvc.exe"));
    EXPECT_EQ(form().currentMenu(), ReportMenu::Service);
    const std::size_t before = list().rowCount();
    // Terminateservice1 stops the service and ends its process but keeps every row.
    form().Terminateservice1.click();
    EXPECT_EQ(h.machine.services().find("ToolSvc")->state, ServiceState::Stopped);
    EXPECT_FALSE(h.machine.processes().find(pid));
    EXPECT_EQ(list().rowCount(), before);

    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected file?");
    // Deleting the service's file also takes the Run value that names it, and one row leaves the
    // list.
    form().Deletefile1.click();
    EXPECT_FALSE(h.fileExists("C:\\Tools\\toolsvc.exe"));
    EXPECT_FALSE(runValueThere("ToolSvc"));
    EXPECT_EQ(list().rowCount(), before - 1);
}

TEST_F(ReportManager, DeleteOnRebootSchedulesTheFilesOrSaysAdministratorRightsAreNeeded) {
    plantEvil();
    h.putFile("C:\\Tools\\later.exe", "MZ later");
    runValue("Later", "C:\\Tools\\later.exe");
    start();
    check("RegStartup", EvilInOwnFolder);
    check("RegStartup", "C:\\Tools\\later.exe");
    const std::size_t before = list().rowCount();
    h.ui.script().answerBox(MsgResult::Yes, "deleted when Windows starts next time?");
    // Deleteonreboot3 schedules each ticked file, kept in the quarantine first.
    form().Deleteonreboot3.click();
    EXPECT_EQ(h.machine.files().pendingRebootDeletes(),
              (std::vector<std::string>{EvilInOwnFolder, "C:\\Tools\\later.exe"}));
    const auto pending = reg().readValue(RootKey::LocalMachine,
                                         "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                         "PendingFileRenameOperations");
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->data, "\\??\\" + EvilInOwnFolder + std::string(2, '\0') +
                                 "\\??\\C:\\Tools\\later.exe" + std::string(2, '\0'));
    // Until then everything stays.
    EXPECT_TRUE(h.fileExists(EvilInOwnFolder));
    EXPECT_TRUE(runValueThere("Evil"));
    EXPECT_EQ(list().rowCount(), before);
    EXPECT_EQ(boxTexts().back(),
              "Information: 2 file(s) will be deleted when Windows starts next time.");
    // Kept in the quarantine before they were scheduled.
    ASSERT_EQ(h.quarantine().entries().size(), 2u);
    EXPECT_EQ(h.quarantine().entries()[0].FileName, EvilInOwnFolder);
    EXPECT_EQ(h.quarantine().entries()[1].FileName, "C:\\Tools\\later.exe");

    // Without administrator rights Windows refuses.
    h.machine.files().failOn(FileOp::DeleteOnReboot, "*", {.once = false});
    h.ui.script().answerBox(MsgResult::Yes, "deleted when Windows starts next time?");
    form().Deleteonreboot1.click();
    EXPECT_EQ(boxTexts().back(), "Error: Deleting files on reboot needs administrator rights. "
                                 "Start the program as administrator and try again.");
    // The two ticks are still set, yet the failure adds nothing to what is scheduled.
    EXPECT_EQ(h.machine.files().pendingRebootDeletes().size(), 2u);
}

TEST_F(ReportManager, SaveFullReportLogShowsTheLogOptimizer) {
    start();
    EXPECT_FALSE(h.windows().Form12->visible());
    // Button3 is Save full report log.
    form().Button3.click();
    EXPECT_TRUE(h.windows().Form12->visible());
}

// Three services share svchost.exe; the first in the list's order is
// "Automatic Updates". A stop that finds it already stopped goes no further.
TEST_F(ReportManager, AServiceRowStopsOnlyTheFirstServiceOfItsPath) {
    start();
    // The svchost row's path is shared by three services, and only the first, wuauserv, is
    // stopped.
    list().setSelectedIndex(rowOf("Service", Svchost));
    ASSERT_EQ(form().currentMenu(), ReportMenu::Service);
    form().Terminateservice1.click();
    // The second click finds wuauserv stopped and does not go on to Dhcp.
    form().Terminateservice1.click();
    EXPECT_EQ(state("wuauserv"), ServiceState::Stopped);
    EXPECT_EQ(state("Dhcp"), ServiceState::Running);
    EXPECT_EQ(state("Schedule"), ServiceState::Running);

    // A delete that retries for seconds asks for the same one each time. The
    // genuine file is protected: here it is a look-alike held open.
    h.machine.services().setState("wuauserv", ServiceState::Running);
    // The empty company name and lifted protection let the guard pass the file. The read lock
    // makes every delete attempt fail.
    h.machine.services().setFileVersionValue(Sys + "svchost.exe", "CompanyName", "");
    h.machine.services().setSystemFileProtected(Sys + "svchost.exe", false);
    ASSERT_TRUE(h.machine.files().lock(Sys + "svchost.exe", LockMode::ShareRead));
    h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected file?");
    form().Deletefile1.click();
    EXPECT_EQ(boxTexts().back(), "Error: Cannot delete file " + Svchost + ".");
    EXPECT_EQ(state("wuauserv"), ServiceState::Stopped);
    EXPECT_EQ(state("Dhcp"), ServiceState::Running);
    EXPECT_EQ(state("Schedule"), ServiceState::Running);
    // Every service call of the whole test was the stop of wuauserv, over both clicks and every
    // retry.
    for (const std::string& call : h.machine.services().calls())
        EXPECT_EQ(call, "stop wuauserv");
}

// "Delete values" takes the row's own value and those starting the same
// program, never a value that merely holds the row's text.
TEST_F(ReportManager, DeleteValuesTakesTheSameDataOrTheSameProgramOnly) {
    h.putFile("C:\\Tools\\tool.exe", "MZ tool");
    h.putFile("C:\\Tools\\toolbox.exe", "MZ toolbox");
    h.putFile("C:\\Tools\\a1.exe", "MZ a1");
    // Ten's and A1's data both hold "1", and Toolbox's data begins like tool's path, so plain text
    // matching would take them.
    const std::pair<const char*, const char*> values[] = {
        {"Flag", "1"},
        {"Ten", "10"},
        {"A1", "C:\\Tools\\a1.exe /1"},
        {"Tool", "C:\\Tools\\tool.exe -min"},
        {"Quoted", "\"c:\\tools\\TOOL.EXE\" /s"},
        {"Toolbox", "C:\\Tools\\toolbox.exe"},
        {"Copy", "C:\\Tools\\tool.exe -min -x"},
    };
    for (const auto& [name, data] : values)
        runValue(name, data);
    start();
    struct Case {
        const char* row; // the RegStartup row acted on
        std::vector<std::string> gone;
    };
    // The cases run in order on the same values, so Flag is already gone for the second.
    const Case cases[] = {
        {"1", {"Flag"}},
        {"C:\\Tools\\tool.exe -min", {"Flag", "Tool", "Quoted", "Copy"}},
    };
    for (const Case& c : cases) {
        // Each case acts on the selected RegStartup row, with nothing ticked.
        list().setSelectedIndex(rowOf("RegStartup", c.row));
        form().Deletevalues1.click();
        for (const auto& [name, data] : values) {
            const bool gone =
                std::find(c.gone.begin(), c.gone.end(), std::string(name)) != c.gone.end();
            EXPECT_EQ(runValueThere(name), !gone) << c.row << ": " << name;
        }
    }
    // Each one went to the backup first.
    const std::string kept = backups();
    for (const char* line : {"\"Flag\"=\"1\"", "\"Tool\"=\"C:\\\\Tools\\\\tool.exe -min\""})
        EXPECT_NE(kept.find(WidenAscii(line)), std::string::npos) << line;
    EXPECT_EQ(kept.find(WidenAscii("\"Ten\"")), std::string::npos);
}

// The guard's reason is given, whatever the row's section.
TEST_F(ReportManager, ProtectedFilesAndCriticalProcessesAreRefusedWithTheirReason) {
    FakeProcess critical;
    critical.path = "C:\\Tools\\guard.exe";
    critical.critical = true;
    h.putFile(critical.path, "MZ guard");
    // A process marked critical runs guard.exe.
    const std::uint32_t pid = h.machine.processes().add(critical);
    // The Shell value starts winlogon.exe from the system folder.
    runValue("Shell", Sys + "winlogon.exe");
    start();
    const std::string own = ": it is one of this program's own files.";
    const std::string system = ": it is a protected system file.";
    const std::string process = ": it is the program of a critical system process.";
    struct Case {
        const char* kind;
        std::string path;
        std::string reason;
    };
    // Each case meets one guard reason: a critical process, the program's own file, or a protected
    // system file.
    const Case cases[] = {
        {"Proc", critical.path, process},      {"Proc", ProgramFolder + "velqora.exe", own},
        {"Proc", Sys + "spoolsv.exe", system}, {"RegStartup", Sys + "winlogon.exe", system},
        {"Service", Svchost, system},
    };
    for (const Case& c : cases) {
        // Cleared each round, so boxTexts holds only this case's two boxes.
        h.ui.script().clearRecords();
        check(c.kind, c.path);
        h.ui.script().answerBox(MsgResult::Yes, "Do you want to delete selected items?");
        form().Button2.click();
        EXPECT_EQ(boxTexts(),
                  (std::vector<std::string>{"Question: Do you want to delete selected items?",
                                            "Error: Cannot delete file " + c.path + c.reason}))
            << c.path;
        // Unticked, so the next case acts on its own row alone.
        list().userCheck(static_cast<std::size_t>(rowOf(c.kind, c.path)), false);
    }
    EXPECT_TRUE(h.fileExists(critical.path));
    EXPECT_TRUE(h.machine.processes().find(pid));
    EXPECT_TRUE(runValueThere("Shell"));
    // The service behind the svchost row was not stopped.
    EXPECT_EQ(state("wuauserv"), ServiceState::Running);
    // The guard refuses before any copy is made, so the quarantine stays empty.
    EXPECT_TRUE(h.quarantine().entries().empty());
}

TEST_F(ReportManager, DeleteOnRebootRefusesWhatTheGuardKeeps) {
    plantEvil();
    start();
    check("RegStartup", EvilInOwnFolder);
    check("Proc", ProgramFolder + "velqora.exe");
    check("Service", Svchost);
    h.ui.script().answerBox(MsgResult::Yes, "deleted when Windows starts next time?");
    form().Deleteonreboot1.click();
    // Only Evil is scheduled and kept, and each refused file gets an error box.
    EXPECT_EQ(h.machine.files().pendingRebootDeletes(), std::vector<std::string>{EvilInOwnFolder});
    ASSERT_EQ(h.quarantine().entries().size(), 1u);
    EXPECT_EQ(h.quarantine().entries()[0].FileName, EvilInOwnFolder);
    const std::vector<std::string> boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 4u);
    // Rows from the top: the program's own process, the Run value, the service.
    EXPECT_EQ(boxes[1], "Error: Cannot delete file " + ProgramFolder +
                            "velqora.exe: it is one of this program's own files.");
    EXPECT_EQ(boxes[2],
              "Error: Cannot delete file " + Svchost + ": it is a protected system file.");
    // The closing count takes in only the one file scheduled.
    EXPECT_EQ(boxes[3], "Information: 1 file(s) will be deleted when Windows starts next time.");
}
