// The quick scan against the bare presence probes it replaces: a fake
// machine with 150 processes, 300 autostarts and 100 000 files, databases of
// 10 000 and 100 000 lines in every line form. Prints lines per second, the
// floor (only the presence tests of the candidates the scan must probe, each
// asked of the file system), their ratio, and on 10 000 lines the ratio of a
// run with every cache off to the normal run. Last line: "scan/floor ratio: X".

#include "scan_bench_data.h"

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

using namespace vq::bench;
using Clock = BenchClock;

constexpr const char* LocationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";

struct BenchMachine {
    vq::FakeMachine machine;
    std::vector<std::string> files;      // every generated file
    std::vector<std::string> runValues;  // the autostarts
    std::vector<std::string> processMd5; // hashes of running files
};

void buildMachine(BenchMachine& bench, std::size_t fileCount) {
    Random random;
    bench.files = addBenchFiles(bench.machine, random, fileCount);
    for (std::size_t i = 0; i < 150; ++i)
        bench.machine.processes().add(bench.files[random.below(bench.files.size())]);
    bench.runValues = addBenchRunValues(bench.machine, random, bench.files, 300);
    bench.machine.files().addFile(LocationsPath, RunKeyLocations);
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
        const std::string text = databaseText(normal.files, lines);
        const std::vector<std::string> candidates = candidatesOf(normal.machine, text);
        std::size_t present = 0;
        const double floor = timeFloor(normal, candidates, present);
        const ScanTime scan =
            timeQuickScan(normal.machine, text, LocationsPath, vq::ScanCaches::On);
        ratio = floor > 0 ? scan.seconds / floor : 0;
        std::printf("%zu lines: scan %.3f s (%.0f lines/s, %zu alerts); floor %.3f s (%zu "
                    "probes, %zu present); scan/floor %.2f\n",
                    lines, scan.seconds, static_cast<double>(lines) / scan.seconds, scan.alerts,
                    floor, candidates.size(), present, ratio);
        if (lines == 10000 && compare) {
            BenchMachine uncached;
            buildMachine(uncached, FileCount);
            const ScanTime slow =
                timeQuickScan(uncached.machine, text, LocationsPath, vq::ScanCaches::Off);
            std::printf("10000 lines without caches: %.3f s (%zu alerts); uncached/cached %.2f\n",
                        slow.seconds, slow.alerts, slow.seconds / scan.seconds);
        }
    }
    std::printf("scan/floor ratio: %.2f\n", ratio);
    return 0;
}
