#include "app/console_scan.h"

#include "app/console_scan_view.h"
#include "app/json_text.h"
#include "base/ansi_text.h"
#include "engine/quick_scan.h"
#include "engine/registry_locations.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/machine.h"
#include "shared/message_table.h"
#include "tools/snapshot_sources.h"

#include <optional>
#include <ostream>

namespace vq {

namespace {

constexpr const char* Usage = "usage: vlqscan [--db FILE] [--log] [--snapshot] [--json]";

struct ConsoleOptions {
    std::string database; // "" for the program folder's files.dat
    bool log = false;
    bool snapshot = false;
    bool json = false;
};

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
        } else {
            err << (arg == "--db" ? "vlqscan: --db needs a file"
                                  : "vlqscan: unknown argument " + arg)
                << '\n'
                << Usage << '\n';
            return std::nullopt;
        }
    }
    return options;
}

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

void printJsonList(std::ostream& out, const char* name, const std::vector<std::string>& lines) {
    out << ",\n  \"" << name << "\": [";
    for (std::size_t i = 0; i < lines.size(); ++i)
        out << (i == 0 ? "\n    " : ",\n    ") << JsonString(lines[i]);
    out << (lines.empty() ? "]" : "\n  ]");
}

void printJson(std::ostream& out, const ConsoleOptions& options, const ScanState& state,
               const ConsoleScanView& view) {
    out << "{\n  \"alerts\": [";
    bool first = true;
    for (const TFileList& alert : state.FileAlerts) {
        out << (first ? "\n    " : ",\n    ")
            << "{\"name\": " << JsonString(AlertDisplayName(alert.ThreatName))
            << ", \"path\": " << JsonString(alert.Path) << ", \"kind\": \""
            << kindWord(alert.kind()) << "\", \"md5\": " << JsonString(alert.Md5) << "}";
        first = false;
    }
    out << (first ? "]" : "\n  ]");
    out << ",\n  \"count\": " << state.FileAlerts.size();
    if (options.log) printJsonList(out, "log", view.logLines());
    if (options.snapshot) printJsonList(out, "snapshot", state.SystemSnapshot);
    out << "\n}\n";
}

void printLines(std::ostream& out, const ConsoleOptions& options, const ScanState& state,
                const ConsoleScanView& view) {
    if (options.log)
        for (const std::string& line : view.logLines())
            out << line << '\n';
    if (options.snapshot)
        for (const std::string& line : state.SystemSnapshot)
            out << line << '\n';
    for (const TFileList& alert : state.FileAlerts)
        out << "ALERT\t" << AlertDisplayName(alert.ThreatName) << '\t' << alert.Path << '\t'
            << kindWord(alert.kind()) << '\n';
    out << state.FileAlerts.size() << " alerts\n";
}

} // namespace

int RunConsoleScan(Machine& machine, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err, bool progress) {
    const std::optional<ConsoleOptions> options = parseOptions(args, err);
    if (!options) return ConsoleScanError;

    const auto exe = machine.processes().currentExecutablePath();
    if (!exe) {
        err << "vlqscan: cannot tell the program folder (error " << exe.error() << ")\n";
        return ConsoleScanError;
    }
    const std::string programFolder = extractFilePath(*exe);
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

    MessageTable messages;
    InitMessageTable(messages);
    ConsoleScanView view(machine, messages, progress ? &err : nullptr);
    ScanState state;
    MachineFolderLookups lookups(machine);
    const FolderOverrides overrides;
    QuickScanSetup setup{.machine = machine,
                         .database = database,
                         .state = state,
                         .view = view,
                         .lookups = lookups,
                         .overrides = overrides,
                         .gatherSnapshotSources = [&](SnapshotSources& sources) {
                             sources = ReadSnapshotSources(machine,
                                                           programFolder + RegistryLocationsFile);
                             return true;
                         }};
    RunQuickScan(setup);
    view.endProgress();

    if (options->json)
        printJson(out, *options, state, view);
    else
        printLines(out, *options, state, view);
    out.flush();
    return state.FileAlerts.empty() ? ConsoleScanClean : ConsoleScanAlerts;
}

} // namespace vq
