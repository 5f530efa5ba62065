/*
 * Builds the program's main window and routes its controls. The constructor lays out a notebook of
 * home, results, tasks, startup, about and services pages, a status bar, a hidden menu and two
 * timers, then wires the handlers and subscribes to the system lists. Clicks start scan, clean and
 * quarantine runs through session_, reload lists whose new contents come back through the
 * subscription into showList, run the update check, or open other windows through the navigator.
 * Questions and status texts are read from app_.messages at the moment they show, so a language
 * change reaches them.
 */
#include "app/main_form.h"

#include "app/log_upload.h"
#include "app/windows_version.h"
#include "engine/message_ids.h"
#include "shared/app_context.h"
#include "shared/navigator.h"
#include "system/startup_values.h"
#include "tools/process_rows.h"
#include "tools/quarantine_store.h"
#include "tools/service_rows.h"
#include "tools/startup_rows.h"
#include "tools/task_list.h"

#include "base/ansi_text.h"
#include "engine/alert_quarantine.h"
#include "engine/cleaning.h"
#include "engine/file_presence.h"
#include "engine/quick_scan.h"
#include "engine/registry_backup.h"
#include "engine/registry_locations.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/machine.h"
#include "ui/ui.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

namespace vq {

namespace {

// The vendor's web site, where the report pages are.
constexpr const char* VendorWebSite = "www.orvandel-solutions.example";

constexpr int ClientWidth = 605;
constexpr int ClientHeight = 300;
constexpr int StatusHeight = 19;
// The status bar takes the bottom 19 pixels and the notebook the rest: 300 - 19 = 281.
constexpr int BookHeight = ClientHeight - StatusHeight;

// Home page: the welcome group on the left, one column of buttons on the right.
constexpr int HomeColumnLeft = 428;
constexpr int HomeColumnWidth = 169;
constexpr int HomeButtonHeight = 22;
constexpr int HomeButtonStep = 24;
// Row n starts at 8 + 24n, leaving 2 pixels between 22-pixel buttons: row 10, Close, spans 248 to
// 270, inside the 281-pixel notebook.
Bounds homeButton(int row) {
    return {HomeColumnLeft, 8 + row * HomeButtonStep, HomeColumnWidth, HomeButtonHeight};
}

// Results page: the lists on the left, the buttons in a column on the right.
Bounds resultsButton(int row) {
    // Row n starts at 24 + 32n: row 6, Ignore list, spans 216 to 240, above the Back button at
    // 250.
    return {480, 24 + row * 32, 117, 24};
}

// Tool pages: a list over the page, a row of buttons at the bottom, right-aligned.
constexpr Bounds ToolLabel{8, 6, 300, 16};
// Ends at 244, leaving the band from 250 for the bottom row of buttons.
constexpr Bounds ToolList{8, 24, 589, 220};
Bounds bottomButton(int fromRight) {
    // fromRight 0 starts at 517 and ends at 597, 8 pixels from the 605 edge; each step moves 90
    // pixels left, so fromRight 3 starts at 247.
    return {517 - fromRight * 90, 250, 80, 24};
}
Bounds serviceButton(int index) {
    // Left-aligned from 9 and 99 apart: index 5, Back, spans 504 to 596.
    return {9 + index * 99, 250, 92, 24};
}

// One line per paragraph; the memo wraps them.
const char* const ProductNotes[] = {
    "Velqora Pro - SE finds and removes worms, trojans, spyware and adware that hide in the "
    "files, processes and startup entries of your computer.",
    "",
    "1. Update the virus database before you scan.",
    "2. Press \"Scan for viruses\" for a quick scan of the known places.",
    "3. Tick the alerts to treat, then press \"Fix\", or put them in the Quarantine first to "
    "keep a copy you can restore.",
    "",
    "The Task Manager, Startup files and Services pages show what runs on your computer and let "
    "you stop or remove it.",
};

} // namespace

// Each control is made by add with a name, caption, bounds and, where given, a parent; pages get
// empty bounds and the notebook as parent. session_ receives pointers into app, so scans read and
// change the shared report mode, report line writer and log-upload flag, and its sendLog callback
// runs SendLogFile on this form.
TForm1::TForm1(AppContext& app, Navigator& navigator, QuarantineStore& quarantine,
               SystemLists& lists)
    : Form("Form1", "Velqora Pro - SE", ClientWidth, ClientHeight),
      Note1(add<Notebook>("Note1", "", {0, 0, ClientWidth, BookHeight})),
      HomePageSheet(add<Page>("Home", "Home", {}, Note1)),
      GroupBox1(add<GroupBox>("GroupBox1", "Welcome", {8, 6, 410, 268}, HomePageSheet)),
      Label2(add<Label>("Label2", "", {12, 20, 386, 16}, GroupBox1)),
      Memo1(add<Memo>("Memo1", "", {12, 42, 386, 214}, GroupBox1)),
      Button4(add<Button>("Button4", "Scan for viruses", homeButton(0), HomePageSheet)),
      Button5(add<Button>("Button5", "Update", homeButton(1), HomePageSheet)),
      Button8(add<Button>("Button8", "Task Manager", homeButton(2), HomePageSheet)),
      xpButton7(add<XpButton>("xpButton7", "Services", homeButton(3), HomePageSheet)),
      Button7(add<Button>("Button7", "Startup files", homeButton(4), HomePageSheet)),
      Button9(add<Button>("Button9", "Full report log", homeButton(5), HomePageSheet)),
      Button10(add<Button>("Button10", "About", homeButton(6), HomePageSheet)),
      xpButton1(add<XpButton>("xpButton1", "Report bug", homeButton(7), HomePageSheet)),
      xpButton2(add<XpButton>("xpButton2", "Report virus", homeButton(8), HomePageSheet)),
      xpButton3(add<XpButton>("xpButton3", "Quarantine", homeButton(9), HomePageSheet)),
      Button17(add<Button>("Button17", "Close", homeButton(10), HomePageSheet)),
      ResultsPageSheet(add<Page>("Results", "Results", {}, Note1)),
      Label1(add<Label>("Label1", "Worms && Viruses list:", {8, 6, 300, 16}, ResultsPageSheet)),
      List1(add<CheckListBox>("List1", "", {8, 24, 464, 150}, ResultsPageSheet)),
      Memo2(add<Memo>("Memo2", "", {8, 180, 464, 94}, ResultsPageSheet)),
      Button6(add<Button>("Button6", "Back", {480, 250, 117, 24}, ResultsPageSheet)),
      Button1(add<Button>("Button1", "Quick scan", resultsButton(0), ResultsPageSheet)),
      Button3(add<Button>("Button3", "Abort", resultsButton(1), ResultsPageSheet)),
      xpButton5(
          add<XpButton>("xpButton5", "Add to Quarantine", resultsButton(2), ResultsPageSheet)),
      Button2(add<Button>("Button2", "Fix", resultsButton(3), ResultsPageSheet)),
      xpButton6(
          add<XpButton>("xpButton6", "Scan with options", resultsButton(4), ResultsPageSheet)),
      xpButton15(add<XpButton>("xpButton15", "Full scan", resultsButton(5), ResultsPageSheet)),
      xpButton16(add<XpButton>("xpButton16", "Ignore list", resultsButton(6), ResultsPageSheet)),
      TasksPageSheet(add<Page>("Tasks", "Tasks", {}, Note1)),
      Label3(add<Label>("Label3", "Active Task(s):", ToolLabel, TasksPageSheet)),
      List2(add<ListView>("List2", "", ToolList, TasksPageSheet)),
      cbx1(add<CheckBox>("cbx1", "Delete process from your hard drive!", {8, 252, 260, 20},
                         TasksPageSheet)),
      Button11(add<Button>("Button11", "End Task", bottomButton(2), TasksPageSheet)),
      Button12(add<Button>("Button12", "Refresh", bottomButton(1), TasksPageSheet)),
      Button13(add<Button>("Button13", "Back", bottomButton(0), TasksPageSheet)),
      StartupPageSheet(add<Page>("Startup", "Startup", {}, Note1)),
      Label4(add<Label>("Label4", "Startup files:", ToolLabel, StartupPageSheet)),
      List3(add<ListView>("List3", "", ToolList, StartupPageSheet)),
      Button14(add<Button>("Button14", "Delete values", bottomButton(3), StartupPageSheet)),
      Button15(add<Button>("Button15", "Refresh", bottomButton(2), StartupPageSheet)),
      xpButton14(add<XpButton>("xpButton14", "Details", bottomButton(1), StartupPageSheet)),
      Button16(add<Button>("Button16", "Back", bottomButton(0), StartupPageSheet)),
      AboutPageSheet(add<Page>("About", "About", {}, Note1)),
      Label5(add<Label>("Label5", "Velqora Pro - SE (Buld date: 7.5.2014)", {24, 40, 557, 20},
                        AboutPageSheet)),
      Label6(add<Label>("Label6", "Orvandel Solutions", {24, 80, 557, 16}, AboutPageSheet)),
      Label7(add<Label>("Label7", "Web: www.orvandel-solutions.example", {24, 100, 557, 16},
                        AboutPageSheet)),
      Label8(add<Label>("Label8", "E-mail: support@orvandel-solutions.example", {24, 120, 557, 16},
                        AboutPageSheet)),
      xpButton25(add<XpButton>("xpButton25", "Language", bottomButton(1), AboutPageSheet)),
      Button18(add<Button>("Button18", "Back", bottomButton(0), AboutPageSheet)),
      ServicesPageSheet(add<Page>("Services", "Services", {}, Note1)),
      Label9(add<Label>("Label9", "Services:", ToolLabel, ServicesPageSheet)),
      List4(add<ListView>("List4", "", ToolList, ServicesPageSheet)),
      xpButton12(add<XpButton>("xpButton12", "Refresh", serviceButton(0), ServicesPageSheet)),
      xpButton13(add<XpButton>("xpButton13", "Details", serviceButton(1), ServicesPageSheet)),
      xpButton11(
          add<XpButton>("xpButton11", "Restart Service", serviceButton(2), ServicesPageSheet)),
      xpButton9(add<XpButton>("xpButton9", "Stop Service", serviceButton(3), ServicesPageSheet)),
      xpButton10(add<XpButton>("xpButton10", "Start Service", serviceButton(4), ServicesPageSheet)),
      xpButton8(add<XpButton>("xpButton8", "Back", serviceButton(5), ServicesPageSheet)),
      sb1(add<StatusBar>("sb1", "", {0, BookHeight, ClientWidth, StatusHeight})),
      MainMenu1(add<MainMenu>("MainMenu1")),
      Fixcurrentthreats1(add<MenuItem>("Fixcurrentthreats1", "Fix current threats", {}, MainMenu1)),
      AddtoQuarantine1(add<MenuItem>("AddtoQuarantine1", "Add to Quarantine", {}, MainMenu1)),
      Reportfalsepositive1(
          add<MenuItem>("Reportfalsepositive1", "Report false positive", {}, MainMenu1)),
      Savescanreport1(add<MenuItem>("Savescanreport1", "Save scan report", {}, MainMenu1)),
      Timer1(add<Timer>("Timer1")), Timer3(add<Timer>("Timer3")), ie1(app.machine.internet()),
      app_(app), navigator_(navigator), quarantine_(quarantine), lists_(lists),
      serviceActions_(app.machine, app.ui, List4,
                      [this](const std::string& text) { sb1.setPanelText(0, text); }),
      scanView_(*this, app, navigator),
      session_({.machine = app.machine,
                .database = app.database,
                .programFolder = app.programFolder(),
                .ignoreEntries = app.FileIgnoreEntries,
                .overrides = app.folderOverrides,
                .lists = lists,
                .state = app.scan,
                .view = scanView_,
                .report = {.mode = &app.ReportMode, .line = &app.ReportLine},
                .logUploadWanted = &app.LogUploadWanted,
                .sendLog = [this] { SendLogFile(); },
                .quarantine = &quarantine}),
      updateView_(*this, navigator), updateCheck_(app, updateView_, app.UpdateServer) {
    // A single border and no maximize box keep the window at the size the fixed pixel layout above
    // was made for.
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(true);
    setMaximizeBox(false);

    Memo1.setReadOnly(true);
    // The product notes are read-only text that the memo wraps.
    for (const char* line : ProductNotes)
        Memo1.addLine(line);
    Memo2.setReadOnly(true);

    // Nothing scanned yet: only "Quick scan" and "Back" can be used.
    Button3.setEnabled(false);
    Button2.setEnabled(false);
    xpButton5.setEnabled(false);
    xpButton15.setVisible(false);

    // Tasks and startup lists get check boxes because End Task and Delete values act on the ticked
    // rows; the services list has none and acts on the selected row.
    List2.setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
    List2.addColumn("Task", 550);
    List3.setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
    List3.addColumn("Program Key", 150);
    List3.addColumn("Program Value", 300);
    List4.setStyle({.checkBoxes = false, .gridLines = true, .rowSelect = true});
    addServiceColumns(List4);

    // Names, dates and addresses keep their text in every language.
    Label5.setFont({.bold = true, .pointSize = 10});
    for (Label* fixed : {&Label2, &Label5, &Label6, &Label7, &Label8})
        fixed->setHint("-1");

    // Panel 0 carries hover hints and action messages, panel 1 the product name, and panel 2 the
    // database date.
    sb1.addPanel(280);
    sb1.addPanel(150, "Velqora Pro - SE");
    sb1.addPanel(50);

    // The menu items stay hidden; two of them still forward to buttons through doClick.
    for (MenuItem* item :
         {&Fixcurrentthreats1, &AddtoQuarantine1, &Reportfalsepositive1, &Savescanreport1})
        item->setVisible(false);

    // Off: the cleaner measures its seconds on the machine's clock instead.
    Timer1.setInterval(10);
    // Timer3 starts the update check 2 seconds after each showing; FormShow enables it and its
    // handler disables it again.
    Timer3.setInterval(2000);

    wireHandlers();
    // Each reload announces which list changed, and showList redraws only that page; the
    // destructor unsubscribes so this closure never runs after the form is gone.
    subscription_ = lists_.subscribe([this](SystemList list) { showList(list); });
}

TForm1::~TForm1() {
    lists_.unsubscribe(subscription_);
}

void TForm1::wireHandlers() {
    struct Hint {
        Component* button;
        std::size_t message;
    };
    // Each pair shows its message in panel 0 on hover; the five Back buttons share one message,
    // and so do the two Details buttons.
    const Hint hints[] = {
        {&Button4, Msg::ScanHint},
        {&Button5, Msg::UpdateHint},
        {&Button8, Msg::ProcessesHint},
        {&Button7, Msg::StartupHint},
        {&Button9, Msg::FullReportHint},
        {&Button17, Msg::ExitHint},
        {&Button10, Msg::AboutHint},
        {&xpButton1, Msg::ReportBugHint},
        {&xpButton2, Msg::ReportVirusHint},
        {&xpButton3, Msg::Quarantine},
        {&xpButton7, Msg::ServicesHint},
        {&Button1, Msg::StartScanHint},
        {&Button3, Msg::AbortHint},
        {&Button2, Msg::FixHint},
        {&xpButton5, Msg::AddToQuarantineHint},
        {&Button6, Msg::BackHint},
        {&Button13, Msg::BackHint},
        {&Button16, Msg::BackHint},
        {&Button18, Msg::BackHint},
        {&xpButton8, Msg::BackHint},
        {&Button11, Msg::TerminateHint},
        {&Button12, Msg::RefreshTasksHint},
        {&Button14, Msg::DeleteStartupHint},
        {&Button15, Msg::RefreshStartupHint},
        {&xpButton14, Msg::DetailsHint},
        {&xpButton13, Msg::DetailsHint},
        {&xpButton12, Msg::RefreshServicesHint},
        {&xpButton11, Msg::RestartServiceHint},
        {&xpButton9, Msg::StopServiceHint},
        {&xpButton10, Msg::StartServiceHint},
    };
    for (const Hint& hint : hints)
        hintOnHover(*hint.button, hint.message);

    // The home scan button switches to the results page and then asks for a quick scan.
    Button4.OnClick = [this] { scanForViruses(); };
    Button5.OnClick = [this] { Button5Click(); };
    xpButton1.OnClick = [this] { openReportPage("/reportbug.php"); };
    xpButton2.OnClick = [this] { openReportPage("/reportvirus.php"); };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    xpButton5.OnClick = [this] { xpButton5Click(); };
    Button8.OnClick = [this] { Button8Click(); };
    Button11.OnClick = [this] { Button11Click(); };
    Button12.OnClick = [this] { Button12Click(); };
    xpButton7.OnClick = [this] { xpButton7Click(); };
    xpButton12.OnClick = [this] { xpButton12Click(); };
    // Start, stop and restart share one handler that acts on the selected service row.
    xpButton10.OnClick = [this] { serviceButtonClick(ServiceCommand::Start); };
    xpButton9.OnClick = [this] { serviceButtonClick(ServiceCommand::Stop); };
    // A restart is a stop, then a start.
    xpButton11.OnClick = [this] { serviceButtonClick(ServiceCommand::Restart); };
    Button7.OnClick = [this] { goToPage(StartupPage); };
    Button14.OnClick = [this] { Button14Click(); };
    Button15.OnClick = [this] { Button15Click(); };
    Note1.OnEnter = [this] { Note1Enter(); };
    Button9.OnClick = [this] { fullReportLog(); };
    Button10.OnClick = [this] { goToPage(AboutPage); };
    xpButton3.OnClick = [this] { navigator_.show(ProgramWindow::Quarantine); };
    // The folders behind the database's macros, beside the scan they change.
    xpButton6.OnClick = [this] { Scanwithoptions1Click(); };
    xpButton16.OnClick = [this] { IgnoreList1Click(); };
    xpButton25.OnClick = [this] { xpButton25Click(); };
    // Whole drives searched for copies of what the scan found.
    xpButton15.OnClick = [this] { navigator_.show(ProgramWindow::FullScan); };
    Button17.OnClick = [this] { close(); };
    // The running scan, cleaning or quarantine loop stops at its next check.
    Button3.OnClick = [this] { app_.scan.ScanAborted = true; };
    // All five Back buttons return to the home page, whichever page they sit on.
    for (Button* back :
         std::initializer_list<Button*>{&Button6, &Button13, &Button16, &Button18, &xpButton8})
        back->OnClick = [this] { goToPage(HomePage); };
    // Both Details buttons, on the startup and the services page, open the same process manager
    // window.
    xpButton14.OnClick = [this] { navigator_.show(ProgramWindow::ProcessManager); };
    xpButton13.OnClick = [this] { navigator_.show(ProgramWindow::ProcessManager); };

    // The hidden menu runs the same actions as the buttons.
    Fixcurrentthreats1.OnClick = [this] { Button2.doClick(); };
    AddtoQuarantine1.OnClick = [this] { xpButton5.doClick(); };

    // Timer3's handler runs the update check that is started after the window shows.
    Timer3.OnTimer = [this] { Timer3Timer(); };
    OnShow = [this] { FormShow(); };
    // A running update check ends with the window: no box may come up
    // after it, and the program ends cleanly.
    OnClose = [this] { updateCheck_.Cancel(); };
    // Resizing refreshes the welcome texts.
    OnResize = [this] { FormResize(); };
}

void TForm1::hintOnHover(Component& button, std::size_t message) {
    // Read at the moment of the hover, so a language change shows at once.
    button.OnMouseMove = [this, message](const MouseEvent&) {
        sb1.setPanelText(0, app_.messages[message]);
    };
}

void TForm1::goToPage(int page) {
    Note1.setActivePage(page);
}

// On a refused Windows version it shows an error box and returns false without loading anything.
// Otherwise it loads the database and shows its date, and returns true even when loading failed.
bool TForm1::FormCreate() {
    if (isRefusedWindowsVersion(WindowsVersionName(app_.machine.systemInfo()))) {
        app_.ui.messageBox(app_.messages[Msg::UnsupportedWindows], "Velqora Pro", MsgButtons::Ok,
                           MsgIcon::Error);
        return false;
    }
    loadDatabase();
    showDatabaseDate();
    return true;
}

void TForm1::loadDatabase() {
    // The database file is looked for in the program's folder.
    const std::string path = app_.programFile("files.dat");
    const DatabaseResult loaded = LoadThreatDatabase(app_.database, app_.machine.files(), path);
    if (!loaded) {
        // The program goes on with an empty database until an update succeeds.
        app_.ui.messageBox(loaded.error, app_.ui.title(), MsgButtons::Ok, MsgIcon::Error);
    }
}

void TForm1::showDatabaseDate() {
    // The version line is appended to the translated prefix, and the same text goes to status
    // panel 2 and the welcome label.
    std::string text = app_.messages[Msg::LastUpdate] + DatabaseVersionLine(app_.database);
    sb1.setPanelText(2, text);
    Label2.setCaption(std::move(text));
}

void TForm1::showWelcomeTexts() {
    showDatabaseDate();
    GroupBox1.setCaption(app_.messages[Msg::Welcome]);
}

void TForm1::FormShow() {
    // Sets the abort flag at every showing, so any scan, cleaning or quarantine loop that checks
    // it stops.
    app_.scan.ScanAborted = true;
    showWelcomeTexts();
    // Arms the single delayed update check for this showing.
    Timer3.setEnabled(true);
}

void TForm1::FormResize() {
    // A language loaded since the last showing shows at the next resize.
    showWelcomeTexts();
}

void TForm1::Timer3Timer() {
    // One check per showing; at start-up only an offer shows anything.
    Timer3.setEnabled(false);
    // The action dialog opens only for an offer, and not if the check was cancelled meanwhile, as
    // closing the window does.
    if (runUpdateCheck() && updateCheck_.UpdateCheckOutcome == Offered && !updateCheck_.cancelled())
        offerActionDialog();
}

bool TForm1::runUpdateCheck() {
    // Its waits pump messages: a second click must not start another.
    if (checking_) return false;
    checking_ = true;
    // The outcome is left in UpdateCheckOutcome for the caller to read once this returns true.
    updateCheck_.RunUpdateCheck();
    checking_ = false;
    return true;
}

void TForm1::Button5Click() {
    if (!runUpdateCheck()) return;
    // Only a check started by hand reports up-to-date or a connection failure; an offer falls to
    // the default case and shows nothing here.
    switch (updateCheck_.UpdateCheckOutcome) {
    case UpToDate:
        app_.ui.messageBox(app_.messages[Msg::AlreadyUpgraded], app_.messages[Msg::Information],
                           MsgButtons::Ok, MsgIcon::Information);
        break;
    case NoValidAnswer:
        app_.ui.messageBox("Cannot upgrade, please check your internet connection.\r\rTips:\r"
                           "1. Check if some firewall is disable Velqora Pro internet "
                           "connection.\r2. Open Microsoft Internet Explorer and Turn off option "
                           "Work offline if it is active.\r3. Make sure that you have latest "
                           "Microsoft Internet Explorer version.",
                           "Connection error", MsgButtons::Ok, MsgIcon::Error);
        break;
    default:
        break;
    }
}

void TForm1::Button8Click() {
    // Reloads the process list first; the rows arrive through the subscription before the page is
    // shown.
    Button12Click();
    goToPage(TasksPage);
}

void TForm1::showList(SystemList list) {
    switch (list) {
    case SystemList::Processes:
        List2.setRows(processRows(lists_.processes()));
        // The caption ends with the number of rows just set, then ").".
        Label3.setCaption(app_.messages[Msg::ActiveProcesses] +
                          intToStr(static_cast<long long>(List2.rowCount())) + ").");
        break;
    case SystemList::StartupValues:
        List3.setRows(startupValueRows(lists_.startupValues()));
        break;
    case SystemList::Services:
        showServices();
        break;
    default:
        break;
    }
}

void TForm1::Button12Click() {
    const std::vector<RunningProcess>& processes = lists_.reloadProcesses();
    // The task list goes to the report only in report mode with a line writer set; the path given
    // back is shown in panel 0.
    if (app_.ReportMode && app_.ReportLine)
        WriteTaskListReport(processes, app_.messages, app_.ReportLine,
                            [this](const std::string& path) { sb1.setPanelText(0, path); });
}

void TForm1::Button11Click() {
    if (app_.ui.messageBox(app_.messages[Msg::TerminateQuestion], app_.messages[Msg::Question],
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    // Rows stand in the order of the process list.
    const std::vector<RunningProcess>& processes = lists_.processes();
    std::vector<RunningProcess> ticked;
    // Row i stands for processes[i]; taking the smaller count keeps i in range if the list changed
    // size since the rows were drawn.
    for (std::size_t i = 0; i < std::min(List2.rowCount(), processes.size()); ++i)
        if (List2.checked(i)) ticked.push_back(processes[i]);
    const auto error = [this](const std::string& text) {
        app_.ui.messageBox(text, app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
    };
    // cbx1 decides whether the files are deleted from disk too; each path reported as failed or
    // protected gets its own error box.
    EndTasks(
        app_.machine, ticked, cbx1.checked(), app_.programFolder(),
        [&](const std::string& path) { error(app_.messages[Msg::CannotDeleteProcess] + path); },
        [&](const std::string& path, Protection why) {
            std::string text = "Cannot end process ";
            text += path;
            text += why == Protection::OwnFile ? ": it is this program's own process."
                                               : ": Windows marks it as a critical system process.";
            error(text);
        });
    // Reloads afterwards so the rows match the process list again.
    Button12Click();
}

void TForm1::xpButton7Click() {
    xpButton12Click();
    goToPage(ServicesPage);
}

void TForm1::xpButton12Click() {
    // Every list of the Runtime & Process Manager; this page shows the services.
    lists_.reload();
}

void TForm1::showServices() {
    const ServiceList& services = lists_.services();
    List4.setRows(serviceRows(services.listing(), services.services(), ServiceIcons::None,
                              app_.messages[Msg::ServiceListFailed]));
    // Disabled only when the listing result is NotNt; a failed listing still leaves the list
    // enabled.
    List4.setEnabled(services.listing() != ServiceListing::NotNt);
}

void TForm1::serviceButtonClick(ServiceCommand command) {
    const int row = List4.selectedIndex();
    // Acts on the selected row, not on ticked ones; with no selection it does nothing.
    if (row < 0) return;
    // The translated words are handed over so the service code can show states and its question in
    // the current language.
    const ServiceWords words{app_.messages[Msg::Running], app_.messages[Msg::Stopped],
                             app_.messages[Msg::Question]};
    (void)serviceActions_.run(static_cast<std::size_t>(row), command, words);
}

void TForm1::Button15Click() {
    std::function<void(const std::string&)> report;
    // Startup values are written to the report only in report mode with a line writer set;
    // otherwise an empty function is passed.
    if (app_.ReportMode && app_.ReportLine) report = app_.ReportLine;
    (void)lists_.reloadStartupValues(report);
}

void TForm1::Button14Click() {
    if (app_.ui.messageBox(app_.messages[Msg::DeleteValuesQuestion], app_.messages[Msg::Question],
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    // Rows stand in the order of the startup values, so each row names its
    // own entry even when two keys hold the same name and data. A copy: the
    // list is read again below.
    const std::vector<StartupF> values = lists_.startupValues();
    const std::size_t count = std::min(List3.rowCount(), values.size());
    // One backup object serves the whole loop, kept in the program's folder; every deletion goes
    // through it.
    RegistryBackup backup(app_.machine.files(), app_.machine.clock(), app_.programFolder());
    for (std::size_t i = 0; i < count; ++i) {
        if (!List3.checked(i)) continue;
        const StartupF& value = values[i];
        // A key that cannot be opened and a failed delete each get their own box and the loop goes
        // on; a value that is already gone passes silently.
        switch (deleteStartupValue(app_.machine.registry(), value, backup)) {
        case StartupValueDeletion::KeyCannotOpen:
            app_.ui.messageBox(app_.messages[Msg::KeyValue] + value.valueName +
                                   app_.messages[Msg::DoesNotExist],
                               app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
            break;
        case StartupValueDeletion::DeleteFailed:
            app_.ui.messageBox(app_.messages[Msg::CannotDeleteValue] + value.valueName + "\r" +
                                   value.valueData,
                               app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
            break;
        case StartupValueDeletion::Deleted:
        case StartupValueDeletion::NotThere:
            break;
        }
    }
    // The done message shows even when some deletions failed or no row was ticked; the list is
    // then read again.
    app_.ui.messageBox(app_.messages[Msg::ValuesDeleted], app_.messages[Msg::Information],
                       MsgButtons::Ok, MsgIcon::Information);
    Button15Click();
}

void TForm1::Note1Enter() {
    // Entering the notebook reloads both the process and the startup lists.
    Button12Click();
    Button15Click();
}

void TForm1::offerActionDialog() {
    navigator_.offerActionDialog();
}

void TForm1::SendLogFile() {
    // Does nothing unless an upload is wanted; the flag is cleared only after a successful upload,
    // so a failed one is tried again at the next call.
    if (!app_.LogUploadWanted) return;
    // ie1 is reused for each upload; its multipart variables were emptied at the end of the last
    // Execute.
    if (const std::string failed = UploadLog(app_, ie1); !failed.empty()) {
        app_.ui.messageBox(app_.messages[Msg::CannotSendLog], app_.messages[Msg::Error],
                           MsgButtons::Ok, MsgIcon::Error);
        sb1.setPanelText(0, app_.messages[Msg::LogError]);
        return;
    }
    app_.LogUploadWanted = false;
    app_.ui.messageBox(app_.messages[Msg::LogSent], app_.messages[Msg::Information], MsgButtons::Ok,
                       MsgIcon::Information);
    sb1.setPanelText(0, app_.messages[Msg::LogSentStatus]);
}

void TForm1::openReportPage(const char* path) {
    // Nothing is sent by the program: the browser shows the page.
    (void)app_.machine.shell().execute("open", std::string("http://") + VendorWebSite + path, "",
                                       "", true);
}

void TForm1::scanForViruses() {
    goToPage(ResultsPage);
    Button1Click();
}

void TForm1::Button1Click() {
    // The question joins the scan prompt and two notes, with a blank line after the prompt.
    const std::string question = app_.messages[Msg::ScanQuestion] + "\r\r" +
                                 app_.messages[Msg::ImportantNote] + "\r" +
                                 app_.messages[Msg::CloseBrowsersNote];
    if (app_.ui.messageBox(question, app_.messages[Msg::Question], MsgButtons::YesNo,
                           MsgIcon::Question) != MsgResult::Yes)
        return;
    // A fresh setup is built from session_ for each scan; the report scan asks session_ for its
    // own setup.
    QuickScanSetup setup = session_.quickScan();
    RunQuickScan(setup);
}

void TForm1::runReportScan() {
    QuickScanSetup setup = session_.reportScan();
    RunQuickScan(setup);
}

void TForm1::showReportBuilding(bool building) {
    // While a report builds, the button reads as an abort and the scan and update buttons are
    // locked; when it ends they unlock, and the window is left enabled.
    Button9.setCaption(app_.messages[building ? Msg::AbortLog : Msg::FullReportLog]);
    if (building) setEnabled(true);
    Button4.setEnabled(!building);
    Button5.setEnabled(!building);
}

void TForm1::Button2Click() {
    if (app_.ui.messageBox(app_.messages[Msg::FixQuestion], app_.messages[Msg::Question],
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    fixSelectedAlerts();
}

void TForm1::fixSelectedAlerts() {
    // Cleans the alerts ticked on the results page with a setup built from session_; the result is
    // dropped.
    CleanSetup setup = session_.clean();
    (void)CleanAlerts(setup);
}

void TForm1::xpButton5Click() {
    if (app_.ui.messageBox(app_.messages[Msg::QuarantineQuestion], app_.messages[Msg::Question],
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    // Each alert is stored through the quarantine store with its path, threat name and md5.
    QuarantineRunSetup setup = session_.quarantine(
        [this](const std::string& path, const std::string& threat, const std::string& md5) {
            return quarantine_.QuarantineAddFile(path, threat, md5);
        });
    (void)AddAlertsToQuarantine(setup);
    // The fix is offered at once, as if "Fix" had been pressed.
    Button2Click();
}

void TForm1::fullReportLog() {
    navigator_.show(ProgramWindow::ReportManager);
}

void TForm1::IgnoreList1Click() {
    navigator_.show(ProgramWindow::IgnoreList);
}

void TForm1::xpButton25Click() {
    // A hint goes to panel 0 before the language window opens.
    sb1.setPanelText(0, app_.messages[Msg::SelectLanguage]);
    navigator_.show(ProgramWindow::Language);
}

void TForm1::Scanwithoptions1Click() {
    navigator_.show(ProgramWindow::ScanOptions);
}

} // namespace vq
