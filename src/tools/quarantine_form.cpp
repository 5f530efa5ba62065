/*
 * A quarantine manager window that lists the store's entries as ticked rows and lets the user
 * restore, remove, clear, add or re-read them. RefreshList rebuilds the rows and the parallel
 * rowFiles_ vector from the store, and showing the form always calls it first. Restore and remove
 * walk the ticked rows, overwrite each caption with a progress text and then the outcome, and end
 * with one message box. Those loops read file names from rowFiles_, because the captions no longer
 * hold them. Message texts come from the app's message table by index.
 */
#include "tools/quarantine_form.h"

#include "base/ansi_text.h"
#include "engine/message_ids.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "tools/quarantine_store.h"
#include "ui/ui.h"

namespace vq {

namespace {

constexpr int FilenameWidth = 400;
constexpr int TaskWidth = 150;
constexpr int AddedWidth = 150;
// The columns show whole beside a vertical scroll bar: 17 pixels for the
// bar and 2 for each sunken edge.
constexpr int QuarantineListWidth = FilenameWidth + TaskWidth + AddedWidth + 17 + 2 * 2;
// The list sits at x = 8, so the extra 16 leaves 8 pixels on each side: 400+150+150+17+4 = 721 for
// the list, 737 for the form.
constexpr int QuarantineWidth = QuarantineListWidth + 16;
// The list ends at 8+252 = 260, so the buttons start 8 below it and end at 295, above the status
// bar at 306.
constexpr int ButtonTop = 268;
constexpr int ButtonHeight = 27;
// The message table has no text for a restore whose index could not be
// written: the file is back, but its entry and copy stay listed.
constexpr const char* RestoredIndexNotSaved =
    "File restored, but Quarantine.info could not be saved!";

Bounds buttonAt(int left, int width) {
    return {left, ButtonTop, width, ButtonHeight};
}

} // namespace

TForm9::TForm9(AppContext& app, QuarantineStore& store)
    : Form("Form9", "Quarantine Manager", QuarantineWidth, 330),
      List1(add<ListView>("List1", "", {8, 8, QuarantineListWidth, 252})),
      Button1(add<Button>("Button1", "Clear Quarantine", buttonAt(8, 120))),
      Button2(add<Button>("Button2", "Refresh", buttonAt(134, 80))),
      Button3(add<Button>("Button3", "Close", buttonAt(220, 80))),
      Button4(add<Button>("Button4", "Restore selected tasks", buttonAt(334, 150))),
      Button5(add<Button>("Button5", "Remove Task", buttonAt(490, 100))),
      Button6(add<Button>("Button6", "Add Task", buttonAt(596, 106))),
      StatusBar1(add<StatusBar>("StatusBar1", "", {0, 306, QuarantineWidth, 24})), app_(app),
      store_(store) {
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(true);
    setMaximizeBox(false);

    // Check boxes select the rows that restore and remove act on.
    List1.setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
    List1.addColumn("Filename", FilenameWidth);
    List1.addColumn("Task", TaskWidth);
    List1.addColumn("Added", AddedWidth);

    OnShow = [this] { RefreshList(); };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { RefreshList(); };
    Button3.OnClick = [this] { close(); };
    Button4.OnClick = [this] { Button4Click(); };
    Button5.OnClick = [this] { Button5Click(); };
    Button6.OnClick = [this] { Button6Click(); };
}

const std::string& TForm9::message(std::size_t index) const {
    return app_.messages[index];
}

void TForm9::RefreshList() {
    List1.clear();
    store_.reloadIfPresent();
    std::vector<ListRow> rows;
    // Rebuilt in the same order as the rows, so row i's file is rowFiles_[i].
    rowFiles_.clear();
    for (const TQFileList& entry : store_.entries()) {
        ListRow row;
        row.caption = entry.FileName;
        row.subItems = {entry.Task, entry.Added};
        // Every entry starts ticked, so restore and remove cover all of them unless the user
        // unticks some.
        row.checked = true;
        rows.push_back(std::move(row));
        rowFiles_.push_back(entry.FileName);
    }
    List1.setRows(std::move(rows));
}

// Only a Yes answer returns true.
bool TForm9::ask(std::size_t index, bool topMost) {
    MessageBoxOptions box;
    box.text = message(index);
    box.caption = message(Msg::Question);
    box.buttons = MsgButtons::YesNo;
    box.icon = MsgIcon::Question;
    box.topMost = topMost;
    return app_.ui.messageBox(box) == MsgResult::Yes;
}

void TForm9::inform(std::size_t index) {
    MessageBoxOptions box;
    box.text = message(index);
    box.caption = message(Msg::Information);
    box.icon = MsgIcon::Information;
    (void)app_.ui.messageBox(box);
}

// Uses the window title as caption with no icon, and the box is neither topmost nor forced to the
// foreground.
void TForm9::plainMessage(std::size_t index) {
    MessageBoxOptions box;
    box.text = message(index);
    box.caption = app_.ui.title();
    box.topMost = false;
    box.foreground = false;
    (void)app_.ui.messageBox(box);
}

// "Restore selected tasks".
void TForm9::Button4Click() {
    if (!ask(Msg::RestoreQuestion, true)) return;
    // Bounded by both counts, so a length mismatch never indexes past the list or rowFiles_.
    for (std::size_t row = 0; row < List1.rowCount() && row < rowFiles_.size(); ++row) {
        if (!List1.checked(row)) continue;
        List1.setRowCaption(row, message(Msg::Restoring));
        const std::string& fileName = rowFiles_[row];
        StatusBar1.setSimpleText(message(Msg::RestoringFile) + fileName);
        // The file goes back to the folder part of its stored name.
        switch (store_.QuarantineRestoreFile(fileName, extractFilePath(fileName))) {
        case RestoreOutcome::Restored:
            List1.setRowCaption(row, message(Msg::FileRestored));
            break;
        case RestoreOutcome::IndexNotSaved:
            List1.setRowCaption(row, RestoredIndexNotSaved);
            break;
        // Every other outcome counts as a failed restore.
        default:
            List1.setRowCaption(row, message(Msg::CannotRestoreFile));
            break;
        }
    }
    // Shown whatever the per-row outcomes. The list is not re-read, so rows keep their outcome
    // captions until Refresh.
    inform(Msg::TasksRestored);
}

// "Remove Task".
void TForm9::Button5Click() {
    if (!ask(Msg::DeleteTasksQuestion, false)) return;
    for (std::size_t row = 0; row < List1.rowCount() && row < rowFiles_.size(); ++row) {
        if (!List1.checked(row)) continue;
        List1.setRowCaption(row, message(Msg::Deleting));
        const std::string& fileName = rowFiles_[row];
        StatusBar1.setSimpleText(message(Msg::DeletingFile) + fileName);
        List1.setRowCaption(row, message(store_.QuarantineRemoveEntry(fileName)
                                             ? Msg::TaskRemoved
                                             : Msg::CannotRemoveTask));
    }
    (void)store_.QuarantineSave();
    inform(Msg::TasksRemoved);
}

// "Clear Quarantine".
void TForm9::Button1Click() {
    if (!ask(Msg::ClearQuarantineQuestion, false)) return;
    // The list and rowFiles_ are cleared together so they stay parallel.
    List1.clear();
    rowFiles_.clear();
    (void)store_.clear();
    plainMessage(Msg::QuarantineCleared);
}

// "Add Task".
void TForm9::Button6Click() {
    FileDialogOptions dialog;
    dialog.title = "Add task into Quaranteen";
    const std::optional<std::string> chosen = app_.ui.openFileDialog(dialog);
    // A cancelled dialog, or a file that no longer exists, returns without any message.
    if (!chosen || !app_.machine.files().fileExists(*chosen)) return;
    if (store_.QuarantineContains(*chosen)) {
        plainMessage(Msg::AlreadyInQuarantine);
        return;
    }
    // The file is added with the task "Unknown" and an empty third argument.
    if (store_.QuarantineAddFile(*chosen, "Unknown", "")) {
        plainMessage(Msg::FileQuarantined);
        // The list is re-read only after a successful add.
        RefreshList();
    } else {
        plainMessage(Msg::CannotQuarantineFile);
    }
}

} // namespace vq
