#pragma once
// What the report manager lists: every program file that runs or starts by
// itself, one row per occurrence, in six sections ("Proc", "Clsid",
// "RegStartup", "Startup", "Service", "System.ini"), each in the order of its
// source and without removing duplicates.

#include "engine/system_snapshot.h"
#include "ui/list_view.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Files;
class Machine;
class Registry;

struct ReportRow {
    std::string kind; // "Proc", "Clsid", "RegStartup", "Startup", "Service", "System.ini"
    std::string path;
    std::uint64_t size = 0; // FileSizeOf: 0 when it cannot be opened
    std::string key;        // RegStartup: root name + "\" + key path + "\"; else ""
    bool operator==(const ReportRow&) const = default;
};

// One "RegStartup" row per string value of the registry locations file's
// keys, its data as stored (not resolved); none when the file is missing.
std::vector<ReportRow> StartupRegRows(Registry& registry, Files& files,
                                      const std::string& locationsPath);

struct ReportSources {
    Machine& machine;
    // The other windows' lists as they were last loaded: the startup-folder
    // commands, the services' paths and the System.ini lines.
    const SnapshotSources& listed;
    std::string locationsPath;
    // Gets each path as it is worked on (the window's status bar).
    std::function<void(const std::string&)> progress{};
    // Runs before each startup-folder and service row.
    std::function<void()> pump{};
};

// Every section in order.
std::vector<ReportRow> CollectReportRows(const ReportSources& sources);

// The list's rows: kind, path, size in decimal, key; all unchecked.
std::vector<ListRow> reportListRows(const std::vector<ReportRow>& rows);

} // namespace vq
