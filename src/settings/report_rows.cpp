/*
 * Gathers the report manager's rows and turns them into list lines. RowCollector fills one vector,
 * section by section, in a fixed order: running processes, autostart files from every view,
 * registry-location values, then startup-folder commands, service paths and System.ini lines
 * resolved to paths. Each row keeps the order of its source. reportListRows then renders each row
 * as a caption and three sub-items.
 */
#include "settings/report_rows.h"

#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/file_presence.h"
#include "engine/presence_test.h"
#include "engine/registry_locations.h"
#include "engine/running_processes.h"
#include "engine/system_view.h"
#include "platform/machine.h"

namespace vq {

namespace {

class RowCollector {
  public:
    // presence_ is built from machine_ and resolver_ from presence_, so these members must stay
    // declared in that order; a missing system or Windows folder becomes an empty string.
    explicit RowCollector(const ReportSources& sources)
        : s_(sources), machine_(sources.machine), presence_(machine_.files()),
          resolver_(presence_, machine_.systemInfo().systemFolder().valueOr(""),
                    machine_.systemInfo().windowsFolder().valueOr("")) {}

    std::vector<ReportRow> collect() {
        processes();
        autostarts();
        // RegStartup rows bypass add, so they report no progress and their sizes are not read
        // through the native system path.
        for (ReportRow& row :
             StartupRegRows(machine_.registry(), machine_.files(), s_.locationsPath))
            rows_.push_back(std::move(row));
        resolved("Startup", s_.listed.startupCommands, true);
        resolved("Service", s_.listed.servicePaths, true);
        resolved("System.ini", s_.listed.systemIniItems, false);
        // rows_ is moved out, so a second call on the same collector would start from an
        // unspecified vector; CollectReportRows builds a fresh collector each time.
        return std::move(rows_);
    }

  private:
    void add(const char* kind, const std::string& path) {
        // Progress shows the listed path, while the size is read from the native path, which can
        // differ for system-folder files.
        if (s_.progress) s_.progress(path);
        // A file of the system folder is sized where it really lies.
        const std::string real = nativeSystemPath(machine_.systemInfo(), path);
        rows_.push_back({kind, path, FileSizeOf(machine_.files(), real), ""});
    }

    void processes() {
        RunningProcesses running(machine_.processes(), presence_, machine_.clock());
        for (const std::string& path : running.paths())
            add("Proc", path);
    }

    void autostarts() {
        for (const std::string& path :
             CollectAutostartFilesInEveryView(machine_, presence_, resolver_))
            if (!path.empty()) add("Clsid", path);
    }

    void resolved(const char* kind, const std::vector<std::string>& texts, bool pump) {
        for (const std::string& text : texts) {
            // System.ini lines pass pump as false, so only startup and service texts let messages
            // run.
            if (pump && s_.pump) s_.pump();
            const std::string& path = resolver_.resolve(text);
            if (!path.empty()) add(kind, path);
        }
    }

    const ReportSources& s_;
    Machine& machine_;
    DirectPresence presence_;
    CommandPathResolver resolver_;
    std::vector<ReportRow> rows_;
};

} // namespace

std::vector<ReportRow> StartupRegRows(Registry& registry, Files& files,
                                      const std::string& locationsPath) {
    std::vector<ReportRow> rows;
    (void)walkRegistryLocations(registry, files, locationsPath, [&](const LocatedValue& value) {
        // The key ends in a backslash; key path "Software\Run" gives the root name, then
        // "\Software\Run\".
        rows.push_back({"RegStartup", value.data, FileSizeOf(files, value.data),
                        RootKeyName(value.rootCode) + "\\" + value.keyPath + "\\"});
    });
    return rows;
}

std::vector<ReportRow> CollectReportRows(const ReportSources& sources) {
    return RowCollector(sources).collect();
}

std::vector<ListRow> reportListRows(const std::vector<ReportRow>& rows) {
    std::vector<ListRow> out;
    out.reserve(rows.size());
    for (const ReportRow& row : rows) {
        ListRow line;
        line.caption = row.kind;
        line.subItems = {row.path, intToStr(static_cast<long long>(row.size)), row.key};
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace vq
