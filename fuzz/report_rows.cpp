// What the report manager reads from outside, on a fake machine: the input's
// parts, split at NUL bytes, are the registry locations file, the data of Run
// values, the AppInit_DLLs list, and the startup-folder commands, service
// paths and System.ini lines the other windows listed (one per line).
// Whatever they hold, the rows keep the six sections in order, the
// RegStartup rows carry a key and the data as stored, the listed
// sections give at most one row per listed text, and every size is the
// file's.

#include "settings/report_rows.h"
#include "engine/file_presence.h"
#include "fuzz_check.h"
#include "platform/fake/fake_machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

int sectionOf(const std::string& kind) {
    const char* kinds[] = {"Proc", "Clsid", "RegStartup", "Startup", "Service", "System.ini"};
    for (int i = 0; i < 6; ++i)
        if (kind == kinds[i]) return i;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts = split(text, '\0');
    parts.resize(6);

    vq::FakeMachine machine(vq::FakeMachine::Layout::Empty);
    machine.files().addFile("C:\\Tools\\a.exe", "MZ a");
    machine.files().addFile("C:\\Tools\\b c.exe", "MZ b c");
    machine.files().addFile("C:\\Program Files\\Velqora Pro\\RegBase.rgk", parts[0]);
    const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::vector<std::string> runData = split(parts[1], '\n');
    for (std::size_t i = 0; i < runData.size(); ++i)
        (void)machine.registry().writeString(vq::RootKey::CurrentUser, run, "v" + std::to_string(i),
                                             runData[i]);
    (void)machine.registry().writeString(vq::RootKey::LocalMachine,
                                         "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                                         "AppInit_DLLs", parts[2]);
    vq::SnapshotSources listed;
    listed.startupCommands = split(parts[3], '\n');
    listed.servicePaths = split(parts[4], '\n');
    listed.systemIniItems = split(parts[5], '\n');

    std::size_t pumps = 0;
    const vq::ReportSources sources{.machine = machine,
                                    .listed = listed,
                                    .locationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk",
                                    .progress = {},
                                    .pump = [&] { ++pumps; }};
    const std::vector<vq::ReportRow> rows = vq::CollectReportRows(sources);

    int last = 0;
    std::size_t counts[6] = {};
    for (const vq::ReportRow& row : rows) {
        const int section = sectionOf(row.kind);
        FUZZ_CHECK(section >= last);
        last = section;
        ++counts[section];
        FUZZ_CHECK(row.size == vq::FileSizeOf(machine.files(), row.path));
        if (section == 2) {
            FUZZ_CHECK(row.key.starts_with("HKEY_") && row.key.ends_with("\\"));
        } else {
            FUZZ_CHECK(row.key.empty());
            FUZZ_CHECK(!row.path.empty());
        }
    }
    // The machine runs nothing.
    FUZZ_CHECK(counts[0] == 0);
    FUZZ_CHECK(counts[3] <= listed.startupCommands.size());
    FUZZ_CHECK(counts[4] <= listed.servicePaths.size());
    FUZZ_CHECK(counts[5] <= listed.systemIniItems.size());
    FUZZ_CHECK(pumps == listed.startupCommands.size() + listed.servicePaths.size());
    // Only string values the machine holds, each as stored.
    for (const vq::ReportRow& row : rows) {
        if (row.kind != "RegStartup") continue;
        bool stored = row.path == parts[2];
        for (const std::string& value : runData)
            stored = stored || value == row.path;
        FUZZ_CHECK(stored);
    }
    return 0;
}
