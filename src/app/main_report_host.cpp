/*
 * MainReportHost serves the full report log by turning its requests into calls on the shared app
 * context and the main window. Questions and notices go through the app's message boxes. Scans and
 * list refreshes are handed to TForm1's report helpers, and the build state is mirrored on its
 * buttons. Version texts come from a constant and the machine's system information.
 */
#include "app/main_report_host.h"

#include "app/main_form.h"
#include "app/update_check.h"
#include "app/windows_version.h"
#include "engine/message_ids.h"
#include "engine/quick_scan.h"
#include "engine/special_folders.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "system/system_lists.h"
#include "ui/ui.h"

namespace vq {

bool MainReportHost::ask(const std::string& text, const std::string& caption) {
    // True only when the user picks Yes; any other result counts as no.
    return app_.ui.messageBox(text, caption, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::Yes;
}

void MainReportHost::inform(const std::string& text, const std::string& caption) {
    app_.ui.messageBox(text, caption, MsgButtons::Ok, MsgIcon::Information);
}

void MainReportHost::showError(const std::string& text, const std::string& caption) {
    // The main window stays disabled only while the error box is up, and is enabled again once it
    // closes.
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
    // Manager, which the Service Manager page shows a copy of.
    MachineFolderLookups lookups(app_.machine);
    const SnapshotKinds kinds{.startup = app_.messages[Msg::StartupKind],
                              .service = app_.messages[Msg::ServiceKind]};
    // Each snapshot path goes to the scan view as progress, and pending window messages are
    // processed between steps. The last argument is the text used when the service list fails.
    return lists_.reloadForReport(
        lookups, app_.folderOverrides, kinds, app_.scan.SystemSnapshot,
        [this](const std::string& path) { main_.scanView().showSnapshotProgress(path); },
        [this] { app_.ui.processMessages(); }, app_.messages[Msg::ServiceListFailed]);
}

void MainReportHost::openReport(const std::string& path) {
    // The file is written; a missing viewer does not undo that.
    (void)app_.machine.shell().execute("open", path, "", "", true);
}

} // namespace vq
