/*
 * Runs the main window's update check with no window and prints its outcome. A ConsoleUi rule
 * answers the check's boxes. It says Yes to a database update and No to a new program, noting the
 * version offered. Any error box marks the update as failed. The database version line is read
 * before and after the check, and the two are compared to choose between "updated" and "up to
 * date".
 */
#include "app/console_update.h"

#include "app/console_scan.h"
#include "app/console_ui.h"
#include "app/update_check.h"
#include "app/update_host.h"
#include "base/ansi_text.h"
#include "engine/message_ids.h"
#include "engine/threat_database.h"
#include "platform/machine.h"
#include "shared/app_context.h"

#include <ostream>

namespace vq {

namespace {

// Nothing to show: the outcome is printed at the end.
class ConsoleUpdateView final : public UpdateView {
  public:
    void setMainWindowEnabled(bool) override {}
    void setUpdateButtonsEnabled(bool) override {}
    void setLabel2(const std::string&) override {}
    void setStatusPanel(int, const std::string&) override {}
    void startUpgrade(const std::string&) override {}
};

} // namespace

int RunConsoleUpdate(Machine& machine, const std::string& programFolder, std::ostream& out,
                     std::ostream& err) {
    // The rule needs the message table, which the context owns; it is
    // filled before any box can come up.
    const MessageTable* messages = nullptr;
    // These locals are written by the box rule below and read after the check.
    bool programOffered = false;
    bool failed = false;
    std::string offeredProgram;
    ConsoleUi ui(err, [&](const MessageBoxOptions& box) {
        // An error box marks failure whatever its buttons, even when it is only an OK box.
        if (box.icon == MsgIcon::Error) failed = true;
        if (box.buttons == MsgButtons::Ok) return MsgResult::Ok;
        // The database is what was asked for; a new program needs the window.
        if (box.text.starts_with((*messages)[Msg::DatabaseOutOfDate])) return MsgResult::Yes;
        if (box.text.starts_with((*messages)[Msg::ProgramOutOfDate])) {
            programOffered = true;
            const std::string& head = (*messages)[Msg::NewVersionIs];
            // The version is the text after the last occurrence of the NewVersionIs message. If
            // that message is absent, offeredProgram stays empty.
            const std::size_t at = box.text.rfind(head);
            if (at != std::string::npos) offeredProgram = box.text.substr(at + head.size());
        }
        return MsgResult::No;
    });
    AppContext app(machine, ui, programFolder);
    InitMessageTable(app.messages);
    // Set only after the table is filled and before the check runs, which is the only point where
    // boxes come up.
    messages = &app.messages;
    app.UpdateServer = ReadUpdateServer(machine.systemInfo());

    const std::string databasePath = app.programFile("files.dat");
    const DatabaseResult loaded = LoadThreatDatabase(app.database, machine.files(), databasePath);
    // Without a loaded database there is no version to compare, so the check is not run.
    if (!loaded) {
        err << "vlqscan: " << loaded.error << '\n';
        return ConsoleScanError;
    }
    // Trailing blanks are trimmed so they cannot make the before and after lines differ.
    const std::string before = trimRight(DatabaseVersionLine(app.database));

    ConsoleUpdateView view;
    UpdateCheck check(app, view, app.UpdateServer);
    check.RunUpdateCheck();
    // Runs the events the check posted, so their boxes are answered before the outcome is read.
    ui.processMessages();

    // Printed before the outcome checks, so it appears even when the exit code is 2.
    if (programOffered) out << "new program: " << offeredProgram << '\n';
    // The refusal's box named the file and the reason on stderr.
    if (check.UpdateCheckOutcome == Refused) {
        err << "vlqscan: the update was refused: the update list is not signed by the publisher\n";
        return ConsoleScanError;
    }
    if (check.UpdateCheckOutcome == NoValidAnswer) {
        err << "vlqscan: no valid answer from the update server " << app.UpdateServer << '\n';
        return ConsoleScanError;
    }
    const std::string after = trimRight(DatabaseVersionLine(app.database));
    // An error box outweighs the comparison, and the version line is printed as it now stands.
    if (failed) {
        out << "database not updated: " << after << '\n';
        return ConsoleScanError;
    }
    // Equal version lines mean nothing was applied.
    out << (after == before ? "database up to date: " : "database updated: ") << after << '\n';
    return ConsoleScanClean;
}

} // namespace vq
