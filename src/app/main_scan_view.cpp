/*
 * Adapts the main window to the ScanView interface the scan engine drives: alert lines go to
 * List1, log lines to Memo2, status text to panel 0 of sb1, and button states to the results
 * page's buttons. Each method that takes an index first checks it against List1's current line
 * count, so an index outside the list changes nothing and reads as unchecked. Message boxes are
 * shown with the main window disabled through the navigator and enabled again once they close.
 * Snapshot progress goes to both the status bar and the navigator.
 */
#include "app/main_scan_view.h"

#include "app/main_form.h"
#include "shared/app_context.h"
#include "shared/navigator.h"

#include "platform/machine.h"
#include "ui/ui.h"

namespace vq {

MainScanView::MainScanView(TForm1& form, AppContext& app, Navigator& navigator)
    : form_(form), app_(app), navigator_(navigator) {}

std::string MainScanView::text(std::size_t index) {
    return app_.messages[index];
}

std::string MainScanView::timeText() {
    Machine& machine = app_.machine;
    // A log line without its time rather than no line.
    return machine.systemInfo().formatTime(machine.clock().now()).valueOr(std::string());
}

int MainScanView::alertLineCount() {
    return static_cast<int>(form_.List1.lineCount());
}

void MainScanView::clearAlertLines() {
    form_.List1.clear();
}

void MainScanView::addAlertLine(const std::string& text) {
    form_.List1.addLine(text, true);
}

void MainScanView::addUncheckedAlertLine(const std::string& text) {
    form_.List1.addLine(text, false);
}

// The sign is tested before the cast to size_t, so -1 is rejected instead of wrapping to a huge
// index that might pass the bound.
void MainScanView::tickAlertLine(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < form_.List1.lineCount())
        form_.List1.setChecked(static_cast<std::size_t>(index), true);
}

void MainScanView::addDisabledLine(const std::string& text) {
    // The line is appended first, so lineCount() - 1 is its index; a disabled line is also left
    // unchecked.
    form_.List1.addLine(text, false);
    form_.List1.setLineEnabled(form_.List1.lineCount() - 1, false);
}

void MainScanView::addHeaderLine(const std::string& text) {
    // Inserting at 0 moves every existing alert line down by one, so an index taken before this
    // call then names the line above the one meant.
    form_.List1.insertLine(0, text, false);
    form_.List1.setLineEnabled(0, false);
}

void MainScanView::deleteAlertLine(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < form_.List1.lineCount())
        form_.List1.removeLine(static_cast<std::size_t>(index));
}

void MainScanView::setAlertLineText(int index, const std::string& text) {
    if (index >= 0 && static_cast<std::size_t>(index) < form_.List1.lineCount())
        form_.List1.setLineText(static_cast<std::size_t>(index), text);
}

bool MainScanView::alertLineChecked(int index) {
    // An out-of-range index reads as unchecked instead of reaching the list.
    return index >= 0 && static_cast<std::size_t>(index) < form_.List1.lineCount() &&
           form_.List1.checked(static_cast<std::size_t>(index));
}

void MainScanView::clearLog() {
    form_.Memo2.clear();
}

void MainScanView::log(const std::string& line) {
    form_.Memo2.addLine(line);
}

void MainScanView::setStatus(const std::string& text) {
    form_.sb1.setPanelText(0, text);
}

void MainScanView::showSnapshotProgress(const std::string& path) {
    // The same path is shown in panel 0 here and passed to the navigator.
    setStatus(path);
    navigator_.showSnapshotProgress(path);
}

void MainScanView::setButtons(const ScanButtons& buttons) {
    // Abort, quick scan and fix each switch their own button; buttons.fix also drives the
    // quarantine and full scan buttons below.
    form_.Button3.setEnabled(buttons.abort);
    form_.Button1.setEnabled(buttons.quickScan);
    form_.Button2.setEnabled(buttons.fix);
    // "Add to Quarantine" has no state of its own.
    form_.xpButton5.setEnabled(buttons.fix);
    // The full scan is offered while there are alerts to look for copies of.
    form_.xpButton15.setVisible(buttons.fix);
    form_.Button6.setVisible(buttons.back);
    // The list a scan works with is taken at its start; edits wait for its end.
    form_.xpButton16.setEnabled(buttons.quickScan);
}

void MainScanView::processMessages() {
    app_.ui.processMessages();
}

void MainScanView::tell(const std::string& text, const std::string& caption) {
    // The main window stays disabled for as long as the modal box is open, so no scan button can
    // be pressed meanwhile; the box's result is not used.
    navigator_.setMainWindowEnabled(false);
    app_.ui.messageBox(text, caption, MsgButtons::Ok, MsgIcon::Information);
    navigator_.setMainWindowEnabled(true);
}

void MainScanView::tellError(const std::string& text, const std::string& caption) {
    navigator_.setMainWindowEnabled(false);
    app_.ui.messageBox(text, caption, MsgButtons::Ok, MsgIcon::Error);
    navigator_.setMainWindowEnabled(true);
}

bool MainScanView::ask(const std::string& text, const std::string& caption) {
    navigator_.setMainWindowEnabled(false);
    const MsgResult answer =
        app_.ui.messageBox(text, caption, MsgButtons::YesNo, MsgIcon::Question);
    navigator_.setMainWindowEnabled(true);
    // Only Yes returns true; No or any other result counts as a refusal.
    return answer == MsgResult::Yes;
}

} // namespace vq
