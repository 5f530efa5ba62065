/*
 * Downloads the new program in the background and starts it only after its signature and machine
 * type check out, then ends the running program. The form disables the main window while shown,
 * and its close query asks before abandoning a download. Progress, completion and errors arrive
 * through Get1's callbacks. finished_ lets the window close without asking, and cancelled_ tells
 * the error callback to delete the partly written file.
 */
#include "app/upgrade_form.h"

#include "engine/pe_header.h"
#include "platform/system_info.h"

#include "engine/message_ids.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "shared/navigator.h"
#include "ui/ui.h"

#include <string>

namespace vq {

int UpgradeProgressPosition(std::uint64_t total, std::uint64_t received) {
    // Example: a total of 1000 gives a step of 10; 25 bytes give 2, and exactly 10 bytes give 1
    // through the special case. With 50 bytes in total, 25 received gives 50.
    const std::uint64_t step = total / 100;
    // Below 100 bytes there is no whole percentage: the share received.
    if (step == 0) return total == 0 ? 0 : static_cast<int>(received * 100 / total);
    if (received == step) return 1;
    // The smallest k with (k + 1) * step >= received.
    const std::uint64_t k = received == 0 ? 0 : (received + step - 1) / step - 1;
    return k > 100 ? 100 : static_cast<int>(k);
}

TForm4::TForm4(AppContext& app, Navigator& navigator)
    : Form("Form4", "Upgrading...", 360, 120),
      Label1(add<Label>("Label1", "New Version: 0.0.0", {12, 10, 336, 16})),
      Label2(add<Label>("Label2", "Transfer", {12, 32, 336, 16})),
      ProgressBar1(add<ProgressBar>("ProgressBar1", "", {12, 54, 336, 18})),
      Button1(add<Button>("Button1", "Cancel", {268, 84, 80, 26})),
      Get1(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui),
      GetSig(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui), app_(app),
      navigator_(navigator), trust_(app, GetSig, app.UpdateServer) {
    setBorderStyle(BorderStyle::Dialog);
    setPosition(FormPosition::MainFormCenter);
    setMinimizeBox(false);
    setMaximizeBox(false);
    ProgressBar1.setRange(0, 100);

    Get1.BinaryData = false;
    // Not waited for: StartFileDownload returns at once and the callbacks report later. GetSig is
    // waited for, so the signature check inside the done callback finishes before the callback
    // goes on.
    Get1.WaitThread = false;
    Get1.DeadlineMs = ProgramDeadlineMs;
    Get1.OnProgress = [this](std::uint64_t total, std::uint64_t received) {
        Get1Progress(total, received);
    };
    Get1.OnDoneFile = [this](const std::string&, std::uint64_t size) { Get1DoneFile(size); };
    Get1.OnError = [this] { Get1Error(); };
    GetSig.BinaryData = false;
    GetSig.WaitThread = true;
    GetSig.DeadlineMs = SignatureDeadlineMs;

    // Cancel only closes the window, so FormCloseQuery decides whether the download is abandoned.
    Button1.OnClick = [this] { close(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    OnCloseQuery = [this] { return FormCloseQuery(); };
}

void TForm4::startUpgrade(const std::string& topLabel) {
    Label1.setCaption(topLabel);
    // Reset so the form can run another upgrade after an earlier one was given up.
    cancelled_ = false;
    finished_ = false;
    Get1.URL = "http://" + app_.UpdateServer + "/updr2/vlqxt.htm";
    Get1.FileName = app_.programFile(UpgraderFileName);
    Get1.StartFileDownload();
    show();
}

void TForm4::FormShow() {
    navigator_.setMainWindowEnabled(false);
}

void TForm4::FormClose() {
    navigator_.setMainWindowEnabled(true);
}

bool TForm4::FormCloseQuery() {
    // A finished or given-up upgrade closes without asking.
    if (finished_) return true;
    if (app_.ui.messageBox(app_.messages[Msg::AbortProcessQuestion], app_.messages[Msg::Question],
                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return false;
    // If the user answers yes and no download is running, the file is deleted at once.
    if (Get1.Running()) {
        // The worker still holds the file: its end removes it.
        cancelled_ = true;
        Get1.CancelDownload();
    } else {
        (void)app_.machine.files().deleteFile(app_.programFile(UpgraderFileName));
    }
    return true;
}

void TForm4::Get1Progress(std::uint64_t total, std::uint64_t received) {
    ProgressBar1.setPosition(UpgradeProgressPosition(total, received));
    Label2.setCaption(app_.messages[Msg::Downloading] + std::to_string(received) + "/" +
                      std::to_string(total) + app_.messages[Msg::Bytes]);
}

void TForm4::Get1DoneFile(std::uint64_t size) {
    // An empty reply is no program.
    if (size == 0) return;
    if (!buildTrusted()) return;
    // Runs from the program folder; on success the running program ends with exit code 1.
    const Status started = app_.machine.shell().execute("open", app_.programFile(UpgraderFileName),
                                                        "", app_.programFolder(), true);
    if (!started) {
        // Uses the system's error text when there is one, otherwise the numeric code.
        const std::string reason = app_.machine.systemInfo().errorText(started.error());
        giveUp("The new version could not be started: " +
               (reason.empty() ? "error " + std::to_string(started.error()) : reason) +
               " Velqora Pro stays as it is.");
        return;
    }
    Label2.setCaption(app_.messages[Msg::FinishedEllipsis]);
    app_.ui.messageBox(app_.messages[Msg::ProgramUpgraded], app_.messages[Msg::Finished],
                       MsgButtons::Ok, MsgIcon::Information);
    // Set before terminating so the close query lets the window go without asking.
    finished_ = true;
    app_.ExitCode = 1;
    app_.ui.terminate();
}

bool TForm4::buildTrusted() {
    const std::string path = app_.programFile(UpgraderFileName);
    // Checked as a Program, which has no accepted-time floor; a refused file has already been
    // deleted by check.
    const SignatureCheck signature = trust_.check(path, "updr2/vlqxt.htm", SignedKind::Program);
    if (signature.verdict != SignatureVerdict::Valid) {
        giveUp(RefusedUpdateText("updr2/vlqxt.htm", signature.verdict));
        return false;
    }
    std::string head;
    // Only the first PeHeaderWindow bytes are read, and an unreadable file leaves head empty.
    if (auto reader = app_.machine.files().openRead(path); reader.ok()) {
        head.resize(PeHeaderWindow);
        const Result<std::size_t> got = reader.value()->read(head.data(), head.size());
        head.resize(got.ok() ? got.value() : 0);
    }
    if (ReadPeMachine(head) != ThisProgramMachine) {
        giveUp("The update was refused: the new version is not a program for this computer. "
               "Nothing was changed.");
        return false;
    }
    return true;
}

// The running program stays: the downloaded file goes, the window closes.
void TForm4::giveUp(const std::string& text) {
    (void)app_.machine.files().deleteFile(app_.programFile(UpgraderFileName));
    Label2.setCaption(app_.messages[Msg::Error]);
    app_.ui.messageBox(text, app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
    // Set before close so the close query does not ask again.
    finished_ = true;
    close();
}

void TForm4::Get1Error() {
    // A failed download leaves the window showing its last progress; only a
    // download the user gave up takes its file away.
    if (cancelled_) (void)app_.machine.files().deleteFile(app_.programFile(UpgraderFileName));
}

} // namespace vq
