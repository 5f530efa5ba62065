/*
 * Keeps, for at most MaxAgeMs or until invalidate(), one reading of the running processes: image
 * paths of processes whose file is present, their lower-cased copies, sorted backslash tails for
 * fast lookups, the set of image paths actually read, and a per-id cache of what each process
 * yielded. Every query calls paths() first, so it always answers from a reading no older than
 * MaxAgeMs. FindRunningProcess searches by fragment, or else by the MD5 of each present path's
 * content.
 */
#include "engine/running_processes.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/presence_test.h"
#include "platform/clock.h"
#include "platform/processes.h"

#include <algorithm>
#include <utility>

namespace vq {

RunningProcesses::RunningProcesses(Processes& processes, PresenceTest& presence, Clock& clock)
    : processes_(processes), presence_(presence), clock_(clock) {}

const std::vector<std::string>& RunningProcesses::paths() {
    if (fresh_ && clock_.tickCount() - readAt_ < MaxAgeMs) return paths_;
    paths_.clear();
    lowerPaths_.clear();
    // Built anew so that processes no longer listed drop out of known_ when it is replaced below.
    std::unordered_map<std::uint32_t, KnownProcess> known;
    imagePaths_.clear();
    // A snapshot that cannot be taken lists nothing.
    Result<std::vector<ProcessEntry>> listed = processes_.list();
    listFailed_ = !listed;
    // A failed snapshot gives an empty list, so the loop runs zero times.
    for (ProcessEntry& entry : std::move(listed).valueOr({})) {
        std::string text;
        bool imageRead = false;
        const auto found = known_.find(entry.pid);
        if (entry.pid == 0) {
            text = "System Idle Process";
        } else if (found != known_.end() && found->second.exeName == entry.exeName) {
            text = found->second.text;
            imageRead = found->second.imageRead;
        } else if (Result<std::string> path = processes_.imagePath(entry.pid)) {
            text = std::move(*path);
            // An empty image path does not count as read.
            imageRead = !text.empty();
        } else {
            // The listed exe name alone never enters imagePaths_, so runsFile cannot match it.
            text = entry.exeName;
        }
        if (presence_.present(text)) {
            paths_.push_back(text);
            lowerPaths_.push_back(ansiLowerCase(text));
        }
        if (imageRead) imagePaths_.insert(ansiLowerCase(text));
        known.emplace(entry.pid,
                      KnownProcess{std::move(entry.exeName), std::move(text), imageRead});
    }
    known_ = std::move(known);
    tails_.clear();
    // tails_ holds views into lowerPaths_, so both are rebuilt together. E.g. "c:\a\b.exe" gives
    // "\a\b.exe" and "\b.exe".
    for (std::size_t i = 0; i < lowerPaths_.size(); ++i) {
        const std::string_view path = lowerPaths_[i];
        for (std::size_t at = path.find('\\'); at != std::string_view::npos;
             at = path.find('\\', at + 1))
            tails_.emplace_back(path.substr(at), i);
    }
    std::sort(tails_.begin(), tails_.end());
    readAt_ = clock_.tickCount();
    fresh_ = true;
    return paths_;
}

const std::vector<std::string>& RunningProcesses::lowerPaths() {
    paths();
    return lowerPaths_;
}

const std::string* RunningProcesses::firstHolding(const std::string& fragment) {
    paths();
    const std::string lower = ansiLowerCase(fragment);
    std::size_t first = paths_.size();
    // Tails starting with the fragment sit together from lower_bound on; the smallest index among
    // them is the earliest path.
    if (lower.starts_with('\\')) {
        // A match starts at a backslash: it begins one of the tails.
        for (auto it = std::lower_bound(tails_.begin(), tails_.end(),
                                        std::pair<std::string_view, std::size_t>(lower, 0));
             it != tails_.end() && it->first.starts_with(lower); ++it)
            first = std::min(first, it->second);
    } else {
        for (std::size_t i = 0; i < lowerPaths_.size() && first == paths_.size(); ++i)
            if (lowerPaths_[i].find(lower) != std::string::npos) first = i;
    }
    return first < paths_.size() ? &paths_[first] : nullptr;
}

bool RunningProcesses::runsFile(const std::string& path) {
    paths();
    return imagePaths_.contains(ansiLowerCase(path));
}

std::string FindRunningProcess(RunningProcesses& running, Files& files, const std::string& fragment,
                               const std::string& md5) {
    if (!fragment.empty()) {
        const std::string* path = running.firstHolding(fragment);
        return path ? *path : std::string();
    }
    if (md5.empty()) return {};
    // Hashes one present path after another until one matches.
    for (const std::string& path : running.paths())
        if (FileMd5Hex(files, path) == md5) return path;
    return {};
}

} // namespace vq
