#pragma once
// An in-memory process table: processes with their parent, executable name
// and full path; processes that cannot be opened (no image path) and
// processes that refuse to end; processes Windows marks critical;
// terminate() removes a process and records it.
// Linked to a FakeFiles, each process holds its image file as Windows does
// while it runs (see FakeFiles::mapImage).

#include "platform/processes.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class FakeFiles;

struct FakeProcess {
    std::uint32_t pid = 0; // 0 when added: the next free id is given
    std::uint32_t parentPid = 0;
    std::string exeName;      // "" when added: taken from the path's file name
    std::string path;         // "" when the process has no readable path
    bool canOpen = true;      // false: imagePath() and terminate() fail (AccessDenied)
    bool canTerminate = true; // false: terminate() fails
    bool critical = false;    // Windows marks it critical (isCritical)
    // requestTermination() leaves it running, its image held, until the
    // next list(): it ends a moment after it was asked to.
    bool endsLate = false;
};

struct TerminatedProcess {
    std::uint32_t pid = 0;
    std::string exeName;
    std::uint32_t exitCode = 0;
};

class FakeProcesses : public Processes {
  public:
    // An empty table; the current process id is 1000 until set. imagePath()
    // fails for a process that cannot be opened, gives "" for one that can
    // but has no path.
    FakeProcesses() = default;
    // Processes whose images `files` locks while they run.
    explicit FakeProcesses(FakeFiles& files) : files_(&files) {}

    // AccessDenied while the snapshot is made to fail.
    Result<std::vector<ProcessEntry>> list() override;
    Result<std::string> imagePath(std::uint32_t pid) override;
    Status terminate(std::uint32_t pid, std::uint32_t exitCode) override;
    // Ends the process at once, or at the next list() when it ends late.
    Status requestTermination(std::uint32_t pid, std::uint32_t exitCode) override;
    // Fails like imagePath() for a process that cannot be opened or is missing.
    Result<bool> isCritical(std::uint32_t pid) override;
    std::uint32_t currentProcessId() override;
    // The path of the current process's entry.
    Result<std::string> currentExecutablePath() override;

    // --- test set-up ---
    std::uint32_t add(FakeProcess process); // returns the pid
    // Adds a process that can be opened and ended, with `path` as its image.
    std::uint32_t add(const std::string& path, std::uint32_t parentPid = 0);
    void remove(std::uint32_t pid);
    void clear();
    void setCurrentProcessId(std::uint32_t pid);
    void setSnapshotFails(bool fails); // list() returns nothing
    std::optional<FakeProcess> find(std::uint32_t pid);
    // Pids of the running processes with this executable name (any case).
    std::vector<std::uint32_t> findByName(const std::string& exeName);

    std::vector<TerminatedProcess> terminated();

  private:
    void mapImage(const FakeProcess& p);
    void unmapImage(std::uint32_t pid);
    // Ends the processes asked to end late; the mutex is held.
    void endAsked();

    FakeFiles* files_ = nullptr;
    std::mutex mutex_;
    std::vector<FakeProcess> table_;
    std::vector<TerminatedProcess> terminated_;
    std::vector<TerminatedProcess> asked_; // asked to end, still running
    std::uint32_t current_ = 1000;
    std::uint32_t nextPid_ = 1200;
    bool snapshotFails_ = false;
};

} // namespace vq
