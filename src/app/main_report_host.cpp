#include "app/main_report_host.h"

#include "app/main_form.h"
#include "app/update_check.h"
#include "app/windows_version.h"
#include "engine/message_ids.h"
#include "engine/quick_scan.h"
#include "engine/snapshot_taking.h"
#include "engine/special_folders.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "tools/process_manager_form.h"
#include "tools/report_rows.h"
#include "tools/snapshot_sources.h"
#include "ui/ui.h"

namespace vq {

bool MainReportHost::ask(const std::string& text, const std::string& caption) {
    return app_.ui.messageBox(text, caption, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::Yes;
}

void MainReportHost::inform(const std::string& text, const std::string& caption) {
    app_.ui.messageBox(text, caption, MsgButtons::Ok, MsgIcon::Information);
}

void MainReportHost::showError(const std::string& text, const std::string& caption) {
    main_.setEnabled(false);
    app_.ui.messageBox(text, caption, MsgButtons::Ok, MsgIcon::Error);
    main_.setEnabled(true);
}

void MainReportHost::showBuilding(bool building) {
    main_.showReportBuilding(building);
}

std::string MainReportHost::programVersion() {
    return ProgramVersionText;
}

std::string MainReportHost::windowsVersion() {
    return WindowsVersionName(app_.machine.systemInfo());
}

void MainReportHost::runQuickScan() {
    main_.runReportScan();
}

void MainReportHost::refreshTaskList() {
    main_.refreshTaskList();
}

void MainReportHost::refreshStartupFiles() {
    main_.refreshStartupFiles();
}

SystemSectionRows MainReportHost::refreshSystemLists() {
    // The main window's service refresh: every list of the Runtime & Process
    // Manager, the Service Manager page's copy.
    processManager_.loadAll();
    const ServiceList& services = processManager_.serviceList();
    main_.showServices(&services);
    const SnapshotSources sources =
        SnapshotSourcesFrom(app_.StartupValues, processManager_.startupPrograms().folderEntries(),
                            services.services(), processManager_.systemIniAutostarts());
    MachineFolderLookups lookups(app_.machine);
    const SnapshotKinds kinds{.startup = app_.messages[Msg::StartupKind],
                              .service = app_.messages[Msg::ServiceKind]};
    app_.scan.SystemSnapshot = TakeSystemSnapshot(
        app_.machine, lookups, app_.folderOverrides, sources, kinds,
        [this](const std::string& path) { main_.scanView().setStatus(path); },
        [this] { app_.ui.processMessages(); });
    return SystemSectionRowsFrom(
        app_.scan.SystemSnapshot, processManager_.startupPrograms().folderEntries(),
        processManager_.winIniAutostarts(), processManager_.systemIniAutostarts(),
        processManager_.keyboardFilters().filters(), services.listing(), services.services(),
        app_.messages[Msg::ServiceListFailed]);
}

void MainReportHost::openReport(const std::string& path) {
    // The file is written; a missing viewer does not undo that.
    (void)app_.machine.shell().execute("open", path, "", "", true);
}

} // namespace vq
