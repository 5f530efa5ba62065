#pragma once
// What both quick-scan benchmarks share: a deterministic generator, a view
// that shows nothing, the database of every line form over a machine's
// files, the candidates a scan cannot avoid probing, and the timed scan.

#include "app/scan_session.h"
#include "engine/database_line_parser.h"
#include "engine/folder_macros.h"
#include "engine/quick_scan.h"
#include "engine/range_names.h"
#include "engine/scan_view.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"
#include "platform/machine.h"
#include "system/system_lists.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vq::bench {

class Random {
  public:
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::size_t below(std::size_t n) { return next() % n; }

  private:
    std::uint32_t state_ = 20261212u;
};

inline std::string word(Random& random) {
    static constexpr const char* syllables[] = {"vel", "qor", "mar", "lun", "bri", "tok", "sen",
                                                "dra", "ost", "pim", "kel", "vor", "zin", "hal"};
    std::string text;
    const std::size_t count = 2 + random.below(3);
    for (std::size_t i = 0; i < count; ++i)
        text += syllables[random.below(std::size(syllables))];
    return text;
}

// Folders the generated files go to, and the roots the database names.
inline constexpr const char* BenchFileFolders[] = {
    "C:\\WINDOWS\\system32",
    "C:\\WINDOWS",
    "C:\\Documents and Settings\\User\\Application Data",
    "C:\\Documents and Settings\\User\\Local Settings\\Temp",
    "C:\\Program Files\\Common Files",
};

// `count` files on the fake machine, half in the system's folders, half
// spread over program folders; their paths.
inline std::vector<std::string> addBenchFiles(vq::FakeMachine& machine, Random& random,
                                              std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string folder = i % 2 == 0
                                       ? BenchFileFolders[random.below(std::size(BenchFileFolders))]
                                       : "C:\\Program Files\\App" + std::to_string(i % 400);
        const std::string path = folder + "\\" + word(random) + std::to_string(i) + ".exe";
        machine.files().addFile(path, "content of " + path);
        paths.push_back(path);
    }
    return paths;
}

// `count` Run values of the user naming some of `files`, a third quoted with
// an argument; their data.
inline std::vector<std::string> addBenchRunValues(vq::FakeMachine& machine, Random& random,
                                                  const std::vector<std::string>& files,
                                                  std::size_t count) {
    std::vector<std::string> data;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& path = files[random.below(files.size())];
        data.push_back(i % 3 == 0 ? "\"" + path + "\" /min" : path);
        (void)machine.registry().writeString(vq::RootKey::CurrentUser,
                                             "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                             "VqBench" + std::to_string(i), data.back());
    }
    return data;
}

// A view that shows nothing: the bench times the scan, not a window.
class SilentView final : public vq::ScanView {
  public:
    std::string text(std::size_t) override { return {}; }
    std::string timeText() override { return "00:00:00"; }
    int alertLineCount() override { return lines_; }
    void clearAlertLines() override { lines_ = 0; }
    void addAlertLine(const std::string&) override { ++lines_; }
    void addUncheckedAlertLine(const std::string&) override { ++lines_; }
    void addDisabledLine(const std::string&) override { ++lines_; }
    void addHeaderLine(const std::string&) override { ++lines_; }
    void deleteAlertLine(int) override { --lines_; }
    void setAlertLineText(int, const std::string&) override {}
    void tickAlertLine(int) override {}
    bool alertLineChecked(int) override { return true; }
    void clearLog() override {}
    void log(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void setButtons(const vq::ScanButtons&) override {}
    void processMessages() override {}
    void tell(const std::string&, const std::string&) override {}
    void tellError(const std::string&, const std::string&) override {}
    bool ask(const std::string&, const std::string&) override { return false; }

  private:
    int lines_ = 0;
};

// Every line form: plain targets under each root (some present), macros,
// "/0/", hash-only entries, folders, wildcards, ranges and name patterns.
inline std::string databaseText(const std::vector<std::string>& files, std::size_t lineCount) {
    Random random;
    static constexpr const char* roots[] = {"[Start]", "[Win32Root]", "[System32Root]",
                                            "[ProgramFiles32Root]"};
    static constexpr const char* macros[] = {"%%AppdataFolder%%", "%%WinTemp%%",
                                             "%%LocalAppdataFolder%%", "%%ProfileFolder%%"};
    std::string header = "12.12.2026, Upd 1";
    header.resize(vq::DatabaseHeaderWidth, ' ');
    std::string text = header + "\r\n";
    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::string name = "[Bench." + std::to_string(i) + "]";
        if (i % 500 == 0) text += std::string(roots[random.below(std::size(roots))]) + "\r\n";
        switch (random.below(20)) {
        case 0: // a file that is there, named by its full path
            text += "[Start]\r\n" + name + ":" + files[random.below(files.size())];
            break;
        case 1:
            text +=
                "/" + std::string(32, 'a' + static_cast<char>(random.below(6))) + "/" + name + "::";
            break;
        case 2:
            text +=
                name + ":" + macros[random.below(std::size(macros))] + "\\" + word(random) + "\\\\";
            break;
        case 3:
            text += name + ":" + word(random) + "<>.exe";
            break;
        case 4:
            text += name + ":" + word(random) + "??a1?c4?.exe";
            break;
        case 5:
            text += "/0/" + name + ":" + word(random) + ".dll";
            break;
        case 6:
            text +=
                name + ":" + macros[random.below(std::size(macros))] + "\\" + word(random) + ".exe";
            break;
        default:
            text += name + ":" + word(random) + ".exe";
            break;
        }
        text += "\r\n";
    }
    return text + "_end\r\n";
}

// The candidates a scan cannot avoid probing: each entry's own path, and
// each name of a range.
inline std::vector<std::string> candidatesOf(vq::Machine& machine, const std::string& text) {
    vq::ThreatDatabase database;
    database.assign(text);
    vq::MachineFolderLookups lookups(machine);
    const vq::FolderOverrides overrides;
    vq::ScanFolders folders(lookups, overrides);
    std::vector<std::string> candidates;
    (void)vq::ReadDatabaseLine(database);
    std::string base;
    for (std::size_t guard = 0; guard <= text.size(); ++guard) {
        const std::string line = vq::ReadDatabaseEntryLine(
            database, [&](const vq::SectionMarker& m) { base = folders.markerBase(m); });
        if (line == vq::DatabaseEndMark) break;
        vq::DbEntry entry = vq::ParseEntryLine(line, base);
        entry.Folder = folders.expand(entry.Folder);
        entry.Target = folders.expand(entry.Target);
        if (entry.Target.empty() || entry.Target.find("<>") != std::string::npos) continue;
        if (!entry.Folder.empty() && entry.Folder.back() != '\\') entry.Folder += '\\';
        const std::string candidate = entry.Folder + entry.Target;
        const std::size_t slash = candidate.rfind('\\');
        const std::string folder = slash == std::string::npos ? "" : candidate.substr(0, slash + 1);
        const std::string name = candidate.substr(folder.size());
        if (vq::HasNameRange(name)) {
            vq::GenerateRangeNames(name, [&](const std::string& generated) {
                candidates.push_back(folder + generated);
                return true;
            });
        } else {
            candidates.push_back(candidate);
        }
    }
    return candidates;
}

using BenchClock = std::chrono::steady_clock;

inline double secondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

struct ScanTime {
    double seconds = 0;
    std::size_t alerts = 0;
};

// The registry locations file that lists the user's Run key, whose values
// the scan's snapshot reads.
inline constexpr const char* RunKeyLocations =
    "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\n-\r\n";

// One quick scan of `text`, set up as the program sets up its scans: the
// snapshot reads the machine's system lists, the Run values through the
// registry locations file `locationsPath`. `caches` Off asks the machine
// afresh for everything.
// `alertPaths`, when given, gets the alerts' paths in the list's order.
inline ScanTime timeQuickScan(vq::Machine& machine, const std::string& text,
                              const std::string& locationsPath, vq::ScanCaches caches,
                              std::vector<std::string>* alertPaths = nullptr) {
    vq::ThreatDatabase database;
    database.assign(text);
    vq::ScanState state;
    SilentView view;
    const vq::FolderOverrides overrides;
    const vq::FileIgnoreEntryList noIgnoreList;
    vq::SystemLists lists(machine, locationsPath);
    vq::ScanSession session({.machine = machine,
                             .database = database,
                             .programFolder = "C:\\Program Files\\Velqora Pro\\",
                             .ignoreEntries = noIgnoreList,
                             .overrides = overrides,
                             .lists = lists,
                             .state = state,
                             .view = view,
                             .caches = caches});
    vq::QuickScanSetup setup = session.quickScan();
    const auto start = BenchClock::now();
    vq::RunQuickScan(setup);
    const double seconds = secondsSince(start);
    for (std::size_t i = 0; alertPaths && i < state.FileAlerts.size(); ++i)
        alertPaths->push_back(state.FileAlerts[i].Path);
    return {seconds, state.FileAlerts.size()};
}

} // namespace vq::bench
