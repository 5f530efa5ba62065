#include "tools/process_manager_form.h"

#include "platform/machine.h"
#include "shared/app_context.h"
#include "tools/filter_rows.h"
#include "tools/startup_rows.h"
#include "ui/ui.h"

#include <initializer_list>
#include <optional>

namespace vq {

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 440;
constexpr Bounds BookBounds{4, 4, ClientWidth - 8, ClientHeight - 30};
constexpr int ListWidth = ClientWidth - 24;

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

TfrmMain::TfrmMain(AppContext& app)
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
      Label4(add<Label>("Label4", "= Non-Microsoft Service", {440, 362, 170, 16}, TabSheet2)),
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
      mnuDisabled(add<MenuItem>("mnuDisabled", "&Disabled", {}, PopupMenu2)), app_(app),
      startup_(app.machine), filters_(app.machine) {
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);

    setStartupColumns(ListView1, true);
    setStartupColumns(ListView1_2, false);
    ListView2.setStyle({.checkBoxes = false, .gridLines = true, .rowSelect = true});
    ListView2.addColumn("Name", 130);
    ListView2.addColumn("Path", 280);
    ListView2.addColumn("Status", 60);
    ListView2.addColumn("StartupType", 70);
    ListView3.setStyle({.checkBoxes = false, .gridLines = true, .rowSelect = true});
    ListView3.addColumn("Name", 150);
    ListView3.addColumn("Path", 400);
    for (ListView* ini : {&ListView4, &ListView5}) {
        ini->setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
        ini->addColumn("Item", 260);
    }
    for (Label* note : {&Label6, &Label9})
        note->setWordWrap(true);
    wireHandlers();
}

TfrmMain::~TfrmMain() {
    releaseIcons();
}

void TfrmMain::wireHandlers() {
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
    mnuDel.OnClick = [this] { mnuDelClick(); };
    mnuInf.OnClick = [this] { mnuInfClick(); };
}

void TfrmMain::loadAll() {
    LoadStartupPrograms();
    ScanKeyboardFilterDriver();
    ScanSystemINI("System.ini");
    ScanSystemINI("Win.ini");
}

void TfrmMain::releaseIcons() {
    for (ListView* list : {&ListView1, &ListView1_2})
        list->clearIcons();
    for (IconHandle icon : icons_)
        (void)app_.machine.shell().destroyIcon(icon);
    icons_.clear();
}

int TfrmMain::iconIndex(ListView& list, const std::string& path) {
    const Result<IconHandle> icon = app_.machine.shell().extractIcon(path, 0);
    if (!icon || *icon == 0) return -1;
    icons_.push_back(*icon);
    return list.addIcon(*icon);
}

void TfrmMain::LoadStartupPrograms() {
    releaseIcons();
    startup_.load();
    // A list that showed its placeholder gets its check boxes back with
    // real rows: a row without one reads as unticked.
    ListView1.setCheckBoxes(!startup_.entries().empty());
    ListView1.setRows(startupRegistryRows(startup_.entries(), [this](const std::string& path) {
        return iconIndex(ListView1, path);
    }));
    ListView1_2.setRows(
        startupFolderRows(startup_.folderEntries(), [this](const std::string& path) {
            return iconIndex(ListView1_2, path);
        }));
}

void TfrmMain::ListView1MouseUp(const MouseEvent& event) {
    if (startup_.entries().empty()) return; // the placeholder row
    if (event.item < 0 || static_cast<std::size_t>(event.item) >= ListView1.rowCount()) return;
    const auto index = static_cast<std::size_t>(event.item);
    const bool ticked = ListView1.checked(index);
    if (ticked == startup_.entries()[index].live) return;
    ListView1.setSelectedIndex(event.item);
    if (startup_.move(index, ticked)) {
        ListView1.setData(index, ticked ? 1 : 0);
    } else {
        // The value stayed where it was: the tick says so again.
        ListView1.setChecked(index, !ticked);
    }
}

void TfrmMain::PopupMenu1Popup() {
    bool enabled = false;
    if (PageControl1.activePage() == TabSheet1.pageIndex()) {
        enabled =
            ListView1.focused() ? ListView1.selectedIndex() >= 0 : ListView1_2.selectedIndex() >= 0;
    } else if (PageControl1.activePage() == TabSheet3.pageIndex()) {
        const int row = ListView3.selectedIndex();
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
    options.defaultButton = 2;
    options.owner = this;
    return app_.ui.messageBox(options) == MsgResult::Yes;
}

void TfrmMain::mnuDelClick() {
    if (ListView1.focused()) {
        const int row = ListView1.selectedIndex();
        if (row < 0 || startup_.entries().empty()) return;
        if (!askRemove(ListView1.row(static_cast<std::size_t>(row)).caption)) return;
        startup_.remove(static_cast<std::size_t>(row));
        ListView1.removeRow(static_cast<std::size_t>(row));
    } else if (ListView3.focused()) {
        DelKBf();
    } else if (ListView1_2.focused()) {
        const int row = ListView1_2.selectedIndex();
        if (row < 0 || startup_.folderEntries().empty()) return;
        if (!askRemove(ListView1_2.row(static_cast<std::size_t>(row)).caption)) return;
        // A file that cannot be deleted keeps its row, without a message.
        if (startup_.removeFolderEntry(static_cast<std::size_t>(row)))
            ListView1_2.removeRow(static_cast<std::size_t>(row));
    }
}

void TfrmMain::ScanKeyboardFilterDriver() {
    filters_.load();
    ListView3.setRows(keyboardFilterRows(filters_.filters()));
}

void TfrmMain::DelKBf() {
    const int row = ListView3.selectedIndex();
    if (row < 0 || filters_.filters().empty()) return;
    const auto index = static_cast<std::size_t>(row);
    const std::optional<std::vector<std::string>> plan = filters_.removalPlan(index);
    if (!plan) return;
    MessageBoxOptions options;
    options.text = "Disable [" + filters_.filters()[index].name + "] ?";
    options.caption = "This action can not be undone!";
    options.buttons = MsgButtons::YesNo;
    options.icon = MsgIcon::Question;
    options.defaultButton = 2;
    options.owner = this;
    if (app_.ui.messageBox(options) != MsgResult::Yes) return;
    filters_.remove(index, *plan);
    ListView3.setRows(keyboardFilterRows(filters_.filters()));
}

void TfrmMain::warnNoWindowsFolder() {
    app_.ui.messageBox("Error get Windows Dir!", "Scan INI files...", MsgButtons::Ok,
                       MsgIcon::Warning);
}

void TfrmMain::ScanSystemINI(const std::string& fileName) {
    const bool system = fileName == "System.ini";
    ListView& list = system ? ListView4 : ListView5;
    std::vector<IniAutostart>& lines = system ? systemIni_ : winIni_;
    if (readIniAutostarts(app_.machine.files(), app_.machine.systemInfo(), fileName, lines) ==
        IniResult::NoWindowsFolder) {
        warnNoWindowsFolder();
        return;
    }
    // Real lines need their check boxes: a line without one reads as
    // commented out, and a click would comment it.
    list.setCheckBoxes(!lines.empty());
    list.setRows(iniRows(lines));
}

void TfrmMain::iniMouseUp(ListView& list, const std::string& fileName, const MouseEvent& event) {
    const std::vector<IniAutostart>& lines = list.name() == "ListView4" ? systemIni_ : winIni_;
    if (lines.empty()) return; // the placeholder row
    if (event.item < 0 || static_cast<std::size_t>(event.item) >= list.rowCount()) return;
    const auto index = static_cast<std::size_t>(event.item);
    const std::string caption = list.row(index).caption;
    const bool commented = caption.starts_with(";");
    std::string changed;
    if (list.checked(index) && commented)
        changed = caption.substr(1);
    else if (!list.checked(index) && !commented)
        changed = ";" + caption;
    else
        return;
    list.setSelectedIndex(event.item);
    if (ChangeLine(app_.machine.files(), app_.machine.systemInfo(), fileName, caption, changed) ==
        IniResult::NoWindowsFolder)
        warnNoWindowsFolder();
    ScanSystemINI(fileName);
    list.setFocus();
}

void TfrmMain::mnuInfClick() {
    std::string path;
    if (PageControl1.activePage() == TabSheet3.pageIndex()) {
        const int row = ListView3.selectedIndex();
        if (row >= 0) path = ListView3.subItem(static_cast<std::size_t>(row), 0);
    } else if (ListView1.focused() && ListView1.selectedIndex() >= 0) {
        path = ListView1.subItem(static_cast<std::size_t>(ListView1.selectedIndex()), 2);
    } else if (ListView1_2.selectedIndex() >= 0) {
        path = ListView1_2.subItem(static_cast<std::size_t>(ListView1_2.selectedIndex()), 0);
    }
    if (!path.empty()) app_.ui.showFileProperties(path);
}

} // namespace vq
