/*
 * Builds the full report log. After the user agrees, it opens the report file and sends every line
 * the host's scans and lists produce, through shared_.reportLine, into that file. It then writes
 * the system sections and opens the finished file. The host shares reportMode, reportLine and
 * scanAborted through shared_: reportMode gates every write, and clearing it is how an abort or a
 * failure stops output. BuildFullReportLog works as a toggle, aborting a build that is running,
 * and every end passes through commonEnd.
 */
#include "settings/full_report_log.h"

#include "engine/file_presence.h"
#include "engine/message_ids.h"
#include "platform/machine.h"
#include "shared/message_table.h"

#include <utility>

namespace vq {

namespace {

// Appends the count and a closing parenthesis: a header "Services (" with 3 gives "Services (3)".
std::string counted(const std::string& header, std::size_t count) {
    return header + std::to_string(count) + ")";
}

} // namespace

// The snapshot and keyboard-driver sections are always written; the startup and services sections
// only when chosen. Each section is a blank line, a header with its row count, then the rows.
void WriteSystemSections(const SystemSectionRows& rows, const ReportSections& sections,
                         const MessageTable& messages, Files& files,
                         const std::function<void(const std::string&)>& line) {
    line("");
    line(counted(messages[Msg::DetailReport], rows.snapshot.size()));
    for (const std::string& item : rows.snapshot)
        line(item);

    if (sections.startupFiles) {
        line("");
        line(counted(messages[Msg::StartupFolder], rows.startupFolder.size()));
        for (const SystemSectionRows::StartupItem& item : rows.startupFolder) {
            line(messages[Msg::StartupName] + item.name);
            line(messages[Msg::Command] + item.command);
        }
        line("");
        line(counted(messages[Msg::WinIniStartup], rows.winIni.size()));
        for (const std::string& item : rows.winIni)
            line(messages[Msg::Path] + item);
        line("");
        line(counted(messages[Msg::SystemIniStartup], rows.systemIni.size()));
        for (const std::string& item : rows.systemIni)
            line(messages[Msg::Path] + item);
    }

    line("");
    line(counted(messages[Msg::KeyboardDrivers], rows.keyboardDrivers.size()));
    for (const SystemSectionRows::Driver& driver : rows.keyboardDrivers) {
        line(messages[Msg::Name] + driver.name);
        // A driver whose file is absent gets the NoFile text after its path.
        line(messages[Msg::Path] + driver.path +
             (FilePresent(files, driver.path) ? std::string() : messages[Msg::NoFile]));
    }

    if (sections.activeServices) {
        line("");
        line(counted(messages[Msg::Services], rows.services.size()));
        for (const SystemSectionRows::Service& service : rows.services) {
            line(messages[Msg::ServiceName] + service.name + " [" + service.status + "], ");
            line(messages[Msg::Path] + service.path);
        }
    }
}

FullReportLog::FullReportLog(Machine& machine, ReportShared shared, FullReportHost& host,
                             std::string path)
    : machine_(machine), shared_(shared), host_(host), path_(std::move(path)) {}

void FullReportLog::BuildFullReportLog() {
    // A call while a build runs is taken as the abort.
    if (running_)
        abort();
    else
        build();
}

void FullReportLog::build() {
    const MessageTable& messages = shared_.messages;
    // A "No" ends at once as Declined; running_ is never set.
    if (!host_.ask(messages[Msg::BuildReportQuestion], messages[Msg::Question])) {
        outcome_ = ReportOutcome::Declined;
        commonEnd();
        return;
    }
    running_ = true;
    error_ = 0;
    host_.showBuilding(true);

    ReportFile file(machine_.files());
    if (!file.create(path_)) {
        fail(file);
        return;
    }
    shared_.reportMode = true;
    // From here each line the host sends goes into the file, but only while reportMode holds.
    shared_.reportLine = [this, &file](const std::string& line) {
        if (!shared_.reportMode) return;
        // A running scan stops at its next check; the build then fails.
        if (!file.writeLine(line)) shared_.scanAborted = true;
    };

    writeHeader(file);
    emit(file, "");
    // Each stage runs only while reportMode holds and the file has not failed, so an abort or a
    // write error skips the stages that remain.
    if (stillGoing(file) && shared_.sections.infectedFiles) host_.runQuickScan();
    emit(file, "");
    if (stillGoing(file) && shared_.sections.activeProcesses) host_.refreshTaskList();
    if (stillGoing(file) && shared_.sections.startupFiles) host_.refreshStartupFiles();
    if (stillGoing(file)) {
        const SystemSectionRows rows = host_.refreshSystemLists();
        // The file is checked again because the refresh itself can be aborted or hit a write
        // error.
        if (stillGoing(file))
            WriteSystemSections(rows, shared_.sections, messages, machine_.files(),
                                shared_.reportLine);
    }
    // A write failure at any point wins over an abort and goes through fail.
    if (file.failed()) {
        fail(file);
        return;
    }
    // An abort cleared ReportMode: the file still ends and is shown.
    const bool aborted = !shared_.reportMode;
    // Detached before the closing line, so no line from the host follows it.
    shared_.reportLine = nullptr;
    (void)file.writeLine(messages[Msg::FinishedEllipsis]);
    if (!file.close()) {
        fail(file);
        return;
    }
    // Aborted and built files are both opened for the user.
    outcome_ = aborted ? ReportOutcome::Aborted : ReportOutcome::Built;
    host_.openReport(path_);
    commonEnd();
    running_ = false;
}

void FullReportLog::abort() {
    // Sets the scan flag and, through commonEnd, clears reportMode, which the running build reads
    // as its abort. running_ stays set until that build returns.
    shared_.scanAborted = true;
    host_.inform(shared_.messages[Msg::LogAborted], shared_.messages[Msg::Information]);
    commonEnd();
}

void FullReportLog::writeHeader(ReportFile& file) {
    const MessageTable& messages = shared_.messages;
    emit(file, host_.programVersion() + messages[Msg::FullInformationLog]);
    SystemInfo& system = machine_.systemInfo();
    const DateTime now = machine_.clock().now();
    emit(file, messages[Msg::GeneratedAt] + system.formatDate(now).valueOr("") + messages[Msg::On] +
                   system.formatTime(now).valueOr(""));
    emit(file, host_.windowsVersion());
    for (const char* maker : ReportMakerLines)
        emit(file, maker);
}

void FullReportLog::emit(ReportFile& file, const std::string& line) {
    // Header lines are dropped while reportMode is off. The write result is ignored here because
    // the stages check file.failed().
    if (shared_.reportMode) (void)file.writeLine(line);
}

bool FullReportLog::stillGoing(const ReportFile& file) const {
    return shared_.reportMode && !file.failed();
}

void FullReportLog::fail(ReportFile& file) {
    error_ = file.error();
    shared_.reportLine = nullptr;
    // The first failure is the one to tell; the close can only add another.
    (void)file.close();
    outcome_ = ReportOutcome::Failed;
    shared_.reportMode = false;
    // The message with the file below it: the user needs to know which one.
    host_.showError(shared_.messages[Msg::LogWriteError] + "\r" + path_,
                    shared_.messages[Msg::Error]);
    commonEnd();
    running_ = false;
}

void FullReportLog::commonEnd() {
    // A scan, fix or quarantine run may still be going (a "No" while it
    // runs): only an abort stops it, never the end of a build.
    shared_.reportMode = false;
    host_.showBuilding(false);
}

} // namespace vq
