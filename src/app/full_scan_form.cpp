/*
 * Implements the full-scan drive dialog. It lists the fixed drives and keeps the ticked ones in
 * drives_ as a ";"-joined string. "Scan" enables a one-second timer and closes the dialog; the
 * tick splits drives_ and runs the copy scan under a ProtectedObjects guard. "Abort" closes with
 * aborted_ set, and FormClose asks for confirmation. No starts the scan as "Scan" would, while Yes
 * keeps the quick scan's results and may offer to clean them. The main window is disabled while
 * the dialog shows.
 */
#include "app/full_scan_form.h"

#include "base/ansi_text.h"
#include "engine/drive_copy_scan.h"
#include "engine/message_ids.h"
#include "engine/protected_objects.h"
#include "engine/scan_view.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "shared/navigator.h"
#include "ui/ui.h"

namespace vq {

namespace {

// A system lists at most one root per letter.
constexpr std::size_t MaxDriveRoots = 26;

} // namespace

std::vector<std::string> FixedDriveRoots(Files& files) {
    std::vector<std::string> roots;
    const Result<std::vector<std::string>> drives = files.logicalDrives();
    // A failed drive query gives an empty list, so nothing is offered for scanning.
    if (!drives) return roots;
    for (const std::string& root : *drives) {
        // Checked before adding, so at most 26 roots are kept and any further fixed drive is
        // dropped.
        if (roots.size() == MaxDriveRoots) break;
        if (files.driveType(root) == DriveType::Fixed) roots.push_back(root);
    }
    return roots;
}

std::string JoinDriveRoots(const std::vector<std::string>& roots) {
    std::string text;
    for (const std::string& root : roots)
        text.append(root).append(";");
    return text;
}

TForm3::TForm3(AppContext& app, Navigator& navigator, ScanView& scanView)
    : Form("Form3", "Full scan process!", 420, 300), Memo1(add<Memo>("Memo1", "", {8, 8, 404, 66})),
      GroupBox1(
          add<GroupBox>("GroupBox1", "Please select drives for full scan:", {8, 80, 404, 148})),
      cList1(add<CheckListBox>("cList1", "", {10, 20, 290, 118}, GroupBox1)),
      Button3(add<Button>("Button3", "Refresh", {310, 20, 84, 24}, GroupBox1)),
      Label1(add<Label>("Label1", "Scan drives ", {8, 236, 404, 16})),
      Button1(add<Button>("Button1", "Scan", {236, 264, 84, 26})),
      Button2(add<Button>("Button2", "Abort", {328, 264, 84, 26})), Timer1(add<Timer>("Timer1")),
      app_(app), navigator_(navigator), scanView_(scanView) {
    setBorderStyle(BorderStyle::Dialog);
    setPosition(FormPosition::MainFormCenter);
    setMinimizeBox(false);
    setMaximizeBox(false);
    Memo1.setReadOnly(true);
    // The scan is started by the timer's tick rather than by the click.
    Timer1.setInterval(1000);
    Timer1.setEnabled(false);

    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    Button3.OnClick = [this] { Button3Click(); };
    cList1.OnClickCheck = [this] { cList1ClickCheck(); };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm3::FormShow() {
    navigator_.setMainWindowEnabled(false);
    // Cleared so an Abort from an earlier showing does not carry over.
    aborted_ = false;
    Memo1.setLines({app_.messages[Msg::FullScanAdvice]});
    // Showing the dialog always refreshes it, so every fixed drive is ticked again and an earlier
    // selection is lost.
    Button3Click();
}

void TForm3::showSelection() {
    Label1.setCaption(app_.messages[Msg::ScanDrives] + drives_);
}

void TForm3::Button3Click() {
    const std::vector<std::string> roots = FixedDriveRoots(app_.machine.files());
    drives_ = JoinDriveRoots(roots);
    cList1.clear();
    for (const std::string& root : roots)
        cList1.addLine(root, true);
    showSelection();
}

void TForm3::cList1ClickCheck() {
    std::vector<std::string> ticked;
    for (std::size_t i = 0; i < cList1.lineCount(); ++i) {
        // Rebuilt from every ticked line on each click, so line order, not click order, sets the
        // scan order.
        if (cList1.checked(i)) ticked.push_back(cList1.line(i).text);
    }
    drives_ = JoinDriveRoots(ticked);
    showSelection();
}

void TForm3::Button1Click() {
    aborted_ = false;
    // Only arms the timer. The scan runs on its tick, one second after the dialog has closed.
    Timer1.setEnabled(true);
    close();
}

void TForm3::Button2Click() {
    aborted_ = true;
    Timer1.setEnabled(false);
    close();
}

void TForm3::FormClose() {
    if (aborted_) {
        // The question is built from three table messages, separated by "\r" breaks.
        const std::string question = app_.messages[Msg::AbortFullScanQuestion] + "\r\r" +
                                     app_.messages[Msg::Note] + "\r" +
                                     app_.messages[Msg::AbortFullScanWarning];
        if (app_.ui.messageBox(question, app_.messages[Msg::ScanAlertCaption], MsgButtons::YesNo,
                               MsgIcon::Information) != MsgResult::Yes) {
            // Not given up after all: the scan starts as after "Scan".
            aborted_ = false;
            // Answering No re-arms the timer, so the scan starts one second later as after "Scan".
            Timer1.setEnabled(true);
        } else {
            // The results stay as the quick scan left them (its header line
            // went at its end), with the cleaning offered once more.
            const bool cleanNow =
                app_.scan.FoundAnything &&
                app_.ui.messageBox(app_.messages[Msg::CleanActiveQuestion],
                                   app_.messages[Msg::Question], MsgButtons::YesNo,
                                   MsgIcon::Question) == MsgResult::Yes;
            // Re-enabled first, so cleaning runs with the main window usable.
            navigator_.setMainWindowEnabled(true);
            if (cleanNow) {
                // Cleaning takes over, and the buttons and status below are not set.
                navigator_.fixSelectedAlerts();
                return;
            }
            // Abort is turned off, and quick scan, fix and back are turned on.
            scanView_.setButtons({.abort = false, .quickScan = true, .fix = true, .back = true});
            scanView_.setStatus(
                app_.messages[app_.scan.ScanAborted ? Msg::ScanAborted : Msg::ScanFinished]);
            return;
        }
    }
    navigator_.setMainWindowEnabled(true);
}

void TForm3::Timer1Timer() {
    Timer1.setEnabled(false);
    // A tick after an abort that was confirmed starts nothing.
    if (aborted_) return;
    std::vector<std::string> roots;
    // One root per ";": "C:\;D:\;" gives a count of 2, with items 0 and 1.
    const std::size_t count = delimiterCount(drives_, ';');
    for (std::size_t i = 0; i < count; ++i)
        roots.push_back(delimitedItem(drives_, i, ';'));
    // Cleared so an earlier aborted scan does not stop this one at once.
    app_.scan.ScanAborted = false;
    // Built from the program folder for this run and passed to the copy scan.
    ProtectedObjects guard(app_.machine, app_.programFolder());
    ScanDrivesForCopies(app_.machine.files(), app_.scan, scanView_, roots, &guard);
}

} // namespace vq
