#pragma once
// The texts the snapshot resolves, taken from the lists of the startup
// pages, the service manager and the System.ini autostarts.

#include "engine/system_snapshot.h"
#include "system/ini_autostarts.h"
#include "system/service_list.h"
#include "system/startup_programs.h"
#include "system/startup_value.h"

#include <string>
#include <vector>

namespace vq {

// From the lists as a window holds them: the Run values' data, the
// startup-folder items' commands, the services' paths (services that could
// not be read show no path) and every System.ini line.
SnapshotSources SnapshotSourcesFrom(const std::vector<StartupF>& runValues,
                                    const std::vector<StartupFolderEntry>& folderEntries,
                                    const std::vector<ServiceRecord>& services,
                                    const std::vector<IniAutostart>& systemIni);

} // namespace vq
