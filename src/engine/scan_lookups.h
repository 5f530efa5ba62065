#pragma once
// What a quick scan asks the machine through: file presence, command texts,
// folder macros and the running programs. The program's scans remember the
// answers for the scan; the benchmark's peer asks the machine afresh every
// time, to show what remembering saves. The choice is made once, when the
// scan is set up (MakeScanLookups); the scan itself never asks which it got.

#include "engine/command_path.h"
#include "engine/folder_macros.h"
#include "engine/presence_test.h"
#include "engine/running_processes.h"

#include <memory>
#include <string>

namespace vq {

class FolderLookups;
class FolderOverrides;
class Machine;

enum class ScanCaches {
    On,  // every answer kept for the scan (the program)
    Off, // every question asked afresh (the benchmark's peer)
};

class ScanLookups {
  public:
    virtual ~ScanLookups() = default;

    virtual PresenceTest& presence() = 0;
    virtual CommandPathResolver& commands() = 0;
    // The folders of a database line's macros and markers.
    virtual ScanFolders& folders() = 0;
    // The running programs as a lookup by name should see them.
    virtual RunningProcesses& running() = 0;
    // Whether a "<>" search of `pattern`, whose list must hold `fixed`, may
    // find anything: false only when the folder's listing rules it out.
    virtual bool worthSearching(const std::string& pattern, const std::string& fixed) = 0;
    // Whether a program may be running the file `path`, so that ending it is
    // worth a fresh process list.
    virtual bool mayRun(const std::string& path) = 0;
};

// `lookups` and `overrides` outlive the result.
std::unique_ptr<ScanLookups> MakeScanLookups(Machine& machine, FolderLookups& lookups,
                                             const FolderOverrides& overrides, ScanCaches caches);

} // namespace vq
