// The quick scan on a real Wine prefix against the presence probes it
// replaces: 100 000 files under C:\vq-bench, 150 running programs, 300 Run
// values, databases of 10 000 and 100 000 lines in every line form (their
// roots the prefix's own folders). Prints what bench_scan prints; the last
// line is "scan/floor ratio: X". Usage: bench_scan_wine.exe IDLE_EXE [LINES...]
// (database sizes, 10000 and 100000 by default). The run without caches
// takes a database of 200 lines, with caches too for the ratio: without
// them each line opens every running program again, about a second a line
// under Wine.

#include "../scan_bench_data.h"

#include "base/ansi_text.h"
#include "engine/file_presence.h"
#include "engine/quick_scan.h"
#include "platform/win32/win32_machine.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vq::bench;
using Clock = BenchClock;

constexpr const char* Root = "C:\\vq-bench";
constexpr const char* RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::size_t FileCount = 100000;
constexpr std::size_t ProcessCount = 150;
constexpr std::size_t RunValueCount = 300;

// The same names every run.
std::vector<std::string> filePaths() {
    Random random;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < FileCount; ++i) {
        const std::string folder =
            i % 2 == 0 ? std::string(Root) + "\\sys"
                       : std::string(Root) + "\\apps\\App" + std::to_string(i % 400);
        paths.push_back(folder + "\\" + word(random) + std::to_string(i) + ".exe");
    }
    return paths;
}

// Files already there (an earlier run, or made by the script from
// "--list") are kept: under Wine each new name costs a search of a folder
// that grows to 50 000 names.
std::vector<std::string> makeFiles(vq::Files& files) {
    const std::vector<std::string> paths = filePaths();
    for (const std::string& path : paths) {
        if (files.fileExists(path)) continue;
        (void)files.createDirectories(vq::excludeTrailingBackslash(vq::extractFilePath(path)));
        (void)files.writeFile(path, "content of " + path);
    }
    return paths;
}

struct Started {
    std::vector<HANDLE> processes;
    ~Started() {
        for (HANDLE process : processes) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
};

void startPrograms(vq::Files& files, const std::string& idleExe, Started& started) {
    Random random;
    const std::string folder = std::string(Root) + "\\running";
    (void)files.createDirectories(folder);
    for (std::size_t i = 0; i < ProcessCount; ++i) {
        const std::string path = folder + "\\" + word(random) + "run" + std::to_string(i) + ".exe";
        if (!files.fileExists(path)) (void)files.copyFile(idleExe, path, false);
        std::string command = "\"" + path + "\" 900";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            started.processes.push_back(info.hProcess);
        }
    }
}

std::vector<std::string> runValues(const std::vector<std::string>& files) {
    Random random;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < RunValueCount; ++i) {
        const std::string& path = files[random.below(files.size())];
        values.push_back(i % 3 == 0 ? "\"" + path + "\" /min" : path);
    }
    return values;
}

void setRunValues(vq::Registry& registry, const std::vector<std::string>& values, bool set) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string name = "VqBench" + std::to_string(i);
        if (set)
            (void)registry.writeString(vq::RootKey::CurrentUser, RunKey, name, values[i]);
        else
            (void)registry.deleteValue(vq::RootKey::CurrentUser, RunKey, name);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: bench_scan_wine.exe IDLE_EXE [LINES...] | --list\n");
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        // The files to make, one path a line; each holds "content of " + its path.
        for (const std::string& path : filePaths())
            std::printf("%s\n", path.c_str());
        return 0;
    }
    vq::Win32Machine machine;
    auto start = Clock::now();
    const std::vector<std::string> files = makeFiles(machine.files());
    std::printf("%zu files under %s ready in %.1f s\n", files.size(), Root, secondsSince(start));
    std::fflush(stdout);
    Started started;
    startPrograms(machine.files(), argv[1], started);
    const std::vector<std::string> values = runValues(files);
    setRunValues(machine.registry(), values, true);
    const std::string locations = std::string(Root) + "\\RegBase.rgk";
    (void)machine.files().writeFile(locations, RunKeyLocations);
    std::printf("%zu programs running, %zu Run values\n", started.processes.size(), values.size());
    std::fflush(stdout);
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i)
        if (const long n = std::atol(argv[i]); n > 0 && n <= 1000000)
            sizes.push_back(std::size_t(n));
    if (sizes.empty()) sizes = {10000, 100000};

    double ratio = 0;
    for (const std::size_t lines : sizes) {
        const std::string text = databaseText(files, lines);
        const std::vector<std::string> candidates = candidatesOf(machine, text);
        std::size_t present = 0;
        start = Clock::now();
        for (const std::string& path : candidates)
            present += vq::FilePresent(machine.files(), path) ? 1 : 0;
        const double floor = secondsSince(start);
        const ScanTime scan = timeQuickScan(machine, text, locations, vq::ScanCaches::On);
        ratio = floor > 0 ? scan.seconds / floor : 0;
        std::printf("%zu lines: scan %.3f s (%.0f lines/s, %zu alerts); floor %.3f s (%zu "
                    "probes, %zu present); scan/floor %.2f\n",
                    lines, scan.seconds, static_cast<double>(lines) / scan.seconds, scan.alerts,
                    floor, candidates.size(), present, ratio);
        std::fflush(stdout);
    }
    {
        constexpr std::size_t UncachedLines = 200;
        const std::string text = databaseText(files, UncachedLines);
        const ScanTime fast = timeQuickScan(machine, text, locations, vq::ScanCaches::On);
        const ScanTime slow = timeQuickScan(machine, text, locations, vq::ScanCaches::Off);
        std::printf("%zu lines: with caches %.3f s (%zu alerts), without %.3f s (%zu alerts); "
                    "uncached/cached %.2f\n",
                    UncachedLines, fast.seconds, fast.alerts, slow.seconds, slow.alerts,
                    slow.seconds / fast.seconds);
        std::fflush(stdout);
    }
    setRunValues(machine.registry(), values, false);
    std::printf("scan/floor ratio: %.2f\n", ratio);
    return 0;
}
