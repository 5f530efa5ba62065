#pragma once
// The program's start-up and run: the message table, the upgrader check, the
// windows in their fixed order, the main window and the message loop.
// Start-up owns every window and is the navigator between them.

#include "app/action_dialog.h"
#include "app/full_scan_form.h"
#include "app/main_form.h"
#include "app/main_report_host.h"
#include "app/upgrade_form.h"
#include "settings/ignore_list_form.h"
#include "settings/language_form.h"
#include "settings/log_optimizer_form.h"
#include "settings/report_manager_form.h"
#include "settings/scan_options_form.h"
#include "shared/app_context.h"
#include "shared/navigator.h"
#include "system/system_lists.h"
#include "tools/process_manager_form.h"
#include "tools/quarantine_form.h"
#include "tools/quarantine_store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class Form;
class Machine;
class Ui;

inline constexpr const char* ApplicationTitle = "Velqora Pro v4 - SE";

// The windows, created once at start-up in this order and kept for the run
// (the program's own names).
struct ProgramWindows {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm9> Form9;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TForm12> Form12;
    std::unique_ptr<TFormIG> FormIG;
    std::unique_ptr<TFormL> FormL;
    std::unique_ptr<TFormR> FormR;
    std::unique_ptr<Toptscan> optscan;

    // The windows a language file translates, in its order.
    std::vector<Form*> translated() const;
    // The windows created so far, in creation order.
    std::vector<Form*> inCreationOrder() const;
};

class Velqora final : public Navigator {
  public:
    Velqora(Machine& machine, Ui& ui, std::string exePath);
    // Unregisters the windows from the user interface, newest first.
    ~Velqora() override;
    Velqora(const Velqora&) = delete;
    Velqora& operator=(const Velqora&) = delete;

    // Everything before the main window is shown. Returns the exit code when
    // the program ends here (upgrader role, refused Windows version).
    std::optional<int> startUp();
    // Shows the main window and runs the message loop until it closes.
    int run();

    AppContext& context() { return app_; }
    // The one quarantine of the run, shared by the windows that add to it.
    QuarantineStore& quarantine() { return quarantine_; }
    SystemLists& lists() { return lists_; }
    const ProgramWindows& windows() const { return windows_; }
    const std::string& exePath() const { return exePath_; }

    void show(ProgramWindow window) override;
    void scanForViruses() override;
    void fullReportLog() override;
    void setMainWindowEnabled(bool enabled) override;
    void stopServiceByPath(const std::string& path) override;
    void fixSelectedAlerts() override;
    void showSnapshotProgress(const std::string& path) override;
    void startUpgrade(const std::string& topLabel) override;
    void offerActionDialog() override;

  private:
    bool createMainWindow();
    void createWindows();
    // Registers a new window with the user interface and keeps it.
    template <class T> void adopt(std::unique_ptr<T>& slot, std::unique_ptr<T> window);

    std::string exePath_;
    AppContext app_;
    QuarantineStore quarantine_;
    // The system lists the windows, the report manager and the full report
    // log read; outlives the windows that subscribe to it.
    SystemLists lists_;
    // The full report log's steps in the windows; outlives them.
    std::unique_ptr<MainReportHost> reportHost_;
    ProgramWindows windows_;
};

// The whole program: start-up, message loop, exit code.
int runVelqora(Machine& machine, Ui& ui, const std::string& exePath);

} // namespace vq
