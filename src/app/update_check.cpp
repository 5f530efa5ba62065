/*
 * Runs one update check against the configured server. The list is downloaded, its signature
 * checked and its signing time recorded, then it is parsed to offer a program upgrade or a
 * database update. A database update either merges numbered increments into the in-memory database
 * and saves it after the last one, or installs one whole file; a failed increment falls back to
 * the whole file. Each download is waited for before its result is read. A snapshot taken before
 * any merge lets a refused or failed run put the in-memory database back, and cancelled_ stops
 * every later question, box and install.
 */
#include "app/update_check.h"

#include "base/ansi_text.h"
#include "engine/message_ids.h"
#include "engine/threat_database.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shared/app_context.h"
#include "ui/ui.h"

#include <utility>

namespace vq {

namespace {

constexpr const char* ListFile = "list.htm";
constexpr const char* PartFile = "Upd.dat";
constexpr const char* WholeFile = "filess.dat";
constexpr const char* DatabaseFile = "files.dat";

} // namespace

UpdateCheck::UpdateCheck(AppContext& app, UpdateView& view, std::string server)
    : Get1(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui),
      Get2(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui),
      GetSig(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui), app_(app),
      view_(view), server_(std::move(server)), trust_(app, GetSig, server_) {
    // Get1 is waited for, and got1_ and got1Size_ are set only by the callbacks below;
    // fetchDatabaseFile reads them after StartFileDownload returns.
    Get1.BinaryData = true;
    Get1.WaitThread = true;
    Get1.DeadlineMs = DatabaseDeadlineMs;
    Get1.OnProgress = [this](std::uint64_t total, std::uint64_t received) {
        Get1Progress(total, received);
    };
    // The ends are only noted: a file is used once its signature is checked.
    Get1.OnDoneFile = [this](const std::string&, std::uint64_t size) {
        got1_ = true;
        got1Size_ = size;
    };
    Get1.OnError = [this] { got1_ = false; };
    Get2.BinaryData = false;
    Get2.WaitThread = true;
    Get2.DeadlineMs = ListDeadlineMs;
    GetSig.BinaryData = false;
    GetSig.WaitThread = true;
    GetSig.DeadlineMs = SignatureDeadlineMs;
}

// The flag is set before the downloads are cancelled, so anything the cancellation triggers
// already sees cancelled_ and asks, shows and installs nothing.
void UpdateCheck::Cancel() {
    cancelled_ = true;
    Get1.CancelDownload();
    Get2.CancelDownload();
    GetSig.CancelDownload();
}

// Once cancelled, no box is shown and the answer counts as No, so every caller takes its declining
// branch.
bool UpdateCheck::ask(const std::string& text) {
    if (cancelled_) return false;
    return app_.ui.messageBox(text, app_.messages[Msg::Information], MsgButtons::YesNo,
                              MsgIcon::Question) == MsgResult::Yes;
}

void UpdateCheck::RunUpdateCheck() {
    Files& files = app_.machine.files();
    const std::string listPath = app_.programFile(ListFile);
    Get2.URL = url("/updr2/list.htm");
    Get2.FileName = listPath;
    Get2.StartFileDownload();
    if (cancelled_) {
        (void)files.deleteFile(listPath);
        UpdateCheckOutcome = NotChecked;
        return;
    }
    if (!Get2.Succeeded()) {
        UpdateCheckOutcome = NoValidAnswer;
        return;
    }
    // Set here so that each early return below leaves NoValidAnswer, whether the time record fails
    // or the list is empty or malformed. Only a valid parsed list reaches UpToDate or Offered.
    UpdateCheckOutcome = NoValidAnswer;
    const SignatureCheck signature = trust_.check(listPath, "updr2/list.htm", SignedKind::List);
    if (cancelled_) return;
    if (signature.verdict != SignatureVerdict::Valid) {
        UpdateCheckOutcome = Refused;
        app_.ui.messageBox(RefusedUpdateText("updr2/list.htm", signature.verdict),
                           app_.messages[Msg::Error], MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Accepted before it is read: an older list never counts again. A
    // record that cannot be kept leaves the check as it was before.
    if (const Status kept = trust_.accept(SignedKind::List, signature.time); !kept) {
        (void)files.deleteFile(listPath);
        return;
    }
    // The list is a few short lines; more than this is no list.
    std::string text;
    auto reader = files.openRead(listPath);
    if (reader.ok()) {
        text.resize(4096);
        const Result<std::size_t> got = reader.value()->read(text.data(), text.size());
        text.resize(got.ok() ? got.value() : 0);
        reader.value().reset();
    }
    if (text.empty()) return;
    const UpdateList list = ParseUpdateList(text);
    if (!list.valid()) {
        (void)files.deleteFile(listPath);
        return;
    }
    app_.LogUploadWanted = list.logUploadWanted();
    UpdateCheckOutcome = UpToDate;

    bool declined = false;
    // Any difference from the built-in text counts as a new program, older or newer, because
    // versions are not ordered. For example, the same text with one extra blank still offers an
    // upgrade.
    if (list.programVersion != ProgramVersionText) {
        UpdateCheckOutcome = Offered;
        // The main window is enabled again below on every path except an accepted upgrade, which
        // deletes the list and returns after handing over to startUpgrade.
        view_.setMainWindowEnabled(false);
        const bool yes =
            ask(app_.messages[Msg::ProgramOutOfDate] + "\r" + app_.messages[Msg::YourVersionIs] +
                ProgramVersionText + "\r" + app_.messages[Msg::NewVersionIs] + list.programVersion);
        if (yes) {
            (void)files.deleteFile(listPath);
            view_.startUpgrade(app_.messages[Msg::NewVersionIs] + list.programVersion);
            return;
        }
        // A declined upgrade blocks the database update for this run: a differing database line
        // only brings the box asking to upgrade the program first.
        declined = true;
    }
    view_.setMainWindowEnabled(true);
    // The whole first database line is compared as text, so any difference leads to the offer, not
    // only a newer database.
    if (list.databaseLine != DatabaseVersionLine(app_.database)) {
        if (declined) {
            app_.ui.messageBox(app_.messages[Msg::UpgradeProgramFirst],
                               app_.messages[Msg::Information], MsgButtons::Ok, MsgIcon::Error);
        } else {
            offerDatabaseUpdate(list);
        }
    }
    (void)files.deleteFile(listPath);
}

// All per-run state is reset before asking, so a second run inherits no part counter, stop flag or
// signing time. The snapshot taken here, before any merge, is what refuse and failDatabaseUpdate
// restore.
void UpdateCheck::offerDatabaseUpdate(const UpdateList& list) {
    UpdateCheckOutcome = Offered;
    view_.setMainWindowEnabled(false);
    PartialMode = false;
    PartialCurrent = 0;
    PartialTarget = 0;
    partialStop_ = false;
    databaseTime_ = 0;
    databaseBefore_ = app_.database.text();
    if (!ask(app_.messages[Msg::DatabaseOutOfDate] + "\r" +
             app_.messages[Msg::DownloadDatabaseUpdating] + list.databaseLine)) {
        view_.setMainWindowEnabled(true);
        return;
    }
    view_.setMainWindowEnabled(true);
    // Example: an installed line with ", Upd 40", a list line with ", Upd 43" and base 30 give
    // parts 41 to 43 and PartialTarget 43. A base of 41, or no base at all, gives the whole file.
    const DatabaseUpdatePlan plan = PlanDatabaseUpdate(DatabaseVersionLine(app_.database), list);
    if (!plan.partial) {
        fetchWhole();
        view_.setMainWindowEnabled(true);
        return;
    }
    // When first is above last (installed 45, list 43, base 30 gives parts 46 to 43), the loop
    // never runs and nothing is downloaded.
    PartialTarget = plan.last;
    for (std::int64_t n = plan.first; n <= plan.last; ++n) {
        app_.ui.processMessages();
        if (cancelled_) return;
        // A part that failed makes the rest pointless: the whole file follows.
        if (partialStop_) break;
        // PartialMode sends Get1DoneFile and Get1Error into their partial branches. PartialCurrent
        // tells Get1DoneFile whether this is the last part, which is the one that saves the
        // database.
        PartialCurrent = n;
        PartialMode = true;
        view_.setUpdateButtonsEnabled(false);
        view_.setLabel2(app_.messages[Msg::UpdatingDatabase]);
        const Fetch fetched = fetchDatabaseFile(app_.programFile(PartFile),
                                                "updr2/upd/" + std::to_string(n) + ".htm");
        if (cancelled_) return;
        // refuse has already restored the database and shown its box, so the run ends without the
        // whole-file fallback.
        if (fetched == Fetch::Refused) {
            view_.setMainWindowEnabled(true);
            return;
        }
        if (fetched == Fetch::Failed)
            Get1Error();
        else
            Get1DoneFile(got1Size_);
    }
    if (cancelled_) return;
    // PartialMode is cleared first so the outcome goes through the whole-file branches. A
    // successful install replaces whatever parts were merged into memory.
    if (partialStop_) {
        PartialMode = false;
        fetchWhole();
    }
    view_.setMainWindowEnabled(true);
}

void UpdateCheck::fetchWhole() {
    view_.setUpdateButtonsEnabled(false);
    view_.setLabel2(app_.messages[Msg::UpdatingDatabase]);
    switch (fetchDatabaseFile(app_.programFile(WholeFile), "updr2/files2.htm")) {
    case Fetch::Done:
        Get1DoneFile(got1Size_);
        break;
    case Fetch::Failed:
        Get1Error();
        break;
    case Fetch::Refused:
        break;
    }
}

UpdateCheck::Fetch UpdateCheck::fetchDatabaseFile(const std::string& path,
                                                  const std::string& servedName) {
    // Cleared first so that a done callback from an earlier part cannot make this transfer count
    // as received.
    got1_ = false;
    got1Size_ = 0;
    Get1.URL = url("/" + servedName);
    Get1.FileName = path;
    Get1.StartFileDownload();
    if (cancelled_ || !got1_) return Fetch::Failed;
    const SignatureCheck signature = trust_.check(path, servedName, SignedKind::Database);
    if (cancelled_) return Fetch::Failed;
    if (signature.verdict != SignatureVerdict::Valid) {
        refuse(servedName, signature.verdict);
        return Fetch::Refused;
    }
    // Keeps the newest signing time among the run's files, which finishDatabaseUpdate records.
    // Example: parts signed at 100, 120 and 110 leave 120.
    if (signature.time > databaseTime_) databaseTime_ = signature.time;
    return Fetch::Done;
}

void UpdateCheck::restoreDatabase() {
    if (databaseBefore_.empty() || app_.database.text() == databaseBefore_) return;
    app_.database.assign(databaseBefore_);
}

void UpdateCheck::refuse(const std::string& servedName, SignatureVerdict verdict) {
    restoreDatabase();
    view_.setLabel2(app_.messages[Msg::CannotUpdateDatabase]);
    app_.ui.messageBox(RefusedUpdateText(servedName, verdict), app_.messages[Msg::Error],
                       MsgButtons::Ok, MsgIcon::Error);
    showDatabaseDate();
    view_.setUpdateButtonsEnabled(true);
}

void UpdateCheck::Get1Progress(std::uint64_t total, std::uint64_t received) {
    view_.setStatusPanel(0, app_.messages[Msg::Downloading] + std::to_string(received) + "/" +
                                std::to_string(total) + app_.messages[Msg::Bytes]);
}

void UpdateCheck::showDatabaseDate() {
    const std::string line = app_.messages[Msg::LastUpdate] + DatabaseVersionLine(app_.database);
    view_.setStatusPanel(2, line);
    view_.setLabel2(line);
}

// A cancelled run shows nothing. Otherwise one box covers every failure: connection, short file,
// load, save or time record.
void UpdateCheck::failDatabaseUpdate() {
    if (cancelled_) return;
    restoreDatabase();
    view_.setLabel2(app_.messages[Msg::CannotUpdateDatabase]);
    app_.ui.messageBox(app_.messages[Msg::CannotUpdateCheckConnection], app_.messages[Msg::Error],
                       MsgButtons::Ok, MsgIcon::Error);
    showDatabaseDate();
    view_.setUpdateButtonsEnabled(true);
}

void UpdateCheck::Get1Error() {
    if (PartialMode) {
        partialStop_ = true;
        return;
    }
    failDatabaseUpdate();
}

bool UpdateCheck::installWholeDatabase() {
    Files& files = app_.machine.files();
    const std::string whole = app_.programFile(WholeFile);
    // The new file must load before it replaces the old one; until then the
    // old database stays in memory and on disk.
    ThreatDatabase fresh;
    // The checks run in order and stop at the first failure. The file must load, a true result
    // from CheckDatabaseLayout rejects it, and only then is it moved over the installed file. Any
    // failure deletes the downloaded file, and memory is assigned only after the move.
    if (!LoadThreatDatabase(fresh, files, whole) || CheckDatabaseLayout(fresh.text()) ||
        !files.moveFile(whole, app_.programFile(DatabaseFile), true).ok()) {
        (void)files.deleteFile(whole);
        return false;
    }
    app_.database.assign(fresh.text());
    return true;
}

void UpdateCheck::Get1DoneFile(std::uint64_t size) {
    // A file that arrived as the window closed is not installed half-way.
    if (cancelled_) return;
    // Example: a 60-byte file counts as not received. In partial mode this only stops the loop, so
    // the whole file is tried next.
    if (size < SmallestDatabaseFile) {
        if (PartialMode) {
            partialStop_ = true;
            return;
        }
        (void)app_.machine.files().deleteFile(app_.programFile(WholeFile));
        failDatabaseUpdate();
        return;
    }
    if (PartialMode) {
        view_.setStatusPanel(0, app_.messages[Msg::FinishedCount] + std::to_string(PartialCurrent) +
                                    "/" + std::to_string(PartialTarget));
        Files& files = app_.machine.files();
        if (!MergeDatabaseUpdate(app_.database, files, app_.programFile(PartFile),
                                 [this] { app_.ui.processMessages(); })) {
            partialStop_ = true;
            return;
        }
        // Parts before the last return here. Only the last part saves to disk and finishes, so one
        // completion box covers the whole series.
        if (PartialCurrent < PartialTarget) return;
        if (!SaveThreatDatabase(app_.database, files, app_.programFile(DatabaseFile))) {
            failDatabaseUpdate();
            return;
        }
    } else if (!installWholeDatabase()) {
        failDatabaseUpdate();
        return;
    }
    finishDatabaseUpdate(size);
}

void UpdateCheck::finishDatabaseUpdate(std::uint64_t size) {
    if (cancelled_) return;
    // From now on no older database is taken. The new one is in place
    // already; a record that cannot be kept is told like a failed update.
    if (const Status kept = trust_.accept(SignedKind::Database, databaseTime_); !kept) {
        failDatabaseUpdate();
        return;
    }
    const std::string date = DatabaseVersionLine(app_.database);
    view_.setLabel2(app_.messages[Msg::DatabaseUpdated] + date);
    view_.setStatusPanel(2, app_.messages[Msg::LastUpdate] + date);
    view_.setMainWindowEnabled(false);
    app_.ui.messageBox(app_.messages[Msg::DatabaseUpdatedDate] + date, "Velqora Pro Info",
                       MsgButtons::Ok, MsgIcon::Information);
    view_.setMainWindowEnabled(true);
    view_.setStatusPanel(0, app_.messages[Msg::FinishedCount] + std::to_string(size) +
                                app_.messages[Msg::Bytes]);
    view_.setUpdateButtonsEnabled(true);
}

} // namespace vq
