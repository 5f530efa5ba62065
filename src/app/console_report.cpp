#include "app/console_report.h"

#include "app/console_scan_view.h"
#include "app/update_check.h"
#include "app/windows_version.h"
#include "engine/message_ids.h"
#include "engine/quick_scan.h"
#include "engine/registry_locations.h"
#include "engine/scan_state.h"
#include "engine/snapshot_taking.h"
#include "engine/special_folders.h"
#include "platform/machine.h"
#include "settings/full_report_log.h"
#include "shared/message_table.h"
#include "shared/startup_value.h"
#include "tools/ini_autostarts.h"
#include "tools/keyboard_filters.h"
#include "tools/process_list.h"
#include "tools/report_rows.h"
#include "tools/service_list.h"
#include "tools/snapshot_sources.h"
#include "tools/startup_programs.h"
#include "tools/startup_values.h"
#include "tools/task_list.h"

#include <ostream>

namespace vq {

namespace {

class ConsoleReportHost final : public FullReportHost {
  public:
    ConsoleReportHost(Machine& machine, ThreatDatabase& database, const MessageTable& messages,
                      ScanState& state, ConsoleScanView& view, std::string programFolder,
                      const bool& reportMode,
                      const std::function<void(const std::string&)>& reportLine, std::ostream& err)
        : machine_(machine), database_(database), messages_(messages), state_(state), view_(view),
          programFolder_(std::move(programFolder)), reportMode_(reportMode),
          reportLine_(reportLine), err_(err) {}

    // The command line asked for the report.
    bool ask(const std::string&, const std::string&) override { return true; }
    void inform(const std::string& text, const std::string&) override {
        err_ << "vlqscan: " << text << '\n';
    }
    // RunConsoleReport tells the failure with the file's error code.
    void showError(const std::string&, const std::string&) override {}
    void showBuilding(bool) override {}
    std::string programVersion() override { return ProgramVersionText; }
    std::string windowsVersion() override { return WindowsVersionName(machine_.systemInfo()); }

    void runQuickScan() override {
        MachineFolderLookups lookups(machine_);
        const FolderOverrides overrides;
        QuickScanSetup setup{.machine = machine_,
                             .database = database_,
                             .state = state_,
                             .view = view_,
                             .lookups = lookups,
                             .overrides = overrides,
                             .reportMode = true,
                             .reportLine = reportLine_};
        RunQuickScan(setup);
    }

    void refreshTaskList() override {
        ProcessList processes(machine_);
        if (reportMode_ && reportLine_)
            WriteTaskListReport(processes.refresh(), messages_, reportLine_,
                                [this](const std::string& path) { view_.setStatus(path); });
    }

    void refreshStartupFiles() override {
        startupValues_ = readStartupValues(machine_.registry(), machine_.files(),
                                           programFolder_ + RegistryLocationsFile,
                                           reportMode_ ? reportLine_ : nullptr);
    }

    SystemSectionRows refreshSystemLists() override {
        StartupPrograms startup(machine_);
        startup.load();
        KeyboardFilters filters(machine_);
        filters.load();
        std::vector<IniAutostart> systemIni;
        std::vector<IniAutostart> winIni;
        (void)readIniAutostarts(machine_.files(), machine_.systemInfo(), "System.ini", systemIni);
        (void)readIniAutostarts(machine_.files(), machine_.systemInfo(), "Win.ini", winIni);
        ServiceList services(machine_);
        (void)services.refresh();

        const SnapshotSources sources = SnapshotSourcesFrom(startupValues_, startup.folderEntries(),
                                                            services.services(), systemIni);
        MachineFolderLookups lookups(machine_);
        const FolderOverrides overrides;
        const SnapshotKinds kinds{.startup = messages_[Msg::StartupKind],
                                  .service = messages_[Msg::ServiceKind]};
        state_.SystemSnapshot = TakeSystemSnapshot(
            machine_, lookups, overrides, sources, kinds,
            [this](const std::string& path) { view_.setStatus(path); }, [] {});
        return SystemSectionRowsFrom(state_.SystemSnapshot, startup.folderEntries(), winIni,
                                     systemIni, filters.filters(), services.listing(),
                                     services.services(), messages_[Msg::ServiceListFailed]);
    }

    void openReport(const std::string&) override {}

  private:
    Machine& machine_;
    ThreatDatabase& database_;
    const MessageTable& messages_;
    ScanState& state_;
    ConsoleScanView& view_;
    std::string programFolder_;
    const bool& reportMode_;
    const std::function<void(const std::string&)>& reportLine_;
    std::ostream& err_;
    std::vector<StartupF> startupValues_;
};

} // namespace

int RunConsoleReport(Machine& machine, ThreatDatabase& database, const std::string& programFolder,
                     const std::string& reportPath, std::ostream& out, std::ostream& err,
                     bool progress) {
    MessageTable messages;
    InitMessageTable(messages);
    ConsoleScanView view(machine, messages, progress ? &err : nullptr);
    ScanState state;
    bool reportMode = false;
    std::function<void(const std::string&)> reportLine;
    const ReportSections every;
    ConsoleReportHost host(machine, database, messages, state, view, programFolder, reportMode,
                           reportLine, err);
    FullReportLog log(machine,
                      ReportShared{.reportMode = reportMode,
                                   .reportLine = reportLine,
                                   .scanAborted = state.ScanAborted,
                                   .sections = every,
                                   .messages = messages},
                      host, reportPath);
    log.BuildFullReportLog();
    view.endProgress();
    if (log.outcome() != ReportOutcome::Built) {
        err << "vlqscan: cannot write the report " << reportPath << " (error " << log.error()
            << "); what was written before the error stays in the file\n";
        return 2;
    }
    out << "report written to " << reportPath << '\n';
    out.flush();
    return 0;
}

} // namespace vq
