#include "engine/running_processes.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/presence_test.h"
#include "platform/clock.h"
#include "platform/processes.h"

namespace vq {

RunningProcesses::RunningProcesses(Processes& processes, PresenceTest& presence, Clock& clock)
    : processes_(processes), presence_(presence), clock_(clock) {}

const std::vector<std::string>& RunningProcesses::paths() {
    if (fresh_ && clock_.tickCount() - readAt_ < MaxAgeMs) return paths_;
    paths_.clear();
    lowerPaths_.clear();
    std::unordered_map<std::uint32_t, KnownProcess> known;
    // A snapshot that cannot be taken lists nothing.
    for (ProcessEntry& entry : processes_.list().valueOr({})) {
        std::string text;
        const auto found = known_.find(entry.pid);
        if (entry.pid == 0) {
            text = "System Idle Process";
        } else if (found != known_.end() && found->second.exeName == entry.exeName) {
            text = found->second.text;
        } else if (Result<std::string> path = processes_.imagePath(entry.pid)) {
            text = std::move(*path);
        } else {
            text = entry.exeName;
        }
        if (presence_.present(text)) {
            paths_.push_back(text);
            lowerPaths_.push_back(ansiLowerCase(text));
        }
        known.emplace(entry.pid, KnownProcess{std::move(entry.exeName), std::move(text)});
    }
    known_ = std::move(known);
    readAt_ = clock_.tickCount();
    fresh_ = true;
    return paths_;
}

const std::vector<std::string>& RunningProcesses::lowerPaths() {
    paths();
    return lowerPaths_;
}

std::string FindRunningProcess(RunningProcesses& running, Files& files, const std::string& fragment,
                               const std::string& md5) {
    if (!fragment.empty()) {
        const std::string lowerFragment = ansiLowerCase(fragment);
        // Both lists are members refreshed together; no call below reads again.
        const std::vector<std::string>& all = running.paths();
        const std::vector<std::string>& lower = running.lowerPaths();
        for (std::size_t i = 0; i < lower.size() && i < all.size(); ++i)
            if (lower[i].find(lowerFragment) != std::string::npos) return all[i];
        return {};
    }
    if (md5.empty()) return {};
    for (const std::string& path : running.paths())
        if (FileMd5Hex(files, path) == md5) return path;
    return {};
}

} // namespace vq
