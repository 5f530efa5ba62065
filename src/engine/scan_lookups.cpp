#include "engine/scan_lookups.h"

#include "engine/listed_presence.h"
#include "platform/machine.h"

namespace vq {

namespace {

// One listing per folder, each command text resolved once, the folders read
// once, the running programs reused for a second.
class RememberingLookups final : public ScanLookups {
  public:
    RememberingLookups(Machine& machine, FolderLookups& lookups, const FolderOverrides& overrides)
        : folders_(lookups, overrides), presence_(machine.files()),
          commands_(presence_, folders_.systemFolder(), folders_.windowsFolder()),
          running_(machine.processes(), presence_, machine.clock()) {}

    PresenceTest& presence() override { return presence_; }
    CommandPathResolver& commands() override { return commands_; }
    ScanFolders& folders() override { return folders_; }
    RunningProcesses& running() override { return running_; }

    bool worthSearching(const std::string& pattern, const std::string& fixed) override {
        if (fixed.empty()) return false;
        // A wildcard inside a folder name: the search decides.
        if (pattern.find('\\', fixed.size()) != std::string::npos) return true;
        return presence_.mayHoldNameWith(fixed);
    }

    // The list of the last second tells whether a program runs the file.
    bool mayRun(const std::string& path) override { return running_.runsFile(path); }

  private:
    ScanFolders folders_;
    ListedPresence presence_;
    CommandPathResolver commands_;
    RunningProcesses running_;
};

// Resolves every text again.
class FreshCommandPathResolver final : public CommandPathResolver {
  public:
    using CommandPathResolver::CommandPathResolver;
    const std::string& resolve(const std::string& text) override {
        answer_ = ResolveCommandPath(presence(), systemFolder(), windowsFolder(), text);
        return answer_;
    }

  private:
    std::string answer_;
};

// Every question goes to the machine: a probe per path, the folders read
// again for every line, the process list read again before every lookup.
class AskingLookups final : public ScanLookups {
  public:
    AskingLookups(Machine& machine, FolderLookups& lookups, const FolderOverrides& overrides)
        : lookups_(lookups), overrides_(overrides),
          folders_(std::make_unique<ScanFolders>(lookups, overrides)), presence_(machine.files()),
          commands_(presence_, folders_->systemFolder(), folders_->windowsFolder()),
          running_(machine.processes(), presence_, machine.clock()) {}

    PresenceTest& presence() override { return presence_; }
    CommandPathResolver& commands() override { return commands_; }
    ScanFolders& folders() override {
        folders_ = std::make_unique<ScanFolders>(lookups_, overrides_);
        return *folders_;
    }
    RunningProcesses& running() override {
        running_.invalidate();
        return running_;
    }
    bool worthSearching(const std::string&, const std::string&) override { return true; }
    bool mayRun(const std::string&) override { return true; }

  private:
    FolderLookups& lookups_;
    const FolderOverrides& overrides_;
    std::unique_ptr<ScanFolders> folders_;
    DirectPresence presence_;
    FreshCommandPathResolver commands_;
    RunningProcesses running_;
};

} // namespace

std::unique_ptr<ScanLookups> MakeScanLookups(Machine& machine, FolderLookups& lookups,
                                             const FolderOverrides& overrides, ScanCaches caches) {
    if (caches == ScanCaches::Off)
        return std::make_unique<AskingLookups>(machine, lookups, overrides);
    return std::make_unique<RememberingLookups>(machine, lookups, overrides);
}

} // namespace vq
