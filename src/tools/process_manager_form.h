#pragma once
// The Runtime & Process Manager window: startup programs, services, and
// keyboard filter drivers with the INI autostarts, one tab each. It shows the
// program's SystemLists: each list it is told was read again. Created at
// start-up, which loads every list; shown by the main window's "Details".

#include "system/system_lists.h"
#include "tools/service_list_actions.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"

#include <cstdint>
#include <vector>

namespace vq {

class AppContext;
class QuarantineStore;

// WM_USER + 9 sent to the Runtime & Process Manager's window ends the program.
inline constexpr std::uint32_t EndApplicationMessage = 0x400 + 9;

class TfrmMain : public Form {
  public:
    // `quarantine` keeps a copy of each Startup folder file before it goes.
    TfrmMain(AppContext& app, SystemLists& lists, QuarantineStore& quarantine);
    ~TfrmMain() override;

    // Each reads its list again; the window shows it when told.
    // The startup lists of the first tab.
    void LoadStartupPrograms();
    // The keyboard filters of the third tab.
    void ScanKeyboardFilterDriver();
    // "System.ini" fills ListView4, "Win.ini" ListView5.
    void ScanSystemINI(const std::string& fileName);
    // The services tab's list.
    void loadServices();
    // Sets the services tab's four buttons for a row (-1: none).
    void ChangeCmdStatus(bool enable, int row);
    // Stops the first service in the list's order whose path starts with
    // `path` (no case), and marks its row "Stopped"; false when there is
    // none or it does not stop. No other service is tried.
    bool StopServiceByPath(const std::string& path);

    // Components, in design order.
    PageControl& PageControl1;
    Page& TabSheet1; // &Startup Programs
    Label& Label1;
    ListView& ListView1;
    Label& Label2;
    ListView& ListView1_2;
    Page& TabSheet2; // Services &Manager
    ListView& ListView2;
    Button& cmdServiceStart;
    Button& cmdServiceStop;
    Button& cmdServiceRestart;
    Button& cmdServiceChangeStartupMode;
    Label& Label3;   // NOTE:
    Image& Image1;   // the non-Microsoft mark
    Label& Label4;   // = Non-Microsoft Service
    Page& TabSheet3; // &Keyboard Filter Drivers / Win.ini && System.ini (Special key)
    Label& Label5;
    ListView& ListView3;
    Label& Label6;
    Label& Label7;
    ListView& ListView4;
    Label& Label8;
    ListView& ListView5;
    Label& Label9;
    Label& Label10; // NOTE: Some changes will not take effect ...
    PopupMenu& PopupMenu1;
    MenuItem& mnuInf;
    MenuItem& N1;
    MenuItem& mnuDel;
    PopupMenu& PopupMenu2;
    MenuItem& mnuAutomatic;
    MenuItem& mnuManual;
    MenuItem& mnuDisabled;
    // Below the services tab's buttons: why the last service command failed.
    Label& lblServiceStatus;

    // A service command is still running (its outcome not shown yet).
    bool servicesBusy() const { return serviceActions_.busy(); }

  private:
    void wireHandlers();
    // Shows the list SystemLists read again.
    void showList(SystemList list);
    void showStartupPrograms();
    void showServices();
    void showIni(const std::string& fileName);
    void ListView1MouseUp(const MouseEvent& event);
    void PopupMenu1Popup();
    void mnuDelClick();
    void mnuInfClick();
    // The startup list's icon for a program file, kept until the next load.
    int iconIndex(ListView& list, const std::string& path);
    void releaseIcons();
    // The services list's images and the legend's mark, kept for the run.
    void loadServiceIcons();
    bool askRemove(const std::string& caption);
    void DelKBf();
    void iniMouseUp(ListView& list, const std::string& fileName, const MouseEvent& event);
    // The error box of an INI file that is there but cannot be read.
    void showIniReadError(const std::string& fileName);
    void warnNoWindowsFolder();
    void serviceButtonClick(ServiceCommand command);
    void startTypeClick(StartType type);
    void disableServiceButtons();
    void ListView2DblClick();
    bool TrapMSG(std::uint32_t message);

    AppContext& app_;
    SystemLists& lists_;
    QuarantineStore& quarantine_;
    std::size_t subscription_ = 0;
    ServiceRowActions serviceActions_;
    std::vector<IconHandle> icons_;
    std::vector<IconHandle> serviceIcons_;
};

} // namespace vq
