#include "engine/running_processes.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/presence_test.h"
#include "engine/process_listing.h"
#include "platform/clock.h"

namespace vq {

RunningProcesses::RunningProcesses(Processes& processes, PresenceTest& presence, Clock& clock)
    : processes_(processes), presence_(presence), clock_(clock) {}

const std::vector<std::string>& RunningProcesses::paths() {
    const std::uint64_t now = clock_.tickCount();
    if (fresh_ && now - readAt_ < MaxAgeMs) return paths_;
    paths_.clear();
    for (ProcessLine& line : ListProcesses(processes_, true))
        if (presence_.present(line.text)) paths_.push_back(std::move(line.text));
    readAt_ = now;
    fresh_ = true;
    return paths_;
}

std::string FindRunningProcess(RunningProcesses& running, Files& files, const std::string& fragment,
                               const std::string& md5) {
    if (!fragment.empty()) {
        const std::string lowerFragment = ansiLowerCase(fragment);
        for (const std::string& path : running.paths())
            if (ansiLowerCase(path).find(lowerFragment) != std::string::npos) return path;
        return {};
    }
    if (md5.empty()) return {};
    for (const std::string& path : running.paths())
        if (FileMd5Hex(files, path) == md5) return path;
    return {};
}

} // namespace vq
