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
      Get2(app.machine.internet(), app.machine.files(), app.machine.clock(), app.ui), app_(app),
      view_(view), server_(std::move(server)) {
    Get1.BinaryData = true;
    Get1.WaitThread = true;
    Get1.DeadlineMs = DatabaseDeadlineMs;
    Get1.OnProgress = [this](std::uint64_t total, std::uint64_t received) {
        Get1Progress(total, received);
    };
    Get1.OnDoneFile = [this](const std::string&, std::uint64_t size) { Get1DoneFile(size); };
    Get1.OnError = [this] { Get1Error(); };
    Get2.BinaryData = false;
    Get2.WaitThread = true;
    Get2.DeadlineMs = ListDeadlineMs;
}

void UpdateCheck::Cancel() {
    cancelled_ = true;
    Get1.CancelDownload();
    Get2.CancelDownload();
}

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
    UpdateCheckOutcome = NoValidAnswer;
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
    if (list.programVersion != ProgramVersionText) {
        UpdateCheckOutcome = Offered;
        view_.setMainWindowEnabled(false);
        const bool yes =
            ask(app_.messages[Msg::ProgramOutOfDate] + "\r" + app_.messages[Msg::YourVersionIs] +
                ProgramVersionText + "\r" + app_.messages[Msg::NewVersionIs] + list.programVersion);
        if (yes) {
            (void)files.deleteFile(listPath);
            view_.startUpgrade(app_.messages[Msg::NewVersionIs] + list.programVersion);
            return;
        }
        declined = true;
    }
    view_.setMainWindowEnabled(true);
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

void UpdateCheck::offerDatabaseUpdate(const UpdateList& list) {
    UpdateCheckOutcome = Offered;
    view_.setMainWindowEnabled(false);
    PartialMode = false;
    PartialCurrent = 0;
    PartialTarget = 0;
    partialStop_ = false;
    if (!ask(app_.messages[Msg::DatabaseOutOfDate] + "\r" +
             app_.messages[Msg::DownloadDatabaseUpdating] + list.databaseLine)) {
        view_.setMainWindowEnabled(true);
        return;
    }
    view_.setMainWindowEnabled(true);
    const DatabaseUpdatePlan plan = PlanDatabaseUpdate(DatabaseVersionLine(app_.database), list);
    if (!plan.partial) {
        fetchWhole();
        view_.setMainWindowEnabled(true);
        return;
    }
    PartialTarget = plan.last;
    for (std::int64_t n = plan.first; n <= plan.last; ++n) {
        app_.ui.processMessages();
        if (cancelled_) return;
        // A part that failed makes the rest pointless: the whole file follows.
        if (partialStop_) break;
        PartialCurrent = n;
        PartialMode = true;
        view_.setUpdateButtonsEnabled(false);
        view_.setLabel2(app_.messages[Msg::UpdatingDatabase]);
        Get1.URL = url("/updr2/upd/" + std::to_string(n) + ".htm");
        Get1.FileName = app_.programFile(PartFile);
        Get1.StartFileDownload();
    }
    if (cancelled_) return;
    if (partialStop_) {
        PartialMode = false;
        fetchWhole();
    }
    view_.setMainWindowEnabled(true);
}

void UpdateCheck::fetchWhole() {
    view_.setUpdateButtonsEnabled(false);
    view_.setLabel2(app_.messages[Msg::UpdatingDatabase]);
    Get1.URL = url("/updr2/files2.htm");
    Get1.FileName = app_.programFile(WholeFile);
    Get1.StartFileDownload();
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

void UpdateCheck::failDatabaseUpdate() {
    if (cancelled_) return;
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
