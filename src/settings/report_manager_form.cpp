/*
 * Builds the Report Manager window: a checkable list of rows collected by CollectReportRows, three
 * buttons and four popup menus whose items delete, end or schedule deletes for the listed files.
 * Every action runs through command, which uses busy_ to ignore further clicks while messages are
 * pumped and turns exceptions into an error box; refreshing shares the same flag. Selecting a row
 * chooses the popup through menuForRow, and checking rows chooses it through menuForCheckedRows.
 * Actions walk the checked rows and fall back to the row remembered by selectedPath_. Deletes go
 * through DeleteWithRetry with this window's pump, service-stop and quarantine callbacks.
 */
#include "settings/report_manager_form.h"

#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/file_presence.h"
#include "engine/message_ids.h"
#include "engine/presence_test.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "engine/registry_backup.h"
#include "engine/registry_locations.h"
#include "engine/system_view.h"
#include "platform/machine.h"
#include "settings/report_delete.h"
#include "settings/report_rows.h"
#include "shared/app_context.h"
#include "shared/navigator.h"
#include "system/system_lists.h"
#include "ui/ui.h"

#include <exception>
#include <utility>

namespace vq {

namespace {

constexpr int ReportManagerWidth = 800;
constexpr int ListHeight = 380;
// The buttons sit 16 pixels below the list: 380 + 16 = 396. With a 27-pixel button, the status bar
// starts at 396 + 27 + 10 = 433 and ends at 457, which is the form height 396 + 27 + 34.
constexpr int ButtonTop = ListHeight + 16;
constexpr int ButtonHeight = 27;

// Sub-item 0 holds the path; the row caption (the "ID" column) is the kind that menuForRow and
// menuForCheckedRows read.
constexpr std::size_t PathColumn = 0; // sub-items: FileName, File Size, Key
constexpr std::size_t SizeColumn = 1;

constexpr Color Yellow = rgb(255, 255, 0);
constexpr Color Red = rgb(255, 0, 0);
constexpr Color Blue = rgb(0, 0, 255);

Bounds buttonAt(int left, int width) {
    return {left, ButtonTop, width, ButtonHeight};
}

} // namespace

TFormR::TFormR(AppContext& app, Navigator& navigator, SystemLists& lists, QuarantineAdd keepCopy)
    : Form("FormR", "Report Manager", ReportManagerWidth, ButtonTop + ButtonHeight + 34),
      List1(add<ListView>("List1", "", {8, 8, ReportManagerWidth - 16, ListHeight})),
      Button1(add<Button>("Button1", "Refresh", buttonAt(8, 100))),
      Button2(add<Button>("Button2", "Delete selected", buttonAt(116, 130))),
      Button3(add<Button>("Button3", "Save full report log", buttonAt(254, 160))),
      StatusBar1(add<StatusBar>("StatusBar1", "",
                                {0, ButtonTop + ButtonHeight + 10, ReportManagerWidth, 24})),
      Pop1(add<PopupMenu>("Pop1")),
      Deletefiles1(add<MenuItem>("Deletefiles1", "Delete files", {}, Pop1)),
      Deleteonreboot1(add<MenuItem>("Deleteonreboot1", "Delete on reboot", {}, Pop1)),
      Pop2(add<PopupMenu>("Pop2")),
      Terminateproceses1(add<MenuItem>("Terminateproceses1", "Terminate proceses", {}, Pop2)),
      Deleteproceses1(add<MenuItem>("Deleteproceses1", "Delete proceses", {}, Pop2)),
      Deleteonreboot2(add<MenuItem>("Deleteonreboot2", "Delete on reboot", {}, Pop2)),
      Pop3(add<PopupMenu>("Pop3")),
      Deletevalues1(add<MenuItem>("Deletevalues1", "Delete values", {}, Pop3)),
      Deletefiles2(add<MenuItem>("Deletefiles2", "Delete files", {}, Pop3)),
      Deleteonreboot3(add<MenuItem>("Deleteonreboot3", "Delete on reboot", {}, Pop3)),
      Pop4(add<PopupMenu>("Pop4")),
      Terminateservice1(add<MenuItem>("Terminateservice1", "Terminate service", {}, Pop4)),
      Deletefile1(add<MenuItem>("Deletefile1", "Delete file", {}, Pop4)),
      Deleteonreboot4(add<MenuItem>("Deleteonreboot4", "Delete on reboot", {}, Pop4)), app_(app),
      navigator_(navigator), lists_(lists), keepCopy_(std::move(keepCopy)) {
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(true);
    setMaximizeBox(false);

    List1.setStyle({.checkBoxes = true, .rowSelect = true, .hotTrack = true});
    List1.setFont({.bold = true});
    List1.addColumn("ID", 80);
    List1.addColumn("FileName", 400);
    List1.addColumn("File Size", 70);
    List1.addColumn("Key", 400);
    // General is set first, so right-clicking before any row is selected shows Pop1.
    setMenu(ReportMenu::General);
    wireHandlers();
}

void TFormR::wireHandlers() {
    OnShow = [this] { DisplayFullLogFile(); };
    Button1.OnClick = [this] { DisplayFullLogFile(); };
    Button2.OnClick = [this] { command([this] { Button2Click(); }); };
    Button3.OnClick = [this] { navigator_.show(ProgramWindow::LogOptimizer); };
    List1.OnSelectItem = [this](int index, bool selected) { List1SelectItem(index, selected); };
    List1.OnClick = [this] { List1Click(); };
    List1.OnCustomDrawItem = [this](std::size_t row) { return rowColors(row); };

    Deletefiles1.OnClick = [this] { command([this] { Button2Click(); }); };
    Terminateproceses1.OnClick = [this] { command([this] { TerminateprocesesClick(); }); };
    Deleteproceses1.OnClick = [this] {
        command([this] { DeleteprocesesClick("Do you want to delete selected proceses?"); });
    };
    Deletevalues1.OnClick = [this] { command([this] { DeletevaluesClick(); }); };
    Deletefiles2.OnClick = [this] {
        command([this] { DeleteprocesesClick("Do you want to delete selected files?"); });
    };
    Terminateservice1.OnClick = [this] { command([this] { TerminateserviceClick(); }); };
    Deletefile1.OnClick = [this] { command([this] { DeletefileClick(); }); };
    for (MenuItem* item : {&Deleteonreboot1, &Deleteonreboot2, &Deleteonreboot3, &Deleteonreboot4})
        item->OnClick = [this] { command([this] { DeleteonrebootClick(); }); };
}

void TFormR::DisplayFullLogFile() {
    // Reading busy_ here means a refresh is ignored while a command or another refresh runs; the
    // pump callback can deliver clicks in the middle of collecting.
    if (busy_) return;
    busy_ = true;
    List1.clear();
    // The startup-folder, service and System.ini texts as the Runtime &
    // Process Manager listed them last.
    const SnapshotSources listed = lists_.listedSources();
    const ReportSources sources{
        .machine = app_.machine,
        .listed = listed,
        .locationsPath = app_.programFile(RegistryLocationsFile),
        .progress = [this](const std::string& path) { StatusBar1.setSimpleText(path); },
        .pump = [this] { app_.ui.processMessages(); }};
    // The list is cleared before collecting and filled in one call once all rows are known;
    // meanwhile the status bar shows each path that is being examined.
    List1.setRows(reportListRows(CollectReportRows(sources)));
    busy_ = false;
}

void TFormR::showSnapshotProgress(const std::string& path) {
    StatusBar1.setSimpleText(path);
}

RowColors TFormR::rowColors(std::size_t row) {
    RowColors colors;
    if (row >= List1.rowCount()) return colors;
    if (List1.checked(row)) colors.background = Yellow;
    // Only rows with size "0" get a text colour: red when the file exists at its real path, blue
    // when it does not. A checked row also gets a yellow background.
    if (List1.subItem(row, SizeColumn) == "0") {
        const std::string real = nativeSystemPath(app_.machine.systemInfo(), pathAt(row));
        colors.text = FilePresent(app_.machine.files(), real) ? Red : Blue;
    }
    return colors;
}

std::string TFormR::kindAt(std::size_t row) const {
    return row < List1.rowCount() ? List1.row(row).caption : std::string();
}

std::string TFormR::pathAt(std::size_t row) const {
    return List1.subItem(row, PathColumn);
}

void TFormR::setMenu(ReportMenu menu) {
    menu_ = menu;
    PopupMenu* menus[] = {&Pop1, &Pop2, &Pop3, &Pop4};
    // The enum value indexes this array, so ReportMenu's order must match Pop1 to Pop4.
    List1.setPopupMenu(menus[static_cast<int>(menu)]);
}

void TFormR::List1SelectItem(int index, bool) {
    if (index < 0 || static_cast<std::size_t>(index) >= List1.rowCount()) return;
    const auto row = static_cast<std::size_t>(index);
    // The path is remembered rather than the index, because rows can be removed, or the list
    // refilled, before an action runs.
    selectedPath_ = pathAt(row);
    setMenu(menuForRow(kindAt(row)));
}

void TFormR::List1Click() {
    std::vector<std::string> kinds;
    for (std::size_t row = 0; row < List1.rowCount(); ++row)
        if (List1.checked(row)) kinds.push_back(kindAt(row));
    // The menu is recomputed from the kinds of all checked rows on every click, so it reflects the
    // checked set rather than the selected row.
    setMenu(menuForCheckedRows(kinds));
}

int TFormR::selectedRow() const {
    // selectedRow prefers the current selection while it still shows the remembered path, then
    // falls back to the first row with that path. It returns -1 when there is no such row or
    // nothing was remembered.
    if (selectedPath_.empty()) return -1;
    const int selected = List1.selectedIndex();
    if (selected >= 0 && pathAt(static_cast<std::size_t>(selected)) == selectedPath_)
        return selected;
    for (std::size_t row = 0; row < List1.rowCount(); ++row)
        if (pathAt(row) == selectedPath_) return static_cast<int>(row);
    return -1;
}

bool TFormR::walkRows(const std::function<bool(std::size_t row)>& act, bool orSelected) {
    bool acted = false;
    // Each pass either removes a row or ends, so the walk is bounded.
    std::size_t row = 0;
    while (row < List1.rowCount()) {
        if (!List1.checked(row)) {
            ++row;
            continue;
        }
        acted = true;
        // When act removes the row (returns true), the walk restarts at 0 because indices have
        // shifted. For example, if rows 0 and 2 are checked and row 0 is removed, the old row 2 is
        // found again at index 1. A false result moves on, so each kept row is visited once.
        row = act(row) ? 0 : row + 1;
    }
    // The remembered row gets act only when no row was checked and orSelected is set. The result
    // then says whether such a row still existed.
    if (acted || !orSelected) return acted;
    const int selected = selectedRow();
    if (selected < 0) return false;
    (void)act(static_cast<std::size_t>(selected));
    return true;
}

void TFormR::stopService(const std::string& path) {
    navigator_.stopServiceByPath(path);
}

ReportDeleteSetup TFormR::deleteSetup() {
    return ReportDeleteSetup{.machine = app_.machine,
                             .programFolder = app_.programFolder(),
                             .pump = [this] { app_.ui.processMessages(); },
                             .stopService = [this](const std::string& p) { stopService(p); },
                             .keepCopy = keepCopy_};
}

bool TFormR::deletePath(const std::string& path, bool removeReferences) {
    ReportDeleteSetup setup = deleteSetup();
    // refusal is written only when DeleteWithRetry returns Refused; it stays None otherwise.
    Protection refusal = Protection::None;
    switch (DeleteWithRetry(setup, path, removeReferences, &refusal)) {
    case ReportDeleteResult::Deleted:
        return true;
    case ReportDeleteResult::NotKept:
        error("Cannot delete file " + path +
              ": no copy could be kept in the quarantine, so it stays.");
        return false;
    case ReportDeleteResult::Refused:
        refuse(path, refusal);
        return false;
    // This branch covers Stays, where the file was still there when the tries ran out.
    default:
        error("Cannot delete file " + path + ".");
        return false;
    }
}

void TFormR::refuse(const std::string& path, Protection why) {
    std::string reason;
    switch (why) {
    case Protection::OwnFile:
        reason = "it is one of this program's own files";
        break;
    case Protection::SystemFolder:
        reason = "it is a protected system folder";
        break;
    case Protection::CriticalProcess:
        reason = "it is the program of a critical system process";
        break;
    // SystemFile, and any other protection value, gets the generic system-file reason.
    default:
        reason = "it is a protected system file";
        break;
    }
    std::string text = "Cannot delete file ";
    text += path;
    text += ": ";
    text += reason;
    text += ".";
    error(text);
}

bool TFormR::deleteRow(std::size_t row, bool removeReferences) {
    const std::string path = pathAt(row);
    if (!deletePath(path, removeReferences)) return false;
    // Messages were pumped meanwhile: the row is found again by its path.
    if (row >= List1.rowCount() || pathAt(row) != path) return false;
    // deleteRow returns false when the row moved during pumping, so walkRows steps past that index
    // instead of restarting.
    List1.removeRow(row);
    return true;
}

// "Delete selected" and the general menu's "Delete files": only checked rows.
void TFormR::Button2Click() {
    if (!ask("Do you want to delete selected items?")) return;
    (void)walkRows([this](std::size_t row) { return deleteRow(row, true); }, false);
}

void TFormR::TerminateprocesesClick() {
    ProtectedObjects guard(app_.machine, app_.programFolder());
    (void)walkRows(
        [this, &guard](std::size_t row) {
            (void)KillProcessesByName(app_.machine.processes(), extractFileName(pathAt(row)),
                                      nullptr, guard.spareProcesses());
            List1.removeRow(row);
            return true;
        },
        true);
}

// "Delete proceses" and the registry menu's "Delete files".
void TFormR::DeleteprocesesClick(const char* question) {
    if (!ask(question)) return;
    (void)walkRows([this](std::size_t row) { return deleteRow(row, false); }, true);
}

void TFormR::DeletevaluesClick() {
    Machine& machine = app_.machine;
    RegistryBackup backup(machine.files(), machine.clock(), app_.programFolder());
    // Command texts resolve as the list resolved them.
    DirectPresence presence(machine.files());
    // Unknown system or Windows folders resolve as empty strings.
    CommandPathResolver resolver(presence, machine.systemInfo().systemFolder().valueOr(""),
                                 machine.systemInfo().windowsFolder().valueOr(""));
    (void)walkRows(
        [&](std::size_t row) {
            (void)RemoveStartupValuesOf(machine.registry(), machine.files(),
                                        app_.programFile(RegistryLocationsFile), pathAt(row),
                                        resolver, backup);
            // The row is removed even if no value was found or removed.
            List1.removeRow(row);
            return true;
        },
        true);
}

void TFormR::TerminateserviceClick() {
    // This action works on the remembered selection only, never on checked rows. Processes with
    // the file's name are ended both before and after the service is stopped.
    if (selectedPath_.empty()) return;
    const std::string name = extractFileName(selectedPath_);
    ProtectedObjects guard(app_.machine, app_.programFolder());
    (void)KillProcessesByName(app_.machine.processes(), name, nullptr, guard.spareProcesses());
    stopService(selectedPath_);
    (void)KillProcessesByName(app_.machine.processes(), name, nullptr, guard.spareProcesses());
}

void TFormR::DeletefileClick() {
    if (!ask("Do you want to delete selected file?")) return;
    if (selectedPath_.empty()) return;
    const std::string path = selectedPath_;
    // After a successful delete, only the first row showing that path is removed.
    if (!deletePath(path, true)) return;
    for (std::size_t row = 0; row < List1.rowCount(); ++row) {
        if (pathAt(row) == path) {
            List1.removeRow(row);
            break;
        }
    }
}

// Windows deletes the files at its next start; the rows stay until then.
void TFormR::DeleteonrebootClick() {
    std::vector<std::string> paths;
    (void)walkRows(
        [&](std::size_t row) {
            paths.push_back(pathAt(row));
            // Returning false leaves every row in place, so each checked path is collected exactly
            // once.
            return false;
        },
        true);
    if (paths.empty()) return;
    if (!ask("Do you want the selected files deleted when Windows starts next time?")) return;
    std::size_t scheduled = 0;
    ReportDeleteSetup setup = deleteSetup();
    for (const std::string& path : paths) {
        // Each path is checked, copied to the quarantine and scheduled on its own. A refusal or a
        // failed copy skips only that path.
        if (const Protection why = ReportDeleteRefusal(setup, path); why != Protection::None) {
            refuse(path, why);
            continue;
        }
        if (!KeepReportCopy(setup, path)) {
            error("Cannot delete file " + path +
                  " on reboot: no copy could be kept in the quarantine.");
            continue;
        }
        const std::string real = nativeSystemPath(app_.machine.systemInfo(), path);
        // The schedule uses the real path of a system-folder file, as DeleteWithRetry does.
        const Status done = app_.machine.files().deleteOnReboot(real);
        if (done) {
            ++scheduled;
        } else if (done.error() == WinError::AccessDenied) {
            error("Deleting files on reboot needs administrator rights. Start the program as "
                  "administrator and try again.");
            return;
        } else {
            error("Cannot delete file " + path + " on reboot.");
        }
    }
    // The count message appears only when at least one file was scheduled.
    if (scheduled > 0)
        inform(intToStr(static_cast<long long>(scheduled)) +
               " file(s) will be deleted when Windows starts next time.");
}

bool TFormR::ask(const std::string& question) {
    return app_.ui.messageBox(question, app_.messages[Msg::Question], MsgButtons::YesNo,
                              MsgIcon::Question) == MsgResult::Yes;
}

void TFormR::error(const std::string& text) {
    (void)app_.ui.messageBox(text, app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
}

void TFormR::inform(const std::string& text) {
    (void)app_.ui.messageBox(text, app_.messages[Msg::Information], MsgButtons::Ok,
                             MsgIcon::Information);
}

void TFormR::command(const std::function<void()>& body) {
    if (busy_) return;
    busy_ = true;
    try {
        // Only std::exception is caught. busy_ is cleared after the catch, so a reported failure
        // does not lock out later commands.
        body();
    } catch (const std::exception&) {
        error("Error.");
    }
    busy_ = false;
}

} // namespace vq
