#pragma once
// The system snapshot taken outside a quick scan (the full report log takes
// a fresh one), with the same folders, resolver and process list a scan uses.

#include "engine/system_snapshot.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class FolderLookups;
class FolderOverrides;
class Machine;

std::vector<std::string> TakeSystemSnapshot(Machine& machine, FolderLookups& lookups,
                                            const FolderOverrides& overrides,
                                            const SnapshotSources& sources,
                                            const SnapshotKinds& kinds,
                                            const std::function<void(const std::string&)>& progress,
                                            const std::function<void()>& pump);

} // namespace vq
