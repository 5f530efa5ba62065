/*
 * Runs the full report log from the command line by giving FullReportLog a host whose callbacks
 * need no windows. RunConsoleReport builds the same pieces as a console scan (message table,
 * console view, scan state, system lists and session) but no quarantine store. It also builds a
 * report-mode flag and a line sink that the session, the host and the log all share by reference.
 * It then builds the log once and turns the log's outcome into an exit code. The host's report
 * callbacks read the flag and the sink at the moment they are called, so they see whatever the log
 * has set them to.
 */
#include "app/console_report.h"

#include "app/console_scan_view.h"
#include "app/scan_session.h"
#include "app/update_check.h"
#include "app/windows_version.h"
#include "engine/message_ids.h"
#include "engine/quick_scan.h"
#include "engine/registry_locations.h"
#include "engine/scan_state.h"
#include "engine/special_folders.h"
#include "platform/machine.h"
#include "settings/full_report_log.h"
#include "shared/message_table.h"
#include "system/system_lists.h"
#include "tools/task_list.h"

#include <ostream>

namespace vq {

namespace {

class ConsoleReportHost final : public FullReportHost {
  public:
    // Every member is a reference into RunConsoleReport's locals, so the host must not outlive
    // that call; it is built and used inside the same stack frame.
    ConsoleReportHost(ScanSession& session, const MessageTable& messages, ConsoleScanView& view,
                      const bool& reportMode,
                      const std::function<void(const std::string&)>& reportLine, std::ostream& err)
        : session_(session), machine_(session.parts().machine), lists_(session.parts().lists),
          messages_(messages), state_(session.parts().state), view_(view), reportMode_(reportMode),
          reportLine_(reportLine), err_(err) {}

    // The command line asked for the report.
    bool ask(const std::string&, const std::string&) override { return true; }
    // A message meant for a message box goes to stderr with the vlqscan prefix, and its caption is
    // dropped.
    void inform(const std::string& text, const std::string&) override {
        err_ << "vlqscan: " << text << '\n';
    }
    // RunConsoleReport tells the failure with the file's error code.
    void showError(const std::string&, const std::string&) override {}
    void showBuilding(bool) override {}
    std::string programVersion() override { return ProgramVersionText; }
    std::string windowsVersion() override { return WindowsVersionName(machine_.systemInfo()); }

    // The scan setup comes from the session's reportScan, which is built around the shared report
    // flag and line sink.
    void runQuickScan() override {
        QuickScanSetup setup = session_.reportScan();
        RunQuickScan(setup);
    }

    // The process list is reloaded on every call, but its lines only reach the report when report
    // mode is on and a sink is set; each path is also shown as progress status.
    void refreshTaskList() override {
        const std::vector<RunningProcess>& processes = lists_.reloadProcesses();
        if (reportMode_ && reportLine_)
            WriteTaskListReport(processes, messages_, reportLine_,
                                [this](const std::string& path) { view_.setStatus(path); });
    }

    // Outside report mode a null sink is passed, so the autostarts are reloaded without writing
    // any lines.
    void refreshStartupFiles() override {
        (void)lists_.reloadStartupValues(reportMode_ ? reportLine_ : nullptr);
    }

    // The rows are read from the live machine through fresh folder lookups; their entries are
    // labelled with the table's startup and service words and land in the shared SystemSnapshot.
    SystemSectionRows refreshSystemLists() override {
        MachineFolderLookups lookups(machine_);
        const SnapshotKinds kinds{.startup = messages_[Msg::StartupKind],
                                  .service = messages_[Msg::ServiceKind]};
        return lists_.reloadForReport(
            lookups, session_.parts().overrides, kinds, state_.SystemSnapshot,
            [this](const std::string& path) { view_.setStatus(path); }, [] {},
            messages_[Msg::ServiceListFailed]);
    }

    void openReport(const std::string&) override {}

  private:
    ScanSession& session_;
    Machine& machine_;
    SystemLists& lists_;
    const MessageTable& messages_;
    ScanState& state_;
    ConsoleScanView& view_;
    const bool& reportMode_;
    const std::function<void(const std::string&)>& reportLine_;
    std::ostream& err_;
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
    // A default-constructed ReportSections is what selects every section for the log.
    const ReportSections every;
    const FolderOverrides overrides;
    const FileIgnoreEntryList ignored = ProgramFileIgnoreList(machine, programFolder);
    SystemLists lists(machine, programFolder + RegistryLocationsFile);
    // The report fields point at the local flag and sink, so the session's scan writes to the same
    // place as the log and the host.
    ScanSession session({.machine = machine,
                         .database = database,
                         .programFolder = programFolder,
                         .ignoreEntries = ignored,
                         .overrides = overrides,
                         .lists = lists,
                         .state = state,
                         .view = view,
                         .report = {.mode = &reportMode, .line = &reportLine}});
    ConsoleReportHost host(session, messages, view, reportMode, reportLine, err);
    FullReportLog log(machine,
                      ReportShared{.reportMode = reportMode,
                                   .reportLine = reportLine,
                                   .scanAborted = state.ScanAborted,
                                   .sections = every,
                                   .messages = messages},
                      host, reportPath);
    log.BuildFullReportLog();
    // The progress output is ended before the outcome is checked, so an error message does not run
    // onto a half-written progress line.
    view.endProgress();
    // Any outcome other than Built is a failure and returns exit code 2; the partly written file
    // is left in place.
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
