/*
 * Wires together what one snapshot needs from a machine: folders resolved with the user's
 * overrides, a presence test on the machine's files, a command-path resolver anchored on the
 * system and Windows folders, and the running process list. It then hands them all to
 * BuildSystemSnapshot.
 */
#include "engine/snapshot_taking.h"

#include "engine/command_path.h"
#include "engine/folder_macros.h"
#include "engine/listed_presence.h"
#include "engine/running_processes.h"
#include "platform/machine.h"

namespace vq {

std::vector<std::string> TakeSystemSnapshot(Machine& machine, FolderLookups& lookups,
                                            const FolderOverrides& overrides,
                                            const SnapshotSources& sources,
                                            const SnapshotKinds& kinds,
                                            const std::function<void(const std::string&)>& progress,
                                            const std::function<void()>& pump) {
    ScanFolders folders(lookups, overrides);
    ListedPresence presence(machine.files());
    CommandPathResolver resolver(presence, folders.systemFolder(), folders.windowsFolder());
    RunningProcesses running(machine.processes(), presence, machine.clock());
    // No completeness flag is passed, so a failed process listing is not reported to this caller.
    return BuildSystemSnapshot(machine, sources, kinds, running, resolver, machine.files(),
                               progress, pump);
}

} // namespace vq
