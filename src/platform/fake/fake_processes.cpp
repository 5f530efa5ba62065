/*
 * Keeps a mutex-guarded table of fake processes that tests fill through add() and that the
 * Processes calls read and end. Ending a process, whether by terminate(), remove(), clear() or
 * late at the next list(), also drops its image mapping in the linked FakeFiles; terminate() and
 * late endings also record it in the terminated list. requestTermination() only queues a process
 * marked endsLate. The queue is drained under the lock at the start of list(), so a test sees the
 * process running until it takes a new snapshot.
 */
#include "platform/fake/fake_processes.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_files.h"

#include <algorithm>

namespace vq {

Result<std::vector<ProcessEntry>> FakeProcesses::list() {
    std::lock_guard lock(mutex_);
    // Late endings happen before the failure check, so even a failing snapshot ends the queued
    // processes.
    endAsked();
    if (snapshotFails_) return Failure{WinError::AccessDenied};
    std::vector<ProcessEntry> out;
    for (const FakeProcess& p : table_)
        out.push_back({p.pid, p.parentPid, p.exeName});
    return out;
}

Result<std::string> FakeProcesses::imagePath(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    for (const FakeProcess& p : table_)
        if (p.pid == pid) {
            // A process that can be opened but has no path yields an empty string, not an error.
            if (!p.canOpen) return Failure{WinError::AccessDenied};
            return p.path;
        }
    // OpenProcess of an id that runs nothing.
    return Failure{WinError::InvalidParameter};
}

Status FakeProcesses::terminate(std::uint32_t pid, std::uint32_t exitCode) {
    std::lock_guard lock(mutex_);
    for (auto it = table_.begin(); it != table_.end(); ++it)
        if (it->pid == pid) {
            // Both flags must allow it. The entry is recorded before erase() invalidates the
            // iterator.
            if (!it->canTerminate || !it->canOpen) return Failure{WinError::AccessDenied};
            terminated_.push_back({pid, it->exeName, exitCode});
            table_.erase(it);
            unmapImage(pid);
            return succeeded();
        }
    return Failure{WinError::InvalidParameter};
}

Status FakeProcesses::requestTermination(std::uint32_t pid, std::uint32_t exitCode) {
    {
        // The lock is scoped so it is released before the fall-through to terminate(), which takes
        // the same non-recursive mutex itself.
        std::lock_guard lock(mutex_);
        for (const FakeProcess& p : table_)
            if (p.pid == pid && p.endsLate && p.canOpen && p.canTerminate) {
                // A repeated request is queued once, and the first request's exit code is the one
                // recorded.
                if (std::none_of(asked_.begin(), asked_.end(),
                                 [&](const TerminatedProcess& a) { return a.pid == pid; }))
                    asked_.push_back({pid, p.exeName, exitCode});
                return succeeded();
            }
    }
    // The process is not a late ender, or it refuses: terminate() ends it now or returns its
    // failure.
    return terminate(pid, exitCode);
}

void FakeProcesses::endAsked() {
    for (const TerminatedProcess& asked : asked_) {
        const auto it = std::find_if(table_.begin(), table_.end(),
                                     [&](const FakeProcess& p) { return p.pid == asked.pid; });
        // A queued process removed in the meantime is skipped, not recorded.
        if (it == table_.end()) continue;
        terminated_.push_back(asked);
        table_.erase(it);
        unmapImage(asked.pid);
    }
    asked_.clear();
}

Result<bool> FakeProcesses::isCritical(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    for (const FakeProcess& p : table_)
        if (p.pid == pid) {
            if (!p.canOpen) return Failure{WinError::AccessDenied};
            return p.critical;
        }
    return Failure{WinError::InvalidParameter};
}

std::uint32_t FakeProcesses::currentProcessId() {
    std::lock_guard lock(mutex_);
    return current_;
}

Result<std::string> FakeProcesses::currentExecutablePath() {
    std::lock_guard lock(mutex_);
    for (const FakeProcess& p : table_)
        if (p.pid == current_ && !p.path.empty()) return p.path;
    // A table without the current process: as a module name that cannot be read.
    return Failure{WinError::InvalidHandle};
}

std::uint32_t FakeProcesses::add(FakeProcess process) {
    std::lock_guard lock(mutex_);
    // Automatic ids step by 4 from nextPid_, skipping ids in use and the current process id. For
    // example, with nextPid_ at 1200 and 1200 taken, the process gets 1204 and nextPid_ becomes
    // 1208.
    if (process.pid == 0) {
        auto used = [&](std::uint32_t pid) {
            return std::any_of(table_.begin(), table_.end(),
                               [&](const FakeProcess& p) { return p.pid == pid; });
        };
        while (used(nextPid_) || nextPid_ == current_)
            nextPid_ += 4;
        process.pid = nextPid_;
        nextPid_ += 4;
    }
    if (process.exeName.empty()) process.exeName = extractFileName(process.path);
    // Mapping comes first, so an empty path releases any image the replaced entry held.
    mapImage(process);
    // An existing pid is overwritten in place, keeping its position in list().
    for (FakeProcess& p : table_)
        if (p.pid == process.pid) {
            p = process;
            return process.pid;
        }
    table_.push_back(process);
    return process.pid;
}

std::uint32_t FakeProcesses::add(const std::string& path, std::uint32_t parentPid) {
    // Takes no lock itself, since the other add() locks.
    FakeProcess p;
    p.path = path;
    p.parentPid = parentPid;
    return add(p);
}

void FakeProcesses::remove(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    unmapImage(pid);
    table_.erase(std::remove_if(table_.begin(), table_.end(),
                                [&](const FakeProcess& p) { return p.pid == pid; }),
                 table_.end());
}

// terminated_ and asked_ are left as they are.
void FakeProcesses::clear() {
    std::lock_guard lock(mutex_);
    for (const FakeProcess& p : table_)
        unmapImage(p.pid);
    table_.clear();
}

void FakeProcesses::setCurrentProcessId(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    current_ = pid;
}

void FakeProcesses::setSnapshotFails(bool fails) {
    std::lock_guard lock(mutex_);
    snapshotFails_ = fails;
}

std::optional<FakeProcess> FakeProcesses::find(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    for (const FakeProcess& p : table_)
        if (p.pid == pid) return p;
    return std::nullopt;
}

std::vector<std::uint32_t> FakeProcesses::findByName(const std::string& exeName) {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> out;
    for (const FakeProcess& p : table_)
        if (sameText(p.exeName, exeName)) out.push_back(p.pid);
    return out;
}

void FakeProcesses::mapImage(const FakeProcess& p) {
    // Without a linked FakeFiles, images are not tracked.
    if (!files_) return;
    if (p.path.empty())
        files_->unmapImage(p.pid);
    else
        files_->mapImage(p.pid, p.path);
}

void FakeProcesses::unmapImage(std::uint32_t pid) {
    if (files_) files_->unmapImage(pid);
}

std::vector<TerminatedProcess> FakeProcesses::terminated() {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock.
    return terminated_;
}

} // namespace vq
