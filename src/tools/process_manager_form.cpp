/*
 * Shows the Runtime & Process Manager window. Its three pages show the startup programs, the
 * services, and the keyboard filters with the System.ini and Win.ini lines, all drawn from the
 * shared SystemLists. The form subscribes in its constructor and redraws a list whenever it is
 * told that list was read. User actions either change a list through the change accessors and fix
 * the rows themselves, or ask for a reload that comes back as a redraw. Row positions in the
 * startup and filter lists equal entry positions, so a removal drops the entry and then the same
 * row. Icons extracted for rows are owned here and destroyed on each redraw and in the destructor.
 * Service commands run through serviceActions_, whose OnDone gives the buttons back.
 */
#include "tools/process_manager_form.h"

#include "tools/quarantine_store.h"

#include "base/ansi_text.h"
#include "engine/message_ids.h"
#include "engine/registry_backup.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "tools/filter_rows.h"
#include "tools/service_control.h"
#include "tools/service_rows.h"
#include "tools/startup_rows.h"
#include "ui/ui.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace vq {

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 440;
// The page control leaves a 4-pixel margin on each side and 30 pixels at the bottom for the
// restart note.
constexpr Bounds BookBounds{4, 4, ClientWidth - 8, ClientHeight - 30};
// Lists leave 12 pixels of margin on each side inside a page.
constexpr int ListWidth = ClientWidth - 24;

// The three columns add up to 150 + 345 + 60 = 555 pixels.
void setStartupColumns(ListView& list, bool checkBoxes) {
    list.setStyle({.checkBoxes = checkBoxes, .gridLines = true, .rowSelect = true});
    list.addColumn("Startup Item", 150);
    list.addColumn("Command", 345);
    list.addColumn("Location", 60);
}

void swallowKeys(ListView& list) {
    // Check boxes change only by mouse.
    list.OnKeyDown = [](int& key) { key = 0; };
}

} // namespace

TfrmMain::TfrmMain(AppContext& app, SystemLists& lists, QuarantineStore& quarantine)
    : Form("frmMain", "Runtime & Process Manager", ClientWidth, ClientHeight),
      PageControl1(add<PageControl>("PageControl1", "", BookBounds)),
      TabSheet1(add<Page>("TabSheet1", "&Startup Programs", {}, PageControl1)),
      Label1(add<Label>("Label1", "Registry:", {8, 6, 300, 16}, TabSheet1)),
      ListView1(add<ListView>("ListView1", "", {8, 24, ListWidth, 200}, TabSheet1)),
      Label2(add<Label>("Label2", "Startup folders:", {8, 230, 300, 16}, TabSheet1)),
      ListView1_2(add<ListView>("ListView1_2", "", {8, 248, ListWidth, 130}, TabSheet1)),
      TabSheet2(add<Page>("TabSheet2", "Services &Manager", {}, PageControl1)),
      ListView2(add<ListView>("ListView2", "", {8, 8, ListWidth, 330}, TabSheet2)),
      cmdServiceStart(
          add<Button>("cmdServiceStart", "Start Service", {8, 348, 100, 24}, TabSheet2)),
      cmdServiceStop(add<Button>("cmdServiceStop", "Stop Service", {114, 348, 100, 24}, TabSheet2)),
      cmdServiceRestart(
          add<Button>("cmdServiceRestart", "Restart Service", {220, 348, 100, 24}, TabSheet2)),
      cmdServiceChangeStartupMode(add<Button>("cmdServiceChangeStartupMode", "Startup mode",
                                              {326, 348, 100, 24}, TabSheet2)),
      Label3(add<Label>("Label3", "NOTE:", {440, 346, 40, 16}, TabSheet2)),
      Image1(add<Image>("Image1", "", {440, 362, 16, 16}, TabSheet2)),
      Label4(add<Label>("Label4", "= Non-Microsoft Service", {460, 362, 150, 16}, TabSheet2)),
      TabSheet3(add<Page>("TabSheet3",
                          "&Keyboard Filter Drivers / Win.ini && System.ini (Special key)", {},
                          PageControl1)),
      Label5(add<Label>("Label5", "Keyboard Filter Driver:", {8, 6, 300, 16}, TabSheet3)),
      ListView3(add<ListView>("ListView3", "", {8, 24, ListWidth, 90}, TabSheet3)),
      Label6(add<Label>("Label6",
                        "NOTE: Some Keyboard Filter Drivers is Parts of Spyware. In Standard "
                        "Windows OS, there is no Keyboard Filter Driver. You should remove all "
                        "Keyboard Filter Drivers in your Computer!",
                        {8, 118, ListWidth, 30}, TabSheet3)),
      Label7(add<Label>("Label7", "System.ini:", {8, 152, 300, 16}, TabSheet3)),
      ListView4(add<ListView>("ListView4", "", {8, 170, 300, 150}, TabSheet3)),
      Label8(add<Label>("Label8", "Win.ini:", {316, 152, 300, 16}, TabSheet3)),
      ListView5(add<ListView>("ListView5", "", {316, 170, 300, 150}, TabSheet3)),
      Label9(add<Label>("Label9",
                        "NOTE: Some Drivers maybe Parts of SpyWare. You should disable all "
                        "unknown Drivers in your Computer!",
                        {8, 326, ListWidth, 30}, TabSheet3)),
      Label10(add<Label>("Label10",
                         "NOTE: Some changes will not take effect until the Computer is "
                         "restarted.",
                         {8, ClientHeight - 22, ListWidth, 16})),
      PopupMenu1(add<PopupMenu>("PopupMenu1")),
      mnuInf(add<MenuItem>("mnuInf", "&Detail Information", {}, PopupMenu1)),
      N1(add<MenuItem>("N1", "-", {}, PopupMenu1)),
      mnuDel(add<MenuItem>("mnuDel", "&Remove from Startup List", {}, PopupMenu1)),
      PopupMenu2(add<PopupMenu>("PopupMenu2")),
      mnuAutomatic(add<MenuItem>("mnuAutomatic", "&Automatic", {}, PopupMenu2)),
      mnuManual(add<MenuItem>("mnuManual", "&Manual", {}, PopupMenu2)),
      mnuDisabled(add<MenuItem>("mnuDisabled", "&Disabled", {}, PopupMenu2)),
      lblServiceStatus(add<Label>("lblServiceStatus", "", {8, 376, 420, 16}, TabSheet2)), app_(app),
      lists_(lists), quarantine_(quarantine),
      serviceActions_(app.machine, app.ui, ListView2,
                      [this](const std::string& text) { lblServiceStatus.setCaption(text); }) {
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);

    // The registry list ticks a row whose value is live; the folder list has no check boxes.
    setStartupColumns(ListView1, true);
    setStartupColumns(ListView1_2, false);
    ListView2.setStyle({.checkBoxes = false, .gridLines = true, .rowSelect = true});
    addServiceColumns(ListView2);
    ListView3.setStyle({.checkBoxes = false, .gridLines = true, .rowSelect = true});
    ListView3.addColumn("Name", 150);
    ListView3.addColumn("Path", 400);
    // In both INI lists a tick means the line is active, i.e. not commented out.
    for (ListView* ini : {&ListView4, &ListView5}) {
        ini->setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
        ini->addColumn("Item", 260);
    }
    for (Label* note : {&Label6, &Label9})
        note->setWordWrap(true);
    // Subscribing comes last, so showList can only run once every control, icon and handler
    // exists.
    loadServiceIcons();
    wireHandlers();
    subscription_ = lists_.subscribe([this](SystemList list) { showList(list); });
}

TfrmMain::~TfrmMain() {
    // Unsubscribing first means no redraw reaches a form being torn down.
    lists_.unsubscribe(subscription_);
    releaseIcons();
    // The lists drop their images before the handles behind them are destroyed.
    ListView2.clearIcons();
    Image1.setIcon(0);
    for (IconHandle icon : serviceIcons_)
        (void)app_.machine.shell().destroyIcon(icon);
}

void TfrmMain::loadServiceIcons() {
    Shell& shell = app_.machine.shell();
    const Result<IconHandle> service = shell.systemIcon(SystemIcon::Application);
    const Result<IconHandle> other = shell.systemIcon(SystemIcon::Warning);
    // Every icon obtained is kept for destruction, even when the other one failed.
    for (const Result<IconHandle>* icon : {&service, &other})
        if (*icon) serviceIcons_.push_back(**icon);
    // If either icon is missing, the service list gets no images and the note image stays empty.
    if (!service || !other) return;
    // The rows name images 3 and 6 of the window's image list; the others
    // are unused here.
    for (int index = 0; index <= NonMicrosoftServiceIcon; ++index)
        ListView2.addIcon(index == NonMicrosoftServiceIcon ? *other : *service);
    Image1.setIcon(*other);
}

void TfrmMain::wireHandlers() {
    // Every list of the form swallows keys, so a tick cannot be toggled by keyboard.
    for (ListView* list :
         {&ListView1, &ListView1_2, &ListView2, &ListView3, &ListView4, &ListView5})
        swallowKeys(*list);
    for (ListView* list : {&ListView1, &ListView1_2, &ListView3})
        list->setPopupMenu(&PopupMenu1);
    ListView1.OnMouseUp = [this](const MouseEvent& event) { ListView1MouseUp(event); };
    ListView4.OnMouseUp = [this](const MouseEvent& event) {
        iniMouseUp(ListView4, "System.ini", event);
    };
    ListView5.OnMouseUp = [this](const MouseEvent& event) {
        iniMouseUp(ListView5, "Win.ini", event);
    };
    PopupMenu1.OnPopup = [this] { PopupMenu1Popup(); };
    OnMessage = [this](std::uint32_t message) { return TrapMSG(message); };
    mnuDel.OnClick = [this] { mnuDelClick(); };
    mnuInf.OnClick = [this] { mnuInfClick(); };
    ListView2.OnSelectItem = [this](int, bool) {
        const int row = ListView2.selectedIndex();
        // No selection passes -1, which turns every service button off.
        ChangeCmdStatus(row >= 0, row);
    };
    ListView2.OnDblClick = [this] { ListView2DblClick(); };
    cmdServiceStart.OnClick = [this] { serviceButtonClick(ServiceCommand::Start); };
    cmdServiceStop.OnClick = [this] { serviceButtonClick(ServiceCommand::Stop); };
    // A restart is a stop, then a start.
    cmdServiceRestart.OnClick = [this] { serviceButtonClick(ServiceCommand::Restart); };
    cmdServiceChangeStartupMode.OnClick = [this] { PopupMenu2.popup(); };
    mnuAutomatic.OnClick = [this] { startTypeClick(StartType::Automatic); };
    mnuManual.OnClick = [this] { startTypeClick(StartType::Manual); };
    mnuDisabled.OnClick = [this] { startTypeClick(StartType::Disabled); };
    // The list may have been reloaded meanwhile: the buttons follow what is selected now.
    serviceActions_.OnDone = [this] { ChangeCmdStatus(true, ListView2.selectedIndex()); };
}

void TfrmMain::showList(SystemList list) {
    // Only the lists this form shows are redrawn; processes and startup values belong to other
    // windows.
    switch (list) {
    case SystemList::StartupPrograms:
        showStartupPrograms();
        break;
    case SystemList::Services:
        showServices();
        break;
    case SystemList::KeyboardFilters:
        ListView3.setRows(keyboardFilterRows(lists_.keyboardFilters().filters()));
        break;
    case SystemList::SystemIni:
        showIni("System.ini");
        break;
    case SystemList::WinIni:
        showIni("Win.ini");
        break;
    case SystemList::Processes:
    case SystemList::StartupValues:
        break;
    }
}

void TfrmMain::releaseIcons() {
    // Images are cleared from both startup lists before the handles are destroyed.
    for (ListView* list : {&ListView1, &ListView1_2})
        list->clearIcons();
    for (IconHandle icon : icons_)
        (void)app_.machine.shell().destroyIcon(icon);
    icons_.clear();
}

// If extraction fails or yields handle 0, the row uses image 0 and nothing is kept. Otherwise the
// handle is stored in icons_ and its index is used, with a negative index from addIcon also
// falling back to 0.
int TfrmMain::iconIndex(ListView& list, const std::string& path) {
    // A file without an icon, or one the list refuses, shows the list's first image.
    const Result<IconHandle> icon = app_.machine.shell().extractIcon(path, 0);
    if (!icon || *icon == 0) return 0;
    icons_.push_back(*icon);
    return std::max(list.addIcon(*icon), 0);
}

void TfrmMain::LoadStartupPrograms() {
    // Only reloads: the rows come back through the subscription's showList.
    lists_.reloadStartupPrograms();
}

void TfrmMain::showStartupPrograms() {
    const StartupPrograms& startup = lists_.startupPrograms();
    // Old icons are released before the new rows add theirs, so icons_ holds only those of the
    // rows shown.
    releaseIcons();
    // A list that showed its placeholder gets its check boxes back with
    // real rows: a row without one reads as unticked.
    ListView1.setCheckBoxes(!startup.entries().empty());
    ListView1.setRows(startupRegistryRows(
        startup.entries(), [this](const std::string& path) { return iconIndex(ListView1, path); }));
    ListView1_2.setRows(startupFolderRows(startup.folderEntries(), [this](const std::string& path) {
        return iconIndex(ListView1_2, path);
    }));
}

void TfrmMain::ListView1MouseUp(const MouseEvent& event) {
    StartupPrograms& startup = lists_.changeStartupPrograms();
    // An empty list shows only its placeholder, and no tick there maps to an entry.
    if (startup.entries().empty()) return; // the placeholder row
    if (event.item < 0 || static_cast<std::size_t>(event.item) >= ListView1.rowCount()) return;
    const auto index = static_cast<std::size_t>(event.item);
    const bool ticked = ListView1.checked(index);
    // A click that did not flip the tick leaves it equal to live and does nothing. For example,
    // unticking a live entry gives false against true and moves the value to the "_Bak" key.
    if (ticked == startup.entries()[index].live) return;
    ListView1.setSelectedIndex(event.item);
    if (startup.move(index, ticked)) {
        // The row data records the new state, 1 for live and 0 for backup.
        ListView1.setData(index, ticked ? 1 : 0);
    } else {
        // The value stayed where it was: the tick says so again.
        ListView1.setChecked(index, !ticked);
    }
}

void TfrmMain::PopupMenu1Popup() {
    bool enabled = false;
    // On the startup page the focused registry list needs a selection; otherwise the folder list's
    // selection counts.
    if (PageControl1.activePage() == TabSheet1.pageIndex()) {
        enabled =
            ListView1.focused() ? ListView1.selectedIndex() >= 0 : ListView1_2.selectedIndex() >= 0;
    } else if (PageControl1.activePage() == TabSheet3.pageIndex()) {
        const int row = ListView3.selectedIndex();
        // A filter row without sub-items is the placeholder, which has nothing to show or remove.
        enabled = row >= 0 && !ListView3.row(static_cast<std::size_t>(row)).subItems.empty();
    }
    mnuInf.setEnabled(enabled);
    mnuDel.setEnabled(enabled);
}

bool TfrmMain::askRemove(const std::string& caption) {
    MessageBoxOptions options;
    options.text = "Remove [" + caption + "] from this list?";
    options.caption = "This action can not be undone!";
    options.buttons = MsgButtons::YesNo;
    options.icon = MsgIcon::Question;
    // With Yes/No buttons, button 2 (No) is the default, so pressing Enter does not remove
    // anything.
    options.defaultButton = 2;
    options.owner = this;
    return app_.ui.messageBox(options) == MsgResult::Yes;
}

void TfrmMain::mnuDelClick() {
    StartupPrograms& startup = lists_.changeStartupPrograms();
    // The list with focus decides what is removed; the filter list hands off to DelKBf.
    if (ListView1.focused()) {
        const int row = ListView1.selectedIndex();
        if (row < 0 || startup.entries().empty()) return;
        if (!askRemove(ListView1.row(static_cast<std::size_t>(row)).caption)) return;
        // Each removal gets its own backup, written into the program folder.
        RegistryBackup backup(app_.machine.files(), app_.machine.clock(), app_.programFolder());
        // The row goes only when the entry went, keeping rows and entries at the same positions.
        if (startup.remove(static_cast<std::size_t>(row), backup))
            ListView1.removeRow(static_cast<std::size_t>(row));
    } else if (ListView3.focused()) {
        DelKBf();
    } else if (ListView1_2.focused()) {
        const int row = ListView1_2.selectedIndex();
        if (row < 0 || startup.folderEntries().empty()) return;
        if (!askRemove(ListView1_2.row(static_cast<std::size_t>(row)).caption)) return;
        // A file that cannot be kept or deleted keeps its row, without a message.
        const QuarantineAdd keep = [this](const std::string& path, const std::string& task,
                                          const std::string& md5) {
            return quarantine_.QuarantineKeepCopy(path, task, md5);
        };
        // The quarantine call both copies and reports; a false return leaves the file and its row.
        if (startup.removeFolderEntry(static_cast<std::size_t>(row), keep))
            ListView1_2.removeRow(static_cast<std::size_t>(row));
    }
}

void TfrmMain::ScanKeyboardFilterDriver() {
    lists_.reloadKeyboardFilters();
}

void TfrmMain::DelKBf() {
    KeyboardFilters& filters = lists_.changeKeyboardFilters();
    const int row = ListView3.selectedIndex();
    if (row < 0 || filters.filters().empty()) return;
    const auto index = static_cast<std::size_t>(row);
    // The plan is worked out before asking, and a filter with no plan is left without any message.
    const std::optional<std::vector<std::string>> plan = filters.removalPlan(index);
    if (!plan) return;
    MessageBoxOptions options;
    options.text = "Disable [" + filters.filters()[index].name + "] ?";
    options.caption = "This action can not be undone!";
    options.buttons = MsgButtons::YesNo;
    options.icon = MsgIcon::Question;
    options.defaultButton = 2;
    options.owner = this;
    if (app_.ui.messageBox(options) != MsgResult::Yes) return;
    filters.remove(index, *plan);
    // The rows are rebuilt from the changed filter list rather than removing one row.
    ListView3.setRows(keyboardFilterRows(filters.filters()));
}

void TfrmMain::warnNoWindowsFolder() {
    app_.ui.messageBox("Error get Windows Dir!", "Scan INI files...", MsgButtons::Ok,
                       MsgIcon::Warning);
}

void TfrmMain::showIniReadError(const std::string& fileName) {
    SystemInfo& system = app_.machine.systemInfo();
    const std::uint32_t code = lists_.iniError(fileName);
    std::string reason = system.errorText(code);
    // A code with no text from the system shows as "error " followed by the number.
    if (reason.empty()) reason = "error " + std::to_string(code);
    std::string text = "Cannot read ";
    // An unknown Windows folder leaves the path as the bare file name.
    text += includeTrailingBackslash(system.windowsFolder().valueOr(""));
    text += fileName;
    text += ": ";
    text += reason;
    app_.ui.messageBox(text, app_.ui.title(), MsgButtons::Ok, MsgIcon::Error);
}

void TfrmMain::ScanSystemINI(const std::string& fileName) {
    lists_.reloadIni(fileName);
}

void TfrmMain::showIni(const std::string& fileName) {
    const bool system = fileName == "System.ini";
    ListView& list = system ? ListView4 : ListView5;
    const std::vector<IniAutostart>& lines = system ? lists_.systemIni() : lists_.winIni();
    // A missing Windows folder only warns, and leaves the rows as they were.
    if (lists_.iniResult(fileName) == IniResult::NoWindowsFolder) {
        warnNoWindowsFolder();
        return;
    }
    if (lists_.iniResult(fileName) == IniResult::Unreadable) {
        // The load ends with its error; no placeholder, which would say the
        // file has no such lines.
        list.setCheckBoxes(false);
        list.setRows({});
        showIniReadError(fileName);
        return;
    }
    // Real lines need their check boxes: a line without one reads as
    // commented out, and a click would comment it.
    list.setCheckBoxes(!lines.empty());
    list.setRows(iniRows(lines));
}

void TfrmMain::iniMouseUp(ListView& list, const std::string& fileName, const MouseEvent& event) {
    const std::vector<IniAutostart>& lines =
        list.name() == "ListView4" ? lists_.systemIni() : lists_.winIni();
    if (lines.empty()) return; // the placeholder row
    if (event.item < 0 || static_cast<std::size_t>(event.item) >= list.rowCount()) return;
    const auto index = static_cast<std::size_t>(event.item);
    const std::string caption = list.row(index).caption;
    // A line counts as commented when its caption begins with ";".
    const bool commented = caption.starts_with(";");
    std::string changed;
    // For example, ticking ";device=a.drv" gives "device=a.drv", and unticking "run=b.exe" gives
    // ";run=b.exe". A tick that already agrees with the line changes nothing.
    if (list.checked(index) && commented)
        changed = caption.substr(1);
    else if (!list.checked(index) && !commented)
        changed = ";" + caption;
    else
        return;
    list.setSelectedIndex(event.item);
    // Only a missing Windows folder is reported. Any other outcome shows up in the reload that
    // follows, which resets the tick when the file did not change.
    if (ChangeLine(app_.machine.files(), app_.machine.systemInfo(), fileName, caption, changed) ==
        IniResult::NoWindowsFolder)
        warnNoWindowsFolder();
    // The reload redraws this list through the subscription, which is why focus is set again
    // afterward.
    ScanSystemINI(fileName);
    list.setFocus();
}

bool TfrmMain::TrapMSG(std::uint32_t message) {
    // Another program asks this one to end; everything else goes on as usual.
    if (message != EndApplicationMessage) return false;
    app_.ui.terminate();
    return true;
}

void TfrmMain::loadServices() {
    lists_.reloadServices();
}

void TfrmMain::showServices() {
    const ServiceListing listing = lists_.services().listing();
    ListView2.setRows(serviceRows(listing, lists_.services().services(), ServiceIcons::ByMaker));
    // The list is greyed where services cannot be listed at all, and all buttons are reset since
    // no row is selected.
    ListView2.setEnabled(listing != ServiceListing::NotNt);
    ChangeCmdStatus(false, -1);
}

void TfrmMain::ChangeCmdStatus(bool enable, int row) {
    const bool inList = row >= 0 && static_cast<std::size_t>(row) < ListView2.rowCount();
    // A row outside the list, or enable being false, passes no row at all.
    const ServiceCommands commands = serviceCommandsFor(
        enable && inList ? &ListView2.row(static_cast<std::size_t>(row)) : nullptr);
    cmdServiceStart.setEnabled(commands.start);
    cmdServiceStop.setEnabled(commands.stop);
    cmdServiceRestart.setEnabled(commands.restart);
    cmdServiceChangeStartupMode.setEnabled(commands.startupMode);
}

void TfrmMain::disableServiceButtons() {
    for (Button* button :
         {&cmdServiceStart, &cmdServiceStop, &cmdServiceRestart, &cmdServiceChangeStartupMode})
        button->setEnabled(false);
}

void TfrmMain::serviceButtonClick(ServiceCommand command) {
    const int row = ListView2.selectedIndex();
    // While a command is running, another click is ignored.
    if (row < 0 || serviceActions_.busy()) return;
    // The buttons stay off until serviceActions_ signals OnDone or the command is not sent.
    disableServiceButtons();
    ServiceWords words;
    words.questionCaption = app_.messages[Msg::Question];
    // Nothing sent (answered No): the buttons come back at once.
    if (!serviceActions_.run(static_cast<std::size_t>(row), command, words))
        ChangeCmdStatus(true, ListView2.selectedIndex());
}

void TfrmMain::startTypeClick(StartType type) {
    const int row = ListView2.selectedIndex();
    if (row < 0 || serviceActions_.busy()) return;
    disableServiceButtons();
    ServiceWords words;
    words.questionCaption = app_.messages[Msg::Question];
    // A start type that was not sent gives the buttons back at once, as with the commands above.
    if (!serviceActions_.setStartType(static_cast<std::size_t>(row), type, words))
        ChangeCmdStatus(true, ListView2.selectedIndex());
}

void TfrmMain::ListView2DblClick() {
    const int row = ListView2.selectedIndex();
    // The selected row is taken as a position in this ordering of the services.
    const std::vector<const ServiceRecord*> services =
        servicesInListOrder(lists_.services().services());
    if (row < 0 || static_cast<std::size_t>(row) >= services.size()) return;
    // The first column of the service's row is what picks the file whose properties are shown.
    const std::string file =
        servicePropertiesFile(serviceColumns(*services[static_cast<std::size_t>(row)])[0]);
    if (file.empty()) return;
    app_.ui.setBusyCursor(true);
    (void)app_.ui.showFileProperties(file);
    // The sheet comes up from another thread of the shell: the hourglass
    // stays a moment while the window keeps working.
    const std::uint64_t until = app_.machine.clock().tickCount() + 500;
    // The wait ends after 500 ms or 50 steps of about 10 ms each, whichever comes first, with
    // messages handled at every step.
    for (int step = 0; step < 50 && app_.machine.clock().tickCount() < until; ++step) {
        app_.ui.processMessages();
        app_.machine.clock().sleep(10);
    }
    app_.ui.setBusyCursor(false);
}

bool TfrmMain::StopServiceByPath(const std::string& path) {
    // An empty path starts every path: it names no service.
    if (path.empty()) return false;
    // The match is a case-insensitive prefix. For example, "c:\app\x.exe" matches a service whose
    // path is "C:\App\X.exe -run", and the first match in list order wins.
    const std::string wanted = ansiLowerCase(path);
    // Only the first match: services sharing one program (svchost) are
    // other services, and one that is already stopped must not pass the
    // stop on to them.
    std::string key;
    for (const ServiceRecord* service : servicesInListOrder(lists_.services().services()))
        if (service->error == ServiceReadError::None && !service->keyName.empty() &&
            ansiLowerCase(service->binaryPath).starts_with(wanted)) {
            key = service->keyName;
            break;
        }
    // A path that matches no readable service with a key name stops nothing.
    if (key.empty()) return false;
    // Messages are pumped before the stop and while it waits, so the window stays responsive.
    app_.ui.processMessages();
    if (!ServiceStop(app_.machine, key, [this] { app_.ui.processMessages(); })) return false;
    // The list may have been read again while the stop waited.
    for (std::size_t i = 0; i < ListView2.rowCount(); ++i)
        if (ListView2.subItem(i, ServiceKeyColumn) == key)
            ListView2.setSubItem(i, ServiceStatusColumn, "Stopped");
    return true;
}

void TfrmMain::mnuInfClick() {
    std::string path;
    // Returns null for a negative or out-of-range row, so an empty selection picks nothing.
    const auto at = [](const auto& records, int row) -> const auto* {
        return row >= 0 && static_cast<std::size_t>(row) < records.size()
                   ? &records[static_cast<std::size_t>(row)]
                   : nullptr;
    };
    const StartupPrograms& startup = lists_.startupPrograms();
    // The filter page takes the driver file. Otherwise the focused registry list with a selection
    // takes the entry's executable, and the folder list's selection takes its target.
    if (PageControl1.activePage() == TabSheet3.pageIndex()) {
        if (const KeyboardFilter* filter =
                at(lists_.keyboardFilters().filters(), ListView3.selectedIndex()))
            path = filter->driverFile;
    } else if (ListView1.focused() && ListView1.selectedIndex() >= 0) {
        if (const StartupEntry* entry = at(startup.entries(), ListView1.selectedIndex()))
            path = entry->executable;
    } else if (const StartupFolderEntry* entry =
                   at(startup.folderEntries(), ListView1_2.selectedIndex())) {
        path = entry->target;
    }
    // With nothing chosen the path stays empty and no sheet opens.
    if (!path.empty()) app_.ui.showFileProperties(path);
}

} // namespace vq
