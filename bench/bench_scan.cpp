// The quick scan against the bare presence probes it replaces: a fake
// machine with 150 processes, 300 autostarts and 100 000 files, databases of
// 10 000 and 100 000 lines in every line form. Prints lines per second, the
// floor (only the presence tests of the candidates the scan must probe, each
// asked of the file system), their ratio, and on 10 000 lines the ratio of a
// run with every cache off to the normal run. Last line: "scan/floor ratio: X".

#include "engine/database_line_parser.h"
#include "engine/file_presence.h"
#include "engine/folder_macros.h"
#include "engine/quick_scan.h"
#include "engine/range_names.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

std::string word(Random& random) {
    static constexpr const char* syllables[] = {"vel", "qor", "mar", "lun", "bri", "tok", "sen",
                                                "dra", "ost", "pim", "kel", "vor", "zin", "hal"};
    std::string text;
    const std::size_t count = 2 + random.below(3);
    for (std::size_t i = 0; i < count; ++i)
        text += syllables[random.below(std::size(syllables))];
    return text;
}

// A view that shows nothing: the bench times the scan, not a window.
class SilentView final : public vq::ScanView {
  public:
    std::string text(std::size_t) override { return {}; }
    std::string timeText() override { return "00:00:00"; }
    int alertLineCount() override { return lines_; }
    void clearAlertLines() override { lines_ = 0; }
    void addAlertLine(const std::string&) override { ++lines_; }
    void addDisabledLine(const std::string&) override { ++lines_; }
    void addHeaderLine(const std::string&) override { ++lines_; }
    void deleteAlertLine(int) override { --lines_; }
    void setAlertLineText(int, const std::string&) override {}
    bool alertLineChecked(int) override { return true; }
    void clearLog() override {}
    void log(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void setButtons(const vq::ScanButtons&) override {}
    void processMessages() override {}
    void tell(const std::string&, const std::string&) override {}
    bool ask(const std::string&, const std::string&) override { return false; }

  private:
    int lines_ = 0;
};

// Folders the generated files go to, and the roots the database names.
const char* const FileFolders[] = {
    "C:\\WINDOWS\\system32",
    "C:\\WINDOWS",
    "C:\\Documents and Settings\\User\\Application Data",
    "C:\\Documents and Settings\\User\\Local Settings\\Temp",
    "C:\\Program Files\\Common Files",
};

struct BenchMachine {
    vq::FakeMachine machine;
    std::vector<std::string> files;      // every generated file
    std::vector<std::string> runValues;  // the autostarts
    std::vector<std::string> processMd5; // hashes of running files
};

void buildMachine(BenchMachine& bench, std::size_t fileCount) {
    Random random;
    vq::FakeFiles& files = bench.machine.files();
    for (std::size_t i = 0; i < fileCount; ++i) {
        // Half in the system's folders, half spread over program folders.
        std::string folder = i % 2 == 0 ? FileFolders[random.below(std::size(FileFolders))]
                                        : "C:\\Program Files\\App" + std::to_string(i % 400);
        const std::string path = folder + "\\" + word(random) + std::to_string(i) + ".exe";
        files.addFile(path, "content of " + path);
        bench.files.push_back(path);
    }
    for (std::size_t i = 0; i < 150; ++i)
        bench.machine.processes().add(bench.files[random.below(bench.files.size())]);
    for (std::size_t i = 0; i < 300; ++i) {
        const std::string& path = bench.files[random.below(bench.files.size())];
        bench.runValues.push_back(i % 3 == 0 ? "\"" + path + "\" /min" : path);
    }
}

// Every line form: plain targets under each root (some present), macros,
// "/0/", hash-only entries, folders, wildcards, ranges and name patterns.
std::string databaseText(const BenchMachine& bench, std::size_t lineCount) {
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
            text += "[Start]\r\n" + name + ":" + bench.files[random.below(bench.files.size())];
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

struct ScanTime {
    double seconds = 0;
    std::size_t alerts = 0;
};

ScanTime timeScan(BenchMachine& bench, const std::string& text, bool caches) {
    vq::ThreatDatabase database;
    database.assign(text);
    vq::ScanState state;
    SilentView view;
    vq::MachineFolderLookups lookups(bench.machine);
    const vq::FolderOverrides overrides;
    vq::QuickScanSetup setup{.machine = bench.machine,
                             .database = database,
                             .state = state,
                             .view = view,
                             .lookups = lookups,
                             .overrides = overrides,
                             .gatherSnapshotSources =
                                 [&bench](vq::SnapshotSources& sources) {
                                     sources.runValueData = bench.runValues;
                                     return true;
                                 },
                             .caches = caches};
    const auto start = Clock::now();
    vq::RunQuickScan(setup);
    return {secondsSince(start), state.FileAlerts.size()};
}

// The candidates a scan cannot avoid probing: each entry's own path, and
// each name of a range.
std::vector<std::string> candidatesOf(BenchMachine& bench, const std::string& text) {
    vq::ThreatDatabase database;
    database.assign(text);
    vq::MachineFolderLookups lookups(bench.machine);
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
        if (vq::HasRangeSpec(name)) {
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

double timeFloor(BenchMachine& bench, const std::vector<std::string>& candidates,
                 std::size_t& present) {
    present = 0;
    const auto start = Clock::now();
    for (const std::string& path : candidates)
        present += vq::FilePresent(bench.machine.files(), path) ? 1 : 0;
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    // --cached-only skips the run without caches (for profiling the normal run).
    const bool compare = !(argc > 1 && std::string(argv[1]) == "--cached-only");
    constexpr std::size_t FileCount = 100000;
    std::printf("building a fake machine: %zu files, 150 processes, 300 autostarts\n", FileCount);
    double ratio = 0;
    for (const std::size_t lines : {std::size_t{10000}, std::size_t{100000}}) {
        // A fresh machine per run: the scan ends the processes it detects.
        BenchMachine normal;
        buildMachine(normal, FileCount);
        const std::string text = databaseText(normal, lines);
        const std::vector<std::string> candidates = candidatesOf(normal, text);
        std::size_t present = 0;
        const double floor = timeFloor(normal, candidates, present);
        const ScanTime scan = timeScan(normal, text, true);
        ratio = floor > 0 ? scan.seconds / floor : 0;
        std::printf("%zu lines: scan %.3f s (%.0f lines/s, %zu alerts); floor %.3f s (%zu "
                    "probes, %zu present); scan/floor %.2f\n",
                    lines, scan.seconds, static_cast<double>(lines) / scan.seconds, scan.alerts,
                    floor, candidates.size(), present, ratio);
        if (lines == 10000 && compare) {
            BenchMachine uncached;
            buildMachine(uncached, FileCount);
            const ScanTime slow = timeScan(uncached, text, false);
            std::printf("10000 lines without caches: %.3f s (%zu alerts); uncached/cached %.2f\n",
                        slow.seconds, slow.alerts, slow.seconds / scan.seconds);
        }
    }
    std::printf("scan/floor ratio: %.2f\n", ratio);
    return 0;
}
