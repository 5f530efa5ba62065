/*
 * Implements the vlqscan command line. The options are parsed and combinations that conflict are
 * refused, then exactly one path runs: the help or version text, the update, the quarantine
 * commands, the report, or a quick scan with an optional quarantine and fix. The scan path loads
 * and checks the database, then wires a ScanSession around a console view and one shared
 * QuarantineStore. It runs the quick scan, hands the resulting alerts to quarantineAndFix, and
 * prints everything as tab-separated lines or as one JSON document. The exit code is
 * ConsoleScanClean, ConsoleScanAlerts or ConsoleScanError.
 */
#include "app/console_scan.h"

#include "app/console_help.h"
#include "app/console_report.h"
#include "app/console_scan_view.h"
#include "app/console_update.h"
#include "app/json_text.h"
#include "app/scan_session.h"
#include "base/ansi_text.h"
#include "engine/alert_quarantine.h"
#include "engine/cleaning.h"
#include "engine/file_presence.h"
#include "engine/ignore_lists.h"
#include "engine/quick_scan.h"
#include "engine/registry_locations.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/machine.h"
#include "shared/message_table.h"
#include "system/system_lists.h"
#include "tools/quarantine_store.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <unordered_set>

namespace vq {

namespace {

// Repeats the usage lines at the top of ConsoleHelpText; keep the two texts in step.
constexpr const char* Usage =
    "usage: vlqscan [--db FILE] [--log] [--snapshot] [--json] [--quarantine]\n"
    "               [--fix | --fix-suspicious]\n"
    "       vlqscan [--restore N] [--quarantine-list]\n"
    "       vlqscan --update\n"
    "       vlqscan [--db FILE] --report FILE\n"
    "       vlqscan --help | --version";

struct ConsoleOptions {
    std::string database; // "" for the program folder's files.dat
    bool log = false;
    bool snapshot = false;
    bool json = false;
    bool quarantine = false;
    bool fix = false;
    // The fix acts on the heuristic hits too (--fix-suspicious; implies --fix).
    bool fixSuspicious = false;
    bool quarantineList = false;
    std::size_t restore = 0; // 1-based; 0 for none
    bool update = false;
    std::string report; // the full report log's file; "" for none
    bool help = false;
    bool version = false;

    // A run scans unless it is a quarantine command or the update; --report still counts as a scan
    // here, and parseOptions returns earlier for --help and --version.
    bool scans() const { return quarantineList == false && restore == 0 && !update; }
    // Checking fix also covers --fix-suspicious, which always sets it; --report and --update are
    // not counted here, so parseOptions checks them separately.
    bool anyScanOption() const {
        return !database.empty() || log || snapshot || json || quarantine || fix;
    }
};

// What --quarantine and --fix did.
struct AfterScan {
    int added = 0;
    int cleaned = 0;
    bool failed = false;
};

// A decimal entry number from 1 up; 0 for anything else.
std::size_t entryNumber(const std::string& text) {
    // Allowing at most nine digits keeps the value below one billion, so strtoul cannot overflow.
    // Examples: "007" gives 7, while "0", "-1", "1e3" and "" all give 0, which callers read as
    // invalid.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<std::size_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// An option may appear more than once, and a later --db, --report or --restore replaces the
// earlier value. An option that takes a value only matches when that value follows and is
// acceptable. So a trailing "--db", an empty file name or "--restore 0" falls to the error branch,
// which names the option.
std::optional<ConsoleOptions> parseOptions(const std::vector<std::string>& args,
                                           std::ostream& err) {
    ConsoleOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--db" && i + 1 < args.size() && !args[i + 1].empty()) {
            options.database = args[++i];
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--snapshot") {
            options.snapshot = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--quarantine") {
            options.quarantine = true;
        } else if (arg == "--fix") {
            options.fix = true;
        } else if (arg == "--fix-suspicious") {
            options.fix = true;
            options.fixSuspicious = true;
        } else if (arg == "--quarantine-list") {
            options.quarantineList = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--update") {
            options.update = true;
        } else if (arg == "--restore" && i + 1 < args.size() && entryNumber(args[i + 1]) != 0) {
            options.restore = entryNumber(args[++i]);
        } else if (arg == "--report" && i + 1 < args.size() && !args[i + 1].empty()) {
            options.report = args[++i];
        } else {
            err << (arg == "--db"        ? "vlqscan: --db needs a file"
                    : arg == "--restore" ? "vlqscan: --restore needs an entry number from 1"
                    : arg == "--report"  ? "vlqscan: --report needs a file"
                                         : "vlqscan: unknown argument " + arg)
                << '\n'
                << Usage << '\n';
            return std::nullopt;
        }
    }
    // Asked for help or the version, nothing else runs.
    if (options.help || options.version) return options;
    // Only --help or --version may go with --update; for example, "--update --json" and "--update
    // --restore 1" are refused.
    if (options.update && (options.anyScanOption() || options.quarantineList || options.restore)) {
        err << "vlqscan: --update runs on its own\n" << Usage << '\n';
        return std::nullopt;
    }
    // !scans() catches --restore and --quarantine-list, since --update was refused above; --db
    // alone may go with --report.
    const bool othersThanDb = options.log || options.snapshot || options.json ||
                              options.quarantine || options.fix || !options.scans();
    if (!options.report.empty() && othersThanDb) {
        err << "vlqscan: --report runs alone (--db may name its database)\n" << Usage << '\n';
        return std::nullopt;
    }
    // For example, "--restore 2 --fix" and "--quarantine-list --db x.dat" are refused.
    if (!options.scans() && options.anyScanOption()) {
        err << "vlqscan: --restore and --quarantine-list run without a scan\n" << Usage << '\n';
        return std::nullopt;
    }
    return options;
}

// Each named AlertKind has a case; the trailing return only runs for a value outside those names.
const char* kindWord(AlertKind kind) {
    switch (kind) {
    case AlertKind::File:
        return "file";
    case AlertKind::Folder:
        return "folder";
    case AlertKind::FolderFile:
        return "folder-file";
    case AlertKind::Subfolder:
        return "subfolder";
    case AlertKind::Copy:
        return "copy";
    }
    return "file";
}

// Writes a member that starts with a comma, so it must follow a member already written, at least
// "count"; an empty list prints as [] on the same line.
void printJsonList(std::ostream& out, const char* name, const std::vector<std::string>& lines) {
    out << ",\n  \"" << name << "\": [";
    for (std::size_t i = 0; i < lines.size(); ++i)
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(lines[i]);
    out << (lines.empty() ? "]" : "\n  ]");
}

// The keys come in a fixed order: alerts and count, then added, cleaned, log and snapshot, each
// only when its option was given. Example: two alerts with --fix and nothing removed print an
// alerts array of two objects, "count": 2 and "cleaned": 0.
void printJson(std::ostream& out, const ConsoleOptions& options, const ScanState& state,
               const ConsoleScanView& view, const AfterScan& after) {
    out << "{\n  \"alerts\": [";
    bool first = true;
    // first decides between an opening newline and a comma separator; with no alerts the array
    // closes at once as [].
    for (const TFileList& alert : state.FileAlerts) {
        out << (first ? "\n    " : ",\n    ")
            << "{\"name\": " << JsonString(AlertDisplayName(alert.ThreatName))
            << ", \"path\": " << JsonString(alert.Path) << ", \"kind\": \""
            << kindWord(alert.kind()) << "\", \"md5\": " << JsonString(alert.Md5);
        // "heuristic" and "protection"/"mark" are only written when set, so a reader must treat
        // missing keys as false or none.
        if (alert.Heuristic) out << ", \"heuristic\": true";
        if (alert.Protected != Protection::None)
            out << ", \"protection\": \"" << ProtectionName(alert.Protected)
                << "\", \"mark\": " << JsonString(std::string(ProtectionMark(alert.Protected)));
        out << "}";
        first = false;
    }
    out << (first ? "]" : "\n  ]");
    out << ",\n  \"count\": " << state.FileAlerts.size();
    if (options.quarantine) out << ",\n  \"added\": " << after.added;
    if (options.fix) out << ",\n  \"cleaned\": " << after.cleaned;
    if (options.log) printJsonList(out, "log", view.logLines());
    if (options.snapshot) printJsonList(out, "snapshot", state.SystemSnapshot);
    out << "\n}\n";
}

// The log and snapshot lines come first, then one ALERT line per alert, then the count lines. The
// protection mark comes before the heuristic mark, the order the help text documents.
void printLines(std::ostream& out, const ConsoleOptions& options, const ScanState& state,
                const ConsoleScanView& view, const AfterScan& after) {
    if (options.log)
        for (const std::string& line : view.logLines())
            out << line << '\n';
    if (options.snapshot)
        for (const std::string& line : state.SystemSnapshot)
            out << line << '\n';
    for (const TFileList& alert : state.FileAlerts) {
        out << "ALERT\t" << AlertDisplayName(alert.ThreatName) << '\t' << alert.Path << '\t'
            << kindWord(alert.kind());
        if (alert.Protected != Protection::None) out << '\t' << ProtectionMark(alert.Protected);
        if (alert.Heuristic) out << '\t' << HeuristicAlertMark;
        out << '\n';
    }
    out << state.FileAlerts.size() << " alerts\n";
    if (options.quarantine) out << after.added << " added to the quarantine\n";
    if (options.fix) out << after.cleaned << " cleaned\n";
}

// Restored maps to an empty text because the caller only prints a problem for the other outcomes;
// the final return covers a value outside the listed names.
const char* restoreProblem(RestoreOutcome outcome) {
    switch (outcome) {
    case RestoreOutcome::Restored:
        return "";
    case RestoreOutcome::NotListed:
        return "the entry is no longer listed";
    case RestoreOutcome::NoStoredCopy:
        return "its stored copy is missing";
    case RestoreOutcome::Failed:
        return "decoding or copying back failed; the stored copy is kept";
    case RestoreOutcome::Md5Mismatch:
        return "the decoded file differs from the file added; the stored copy is kept";
    case RestoreOutcome::IndexNotSaved:
        return "the file is back, but Quarantine.info could not be written";
    }
    return "failed";
}

int runQuarantineCommands(Machine& machine, const std::string& programFolder,
                          const ConsoleOptions& options, std::ostream& out, std::ostream& err) {
    QuarantineStore store(machine, programFolder);
    Files& files = machine.files();
    // A missing index means an empty quarantine. An index that exists but cannot be loaded stops
    // both commands with the error code.
    if (files.fileExists(store.indexPath()) && !store.QuarantineLoad(store.indexPath())) {
        err << "vlqscan: cannot read " << store.indexPath() << '\n';
        return ConsoleScanError;
    }
    int code = ConsoleScanClean;
    // The restore runs before the list, so "--restore N --quarantine-list" lists the entries as
    // the restore left them.
    if (options.restore != 0) {
        // Entry numbers count from 1: with 3 entries, 3 is the last one and 4 is refused.
        if (options.restore > store.entries().size()) {
            err << "vlqscan: the quarantine has no entry " << options.restore << " ("
                << store.entries().size() << " entries)\n";
            return ConsoleScanError;
        }
        // The file name is copied by value, so it stays usable whatever the restore does to the
        // entry list.
        const std::string fileName = store.entries()[options.restore - 1].FileName;
        // The file goes back to the folder part of the full path it was added from.
        const RestoreOutcome outcome =
            store.QuarantineRestoreFile(fileName, extractFilePath(fileName));
        if (outcome == RestoreOutcome::Restored) {
            out << "restored " << fileName << '\n';
        } else {
            err << "vlqscan: cannot restore " << fileName << ": " << restoreProblem(outcome)
                << '\n';
            // A failed restore still lets the list print, but the run then returns the error code.
            code = ConsoleScanError;
        }
    }
    if (options.quarantineList) {
        std::size_t number = 0;
        for (const TQFileList& entry : store.entries()) {
            const std::string copy = store.copyPathOf(entry);
            // An entry with no copy path, or whose copy is gone or is a folder, prints "-" in
            // place of a size.
            const auto stored =
                copy.empty() ? Result<FileInfo>(Failure{WinError::FileNotFound}) : files.info(copy);
            out << ++number << '\t' << entry.FileName << '\t' << entry.Added << '\t';
            if (stored && !stored->isDirectory())
                out << stored->size;
            else
                out << '-';
            out << '\n';
        }
    }
    out.flush();
    return code;
}

// nullptr marks any outcome not named here, such as a successful add, so the caller skips it.
const char* quarantineProblem(QuarantineOutcome outcome) {
    switch (outcome) {
    case QuarantineOutcome::Locked:
        return "a \"Lock:\" alert is never copied";
    case QuarantineOutcome::OwnFile:
        return "the program's own file";
    case QuarantineOutcome::Protected:
        return "a protected system file, not changed";
    case QuarantineOutcome::NotAdded:
        return "the quarantine could not keep a copy (or holds this path already)";
    case QuarantineOutcome::NotReached:
        return "not reached";
    default:
        return nullptr;
    }
}

const char* cleanProblem(CleanFailure failure) {
    switch (failure) {
    case CleanFailure::Locked:
        return "a \"Lock:\" alert cannot be cleaned";
    case CleanFailure::OwnFile:
        return "the program's own file";
    case CleanFailure::Protected:
        return "a protected system object, not changed";
    case CleanFailure::StillThere:
        return "the file is still there";
    case CleanFailure::FolderStays:
        return "the folder could not be removed";
    case CleanFailure::NotKept:
        return "no copy could be kept in the quarantine, not deleted";
    }
    // Reached only for a value outside the listed failures.
    return "failed";
}

// --quarantine, then --fix, on every alert; problems go to `err`.
AfterScan quarantineAndFix(ScanSession& session, const ConsoleOptions& options, std::ostream& err) {
    Machine& machine = session.parts().machine;
    ScanState& state = session.parts().state;
    AfterScan result;
    // With no alerts both counts stay 0 and the run is not marked failed.
    if (state.FileAlerts.empty()) return result;
    // Paths the quarantine was asked to keep and could not: not cleaned.
    std::unordered_set<std::string> notKept;
    if (options.quarantine) {
        QuarantineStore& store = *session.parts().quarantine;
        // The session builds the run around the one shared store; each alert is added through
        // QuarantineAddFile with its path, threat name and MD5.
        QuarantineRunSetup setup = session.quarantine(
            [&store](const std::string& path, const std::string& threat, const std::string& md5) {
                return store.QuarantineAddFile(path, threat, md5);
            });
        const QuarantineRunReport report = AddAlertsToQuarantine(setup);
        result.added = report.added;
        // Each outcome is matched to the alert at the same index in FileAlerts, so the run must
        // report one outcome per alert, in order.
        for (std::size_t i = 0; i < report.outcomes.size(); ++i) {
            const char* problem = quarantineProblem(report.outcomes[i]);
            if (problem == nullptr) continue;
            const std::string& path = state.FileAlerts[i].Path;
            err << "vlqscan: not added to the quarantine: " << path << " (" << problem << ")\n";
            // The fix leaves a protected file alone and says so itself.
            if (report.outcomes[i] != QuarantineOutcome::Protected)
                notKept.insert(ansiLowerCase(path));
            result.failed = true;
        }
    }
    if (options.fix) {
        // The predicate tells the clean, for each alert, whether the quarantine failed to keep
        // that alert's path; the help text says such alerts are not cleaned.
        CleanSetup setup = session.clean([&notKept](const TFileList& alert) {
            return notKept.count(ansiLowerCase(alert.Path)) != 0;
        });
        const CleanReport report = CleanAlerts(setup);
        result.cleaned = report.removed;
        // A skipped alert is only reported while its file is still present. This does not set
        // failed, because the quarantine step already did.
        for (const TFileList& alert : state.FileAlerts) {
            if (notKept.count(ansiLowerCase(alert.Path)) != 0 &&
                FilePresent(machine.files(), alert.Path))
                err << "vlqscan: not cleaned, as no copy was kept: " << alert.Path << '\n';
        }
        for (const CleanProblem& problem : report.problems) {
            err << "vlqscan: not cleaned: " << problem.path << " (" << cleanProblem(problem.failure)
                << ")\n";
            result.failed = true;
        }
        // An aborted clean counts as a failure even when no problem is listed.
        if (report.aborted) result.failed = true;
    }
    return result;
}

} // namespace

int RunConsoleScan(Machine& machine, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err, bool progress) {
    const std::optional<ConsoleOptions> options = parseOptions(args, err);
    if (!options) return ConsoleScanError;
    if (options->help || options->version) {
        out << (options->help ? std::string(ConsoleHelpText()) : ConsoleVersionLine() + '\n');
        out.flush();
        return ConsoleScanClean;
    }

    // The program folder comes from the running executable's path, not from the working directory.
    const auto exe = machine.processes().currentExecutablePath();
    if (!exe) {
        err << "vlqscan: cannot tell the program folder (error " << exe.error() << ")\n";
        return ConsoleScanError;
    }
    const std::string programFolder = extractFilePath(*exe);
    if (options->update) return RunConsoleUpdate(machine, programFolder, out, err);
    if (!options->scans()) return runQuarantineCommands(machine, programFolder, *options, out, err);
    // A path given with --db is used as written; without it, files.dat is read from the program
    // folder.
    const std::string databasePath =
        options->database.empty() ? programFolder + "files.dat" : options->database;
    ThreatDatabase database;
    const DatabaseResult loaded = LoadThreatDatabase(database, machine.files(), databasePath);
    if (!loaded) {
        err << "vlqscan: " << loaded.error << '\n';
        return ConsoleScanError;
    }
    // Any bytes decipher to some text; scanning one that is no database
    // would report a clean machine.
    if (const auto problem = CheckDatabaseLayout(database.text())) {
        err << "vlqscan: " << databasePath << " is no threat database: " << *problem << '\n';
        return ConsoleScanError;
    }

    // Said once: a scan without administrator rights misses what it cannot
    // read, and a fix or quarantine run then reports each step refused.
    if (const Result<bool> admin = machine.systemInfo().elevated(); admin && !*admin)
        err << "vlqscan: running without administrator rights: some files, processes and "
               "registry keys cannot be read or changed\n";

    // The report runs after the database checks, so it is never built from a database that failed
    // them.
    if (!options->report.empty())
        return RunConsoleReport(machine, database, programFolder, options->report, out, err,
                                progress);

    MessageTable messages;
    InitMessageTable(messages);
    ConsoleScanView view(machine, messages, progress ? &err : nullptr);
    ScanState state;
    const FolderOverrides overrides;
    const FileIgnoreEntryList ignored = ProgramFileIgnoreList(machine, programFolder);
    SystemLists lists(machine, programFolder + RegistryLocationsFile);
    // One store for the quarantine run and the fix's copies.
    QuarantineStore quarantine(machine, programFolder);
    ScanSession session({.machine = machine,
                         .database = database,
                         .programFolder = programFolder,
                         .ignoreEntries = ignored,
                         .overrides = overrides,
                         .lists = lists,
                         .state = state,
                         .view = view,
                         .quarantine = &quarantine});
    QuickScanSetup setup = session.quickScan();
    RunQuickScan(setup);
    // A heuristic hit's line is unticked: only --fix-suspicious ticks it.
    if (options->fixSuspicious) view.tickAll();
    // The quarantine and the fix run before anything is printed, so the printed counts include
    // their results.
    const AfterScan after = quarantineAndFix(session, *options, err);
    // Ends the progress output on stderr before the results are written.
    view.endProgress();

    if (options->json)
        printJson(out, *options, state, view, after);
    else
        printLines(out, *options, state, view, after);
    out.flush();
    // A failed quarantine or clean step outweighs the alert count: the run returns the error code
    // even when alerts were found.
    if (after.failed) return ConsoleScanError;
    return state.FileAlerts.empty() ? ConsoleScanClean : ConsoleScanAlerts;
}

} // namespace vq
