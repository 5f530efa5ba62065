#pragma once
// The running programs a scan looks among: the full image paths of the
// processes whose file is present, read once and reused while they are
// fresh. A scan lists them for every database entry; enumerating and opening
// every process each time would cost the scan more than the entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vq {

class Clock;
class Files;
class PresenceTest;
class Processes;

class RunningProcesses {
  public:
    // A list older than this (counted from the end of its reading) is read
    // again.
    static constexpr std::uint64_t MaxAgeMs = 1000;

    RunningProcesses(Processes& processes, PresenceTest& presence, Clock& clock);
    // In the order the system enumerates the processes; only paths whose file
    // is present.
    const std::vector<std::string>& paths();
    // The same paths lower-cased, for lookups that ignore case.
    const std::vector<std::string>& lowerPaths();
    // The first path that holds `fragment` (ignoring case); nullptr when
    // none does.
    const std::string* firstHolding(const std::string& fragment);
    // Whether a process of the last reading runs the file `path`: its image
    // path was read and names that file (as KillProcessesOfFile compares
    // them), whether the file is present or not.
    bool runsFile(const std::string& path);
    // Whether the last reading could not take the process list (it then
    // lists nothing).
    bool listFailed() const { return listFailed_; }
    // The next paths() reads the list again, every process opened afresh
    // (after the scan ended a process).
    void invalidate() {
        fresh_ = false;
        known_.clear();
    }

  private:
    Processes& processes_;
    PresenceTest& presence_;
    Clock& clock_;
    // A process that is still listed under the same id and name keeps the
    // text read for it: opening every process again costs several
    // milliseconds each under Wine, more than a second for a busy machine.
    struct KnownProcess {
        std::string exeName;
        std::string text;
        bool imageRead = false; // text is the image path, not the listed name
    };
    std::unordered_map<std::uint32_t, KnownProcess> known_;
    std::vector<std::string> paths_;
    std::vector<std::string> lowerPaths_;
    // Every lower-cased path's tails from each backslash on, sorted, with the
    // path's place: a scan looks up "\" + a file name for every database
    // entry, and a binary search beats a pass over every path.
    std::vector<std::pair<std::string_view, std::size_t>> tails_;
    // The image paths read, lower-cased.
    std::unordered_set<std::string> imagePaths_;
    std::uint64_t readAt_ = 0;
    bool fresh_ = false;
    bool listFailed_ = false;
};

// The first running program whose path holds `fragment` (ignoring case);
// without a fragment, the first whose content has the MD5 `md5`; "" when
// none matches or both are empty.
std::string FindRunningProcess(RunningProcesses& running, Files& files, const std::string& fragment,
                               const std::string& md5);

} // namespace vq
