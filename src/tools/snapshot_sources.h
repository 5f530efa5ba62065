#pragma once
// The texts the snapshot resolves, taken from the lists of the startup
// pages, the service manager and the System.ini autostarts.

#include "engine/system_snapshot.h"
#include "shared/startup_value.h"
#include "tools/ini_autostarts.h"
#include "tools/service_list.h"
#include "tools/startup_programs.h"

#include <string>
#include <vector>

namespace vq {

class Machine;

// From the lists as a window holds them: the Run values' data, the
// startup-folder items' commands, the services' paths (services that could
// not be read show no path) and every System.ini line.
SnapshotSources SnapshotSourcesFrom(const std::vector<StartupF>& runValues,
                                    const std::vector<StartupFolderEntry>& folderEntries,
                                    const std::vector<ServiceRecord>& services,
                                    const std::vector<IniAutostart>& systemIni);

// Every list read afresh, for a scan without windows; `locationsPath` is the
// registry locations file the Startup files page reads.
SnapshotSources ReadSnapshotSources(Machine& machine, const std::string& locationsPath);

} // namespace vq
