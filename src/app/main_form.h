#pragma once
// The main window: the notebook with its six pages, the status bar, the
// hidden main menu and the two timers. Closing it ends the program.

#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"
#include "ui/status_bar.h"

#include "app/http_request.h"
#include "app/main_scan_view.h"
#include "app/main_update_view.h"
#include "app/scan_session.h"
#include "app/update_check.h"
#include "system/system_lists.h"
#include "tools/service_list_actions.h"

#include <cstddef>

namespace vq {

class AppContext;
class Navigator;
class QuarantineStore;

class TForm1 : public Form {
  public:
    // Notebook pages.
    enum PageIndex { HomePage = 0, ResultsPage, TasksPage, StartupPage, AboutPage, ServicesPage };

    // `quarantine` keeps the copies "Add to Quarantine" makes; the Task
    // Manager, Startup files and Service Manager pages show `lists`.
    TForm1(AppContext& app, Navigator& navigator, QuarantineStore& quarantine, SystemLists& lists);
    ~TForm1() override;

    // Creation-time set-up: the operating-system check and the first
    // database load. False when the Windows version is refused; the caller
    // then ends the program with exit code 1.
    bool FormCreate();

    // Panel 2 and Label2: "Last Update: " and the database header, read afresh.
    void showDatabaseDate();

    // Actions shared with the action dialog.
    void scanForViruses();
    void fullReportLog();
    // The cleaning run of the ticked alerts, without the "Fix" question.
    void fixSelectedAlerts();
    // Actions that show the windows no visible control reaches (the scan
    // options also have a button on the results page).
    void IgnoreList1Click();
    void xpButton25Click();
    void Scanwithoptions1Click();
    // After the start-up update check offered an upgrade or a database
    // update: the action dialog comes up when the user wants to see it.
    void offerActionDialog();
    // Posts the scan log to the update server when the update list asked
    // for it, and tells the user how that went.
    void SendLogFile();

    // The parts of the full report log this window runs.
    // The task list afresh ("Refresh" on the Task Manager page).
    void refreshTaskList() { Button12Click(); }
    // The Startup files page afresh ("Refresh" there).
    void refreshStartupFiles() { Button15Click(); }
    // The quick scan in report mode, without its question.
    void runReportScan();
    // While a build runs: "Full report log" reads "Abort log", "Scan for
    // viruses" and "Update" are off and the window stays usable.
    void showReportBuilding(bool building);

    // What the scan runs show on this window (List1, Memo2, the status bar,
    // the results page's buttons).
    ScanView& scanView() { return scanView_; }
    // The update check behind "Update" and the start-up timer.
    UpdateCheck& updateCheck() { return updateCheck_; }

    // Components, in design order.
    Notebook& Note1;
    // Page 0: home.
    Page& HomePageSheet;
    GroupBox& GroupBox1;
    Label& Label2;
    Memo& Memo1;
    Button& Button4;     // Scan for viruses
    Button& Button5;     // Update
    Button& Button8;     // Task Manager
    XpButton& xpButton7; // Services
    Button& Button7;     // Startup files
    Button& Button9;     // Full report log
    Button& Button10;    // About
    XpButton& xpButton1; // Report bug
    XpButton& xpButton2; // Report virus
    XpButton& xpButton3; // Quarantine
    Button& Button17;    // Close
    // Page 1: scan results.
    Page& ResultsPageSheet;
    Label& Label1;
    CheckListBox& List1;
    Memo& Memo2;
    Button& Button6;      // Back
    Button& Button1;      // Quick scan
    Button& Button3;      // Abort
    XpButton& xpButton5;  // Add to Quarantine
    Button& Button2;      // Fix
    XpButton& xpButton6;  // Scan with options
    XpButton& xpButton15; // Full scan (shown while the results hold alerts)
    XpButton& xpButton16; // Ignore list
    // Page 2: task manager.
    Page& TasksPageSheet;
    Label& Label3;
    ListView& List2;
    CheckBox& cbx1;
    Button& Button11; // End Task
    Button& Button12; // Refresh
    Button& Button13; // Back
    // Page 3: startup files.
    Page& StartupPageSheet;
    Label& Label4;
    ListView& List3;
    Button& Button14;     // Delete values
    Button& Button15;     // Refresh
    XpButton& xpButton14; // Details
    Button& Button16;     // Back
    // Page 4: about.
    Page& AboutPageSheet;
    Label& Label5;
    Label& Label6;
    Label& Label7;
    Label& Label8;
    XpButton& xpButton25; // Language
    Button& Button18;     // Back
    // Page 5: service manager.
    Page& ServicesPageSheet;
    Label& Label9;
    ListView& List4;
    XpButton& xpButton12; // Refresh
    XpButton& xpButton13; // Details
    XpButton& xpButton11; // Restart Service
    XpButton& xpButton9;  // Stop Service
    XpButton& xpButton10; // Start Service
    XpButton& xpButton8;  // Back
    // Status bar and the non-visual components.
    StatusBar& sb1;
    MainMenu& MainMenu1;
    MenuItem& Fixcurrentthreats1;
    MenuItem& AddtoQuarantine1;
    MenuItem& Reportfalsepositive1;
    MenuItem& Savescanreport1;
    Timer& Timer1;
    Timer& Timer3;
    // The request component of the log upload.
    THttpRequest ie1;

    // A service command of the Service Manager page is still running.
    bool servicesBusy() const { return serviceActions_.busy(); }

  private:
    void wireHandlers();
    // Shows a list SystemLists read again: the task list, the startup values,
    // the Service Manager page's copy of the services.
    void showList(SystemList list);
    void showServices();
    void loadDatabase();
    void hintOnHover(Component& button, std::size_t message);
    void goToPage(int page);
    // What every showing and every resize refreshes.
    void showWelcomeTexts();
    void FormShow();
    void FormResize();
    void Timer3Timer();
    // "Update": the check, then what its outcome tells the user.
    void Button5Click();
    // False when a check is running already.
    bool runUpdateCheck();
    // "Quick scan": the question, then the scan.
    void Button1Click();
    // "Fix": the question, then the cleaning run.
    void Button2Click();
    // "Add to Quarantine": the question, the quarantine run, then "Fix".
    void xpButton5Click();
    void Button8Click();
    // "End Task": the question, then the ticked processes ended (and their
    // files deleted when cbx1 is ticked).
    void Button11Click();
    void Button12Click();
    void xpButton7Click();
    void xpButton12Click();
    void serviceButtonClick(ServiceCommand command);
    void Button14Click();
    void Button15Click();
    void Note1Enter();
    // "Report bug" and "Report virus": a page of the vendor's web site.
    void openReportPage(const char* path);

    AppContext& app_;
    Navigator& navigator_;
    QuarantineStore& quarantine_;
    SystemLists& lists_;
    std::size_t subscription_ = 0;
    ServiceRowActions serviceActions_;
    MainScanView scanView_;
    // Every scan, fix and quarantine run of this window is set up here.
    ScanSession session_;
    MainUpdateView updateView_;
    UpdateCheck updateCheck_;
    bool checking_ = false;
};

} // namespace vq
