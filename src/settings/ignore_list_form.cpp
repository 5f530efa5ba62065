/*
 * Shows the file and registry ignore entries held in the app context as two check lists. Each list
 * line matches the entry at the same index, and the delete commands rely on that. The constructor
 * loads both stored lists, showing the window reloads them and refills both lists, and closing it
 * saves both. Every edit before that (delete, clear, add folder) changes only the in-memory
 * entries. Each command has a menu bar item and a pop-up item wired to the same handler. Clicking
 * the registry list sets its hint from RegIgnoreEntryDetails.
 */
#include "settings/ignore_list_form.h"

#include "engine/registry_locations.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "ui/ui.h"

#include <initializer_list>

namespace vq {

namespace {

constexpr int ClientWidth = 480;
constexpr int ClientHeight = 360;
// Two 20-pixel labels and a 12-pixel gap share the client height, and the two lists split the
// rest: (360 - 40 - 12) / 2 = 154. List1 spans 20..174, Label2 starts at 186, and List2 spans
// 206..360.
constexpr int PaneHeight = (ClientHeight - 2 * 20 - 12) / 2;

// Backs both Check All and UnCheck All for either list.
void checkEvery(CheckListBox& list, bool checked) {
    for (std::size_t i = 0; i < list.lineCount(); ++i)
        list.setChecked(i, checked);
}

// Removes every checked line with its entry; a line without an entry stays.
template <class Entries, class Remove>
void removeChecked(CheckListBox& list, Entries& entries, Remove remove) {
    // The index advances only when line i stays. After a removal the following line moves into
    // slot i and is tested next. With A and B checked out of A, B, C: A goes, then B (now at 0)
    // goes, then C stays and i becomes 1. A line is removed only when `remove` reports that its
    // entry went too, which keeps lines and entries aligned.
    std::size_t i = 0;
    while (i < list.lineCount()) {
        if (list.checked(i) && remove(entries, static_cast<int>(i))) {
            list.removeLine(i);
            continue;
        }
        ++i;
    }
}

// Root name, key path and value name joined with backslashes; one such line per registry entry.
std::string regLine(const TRegIgnoreList& entry) {
    return RootKeyName(entry.RootCode) + "\\" + entry.KeyPath + "\\" + entry.ValueName;
}

} // namespace

// The value counts as found only when the root code maps to a handle, the key opens for reading
// and the value can be read. An unknown root code therefore reports the value as absent. A found
// value whose entry has no NewValueFound flag gives an empty string, so no hint text. The parts
// are separated by "\r".
std::string RegIgnoreEntryDetails(Registry& registry, const TRegIgnoreList& entry) {
    const std::string root = RootKeyName(entry.RootCode);
    const std::optional<RootKey> handle = RootKeyHandle(entry.RootCode);
    const bool found = handle && registry.openKey(*handle, entry.KeyPath, KeyAccess::Read).ok() &&
                       registry.readValue(*handle, entry.KeyPath, entry.ValueName).ok();
    if (found) {
        if (!entry.NewValueFound) return "";
        return "New value was found:\rRoot key:" + root + "\rPath: " + entry.KeyPath +
               "\rValue name: " + entry.ValueName + "\r" + entry.ValueData +
               "\rInformation:" + entry.Information;
    }
    return "Value does not exists in registry:\rRoot key:" + root + "\rPath: " + entry.KeyPath +
           "\rValue name: " + entry.ValueName + "\rInformation:" + entry.Information;
}

// Components are created in design order. The label and list rectangles follow the PaneHeight
// layout, and each pop-up menu repeats the commands of its list's menu bar menu.
TFormIG::TFormIG(AppContext& app)
    : Form("FormIG", "Ignore list (Built 20.03.2006)", ClientWidth, ClientHeight),
      MainMenu1(add<MainMenu>("MainMenu1")),
      Files1(add<MenuItem>("Files1", "Files", {}, MainMenu1)),
      Deletefiles1(add<MenuItem>("Deletefiles1", "Delete file-s from ignore list", {}, Files1)),
      Clearfileignorelist1(
          add<MenuItem>("Clearfileignorelist1", "Clear file ignore list", {}, Files1)),
      CheckAll1(add<MenuItem>("CheckAll1", "Check All", {}, Files1)),
      UnCheckAll1(add<MenuItem>("UnCheckAll1", "UnCheck All", {}, Files1)),
      Addfolder1(add<MenuItem>("Addfolder1", "Add folder to ignore list", {}, Files1)),
      Registry1(add<MenuItem>("Registry1", "Registry", {}, MainMenu1)),
      Deleteregistryvalues1(add<MenuItem>(
          "Deleteregistryvalues1", "Delete registry values from ignore list", {}, Registry1)),
      Clearregistryignorelist1(
          add<MenuItem>("Clearregistryignorelist1", "Clear registry ignore list", {}, Registry1)),
      CheckAll2(add<MenuItem>("CheckAll2", "Check All", {}, Registry1)),
      UnCheckAll2(add<MenuItem>("UnCheckAll2", "UnCheck All", {}, Registry1)),
      Close1(add<MenuItem>("Close1", "Close", {}, MainMenu1)),
      Label1(add<Label>("Label1", "  File list:", {0, 0, ClientWidth, 20})),
      List1(add<CheckListBox>("List1", "", {0, 20, ClientWidth, PaneHeight})),
      Label2(add<Label>("Label2", "  Registry list:", {0, 20 + PaneHeight + 12, ClientWidth, 20})),
      List2(add<CheckListBox>("List2", "", {0, 40 + PaneHeight + 12, ClientWidth, PaneHeight})),
      PopupMenu1(add<PopupMenu>("PopupMenu1")),
      Deletefiles2(add<MenuItem>("Deletefiles2", "Delete file-s from ignore list", {}, PopupMenu1)),
      Clearfileignorelist2(
          add<MenuItem>("Clearfileignorelist2", "Clear file ignore list", {}, PopupMenu1)),
      CheckAll3(add<MenuItem>("CheckAll3", "Check All", {}, PopupMenu1)),
      UnCheckAll3(add<MenuItem>("UnCheckAll3", "UnCheck All", {}, PopupMenu1)),
      Addfolder2(add<MenuItem>("Addfolder2", "Add folder to ignore list", {}, PopupMenu1)),
      PopupMenu2(add<PopupMenu>("PopupMenu2")),
      Deleteregistryvalues2(add<MenuItem>(
          "Deleteregistryvalues2", "Delete registry values from ignore list", {}, PopupMenu2)),
      Clearregistryignorelist2(
          add<MenuItem>("Clearregistryignorelist2", "Clear registry ignore list", {}, PopupMenu2)),
      CheckAll4(add<MenuItem>("CheckAll4", "Check All", {}, PopupMenu2)),
      UnCheckAll4(add<MenuItem>("UnCheckAll4", "UnCheck All", {}, PopupMenu2)), app_(app) {
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(FormPosition::ScreenCenter);
    List1.setPopupMenu(&PopupMenu1);
    List2.setPopupMenu(&PopupMenu2);
    // Registry entries change only through the menu.
    Label2.setEnabled(false);
    List2.setEnabled(false);

    // Each pair is the menu bar item and the pop-up item of the same command. The suffixes 1 and 3
    // act on the file list, and 2 and 4 act on the registry list.
    for (MenuItem* item : {&Deletefiles1, &Deletefiles2})
        item->OnClick = [this] { deleteCheckedFiles(); };
    for (MenuItem* item : {&Clearfileignorelist1, &Clearfileignorelist2})
        item->OnClick = [this] { clearFiles(); };
    for (MenuItem* item : {&CheckAll1, &CheckAll3})
        item->OnClick = [this] { checkEvery(List1, true); };
    for (MenuItem* item : {&UnCheckAll1, &UnCheckAll3})
        item->OnClick = [this] { checkEvery(List1, false); };
    for (MenuItem* item : {&Addfolder1, &Addfolder2})
        item->OnClick = [this] { addFolder(); };
    for (MenuItem* item : {&Deleteregistryvalues1, &Deleteregistryvalues2})
        item->OnClick = [this] { deleteCheckedValues(); };
    for (MenuItem* item : {&Clearregistryignorelist1, &Clearregistryignorelist2})
        item->OnClick = [this] { clearValues(); };
    for (MenuItem* item : {&CheckAll2, &CheckAll4})
        item->OnClick = [this] { checkEvery(List2, true); };
    for (MenuItem* item : {&UnCheckAll2, &UnCheckAll4})
        item->OnClick = [this] { checkEvery(List2, false); };
    Close1.OnClick = [this] { close(); };
    List2.OnClick = [this] { List2Click(); };
    // Reloads from disk before filling, so both lists show the stored entries each time the window
    // opens.
    OnShow = [this] {
        loadLists();
        showLists();
    };
    // The only place the edits reach the files.
    OnClose = [this] { saveLists(); };

    // Loads the entries at creation so the app context holds them before the window is first
    // shown.
    loadLists();
}

// The named list file inside the program's folder.
std::string TFormIG::listFile(const char* name) const {
    return app_.programFile(name);
}

void TFormIG::loadLists() {
    Files& files = app_.machine.files();
    // A list without its file keeps what it holds; read errors are silent.
    if (files.fileExists(listFile(FileIgnoreListFile)))
        (void)LoadFileIgnoreList(files, listFile(FileIgnoreListFile), app_.FileIgnoreEntries);
    if (files.fileExists(listFile(RegIgnoreListFile)))
        (void)LoadRegIgnoreList(files, listFile(RegIgnoreListFile), app_.RegIgnoreEntries);
}

// Writes both files whether or not they changed; failures are ignored.
void TFormIG::saveLists() {
    Files& files = app_.machine.files();
    (void)SaveFileIgnoreList(files, listFile(FileIgnoreListFile), app_.FileIgnoreEntries);
    (void)SaveRegIgnoreList(files, listFile(RegIgnoreListFile), app_.RegIgnoreEntries);
}

// Rebuilds both lists from the entries in order, restoring the line i = entry i rule.
void TFormIG::showLists() {
    showFileList();
    List2.clear();
    for (const TRegIgnoreList& entry : app_.RegIgnoreEntries)
        List2.addLine(regLine(entry));
}

void TFormIG::showFileList() {
    List1.clear();
    for (const TFileIgnoreList& entry : app_.FileIgnoreEntries)
        List1.addLine(entry.Path);
}

// A No answer changes nothing. After Yes the confirmation appears even if no line was checked.
void TFormIG::deleteCheckedFiles() {
    if (app_.ui.messageBox("Do you wan't to delete checked files from ignore list?", "Question",
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    removeChecked(List1, app_.FileIgnoreEntries, RemoveFileIgnoreEntry);
    app_.ui.messageBox("Checked files sucessfully deleted from ignore list!", "Information",
                       MsgButtons::Ok, MsgIcon::Information);
}

void TFormIG::deleteCheckedValues() {
    if (app_.ui.messageBox("Do you wan't to delete checked registry values from ignore list?",
                           "Question", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    removeChecked(List2, app_.RegIgnoreEntries, RemoveRegIgnoreEntry);
    app_.ui.messageBox("Checked registry values sucessfully deleted from ignore list!",
                       "Information", MsgButtons::Ok, MsgIcon::Information);
}

// Unlike delete, this asks no question. Both the list and the entries are emptied, and the stored
// file is emptied on close.
void TFormIG::clearFiles() {
    List1.clear();
    app_.FileIgnoreEntries.clear();
}

void TFormIG::clearValues() {
    List2.clear();
    app_.RegIgnoreEntries.clear();
}

// Cancelling the dialog (no folder) leaves everything as it was. Only the file list is redrawn,
// since registry entries are untouched.
void TFormIG::addFolder() {
    FolderDialogOptions options;
    options.title = "Add folder to ignore list";
    options.initialFolder = "C:\\";
    options.owner = this;
    const std::optional<std::string> folder = app_.ui.browseForFolder(options);
    if (!folder) return;
    AddFolderIgnoreEntry(app_.FileIgnoreEntries, *folder);
    showFileList();
}

// The hint is cleared first, so a click with no selection, or a selection past the last entry,
// shows an empty hint. The bounds check guards against the list and entries differing in length.
void TFormIG::List2Click() {
    List2.setHint("");
    const int selected = List2.itemIndex();
    if (selected >= 0 && static_cast<std::size_t>(selected) < app_.RegIgnoreEntries.size())
        List2.setHint(RegIgnoreEntryDetails(
            app_.machine.registry(), app_.RegIgnoreEntries[static_cast<std::size_t>(selected)]));
    List2.setShowHint(true);
}

} // namespace vq
