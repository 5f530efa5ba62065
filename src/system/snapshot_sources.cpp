/*
 * Flattens the lists a window holds into the texts the snapshot resolves. Each Run value's data,
 * each startup-folder target and each System.ini line is copied in the order given. Services add
 * their binary path only when they were read without error.
 */
#include "system/snapshot_sources.h"

namespace vq {

SnapshotSources SnapshotSourcesFrom(const std::vector<StartupF>& runValues,
                                    const std::vector<StartupFolderEntry>& folderEntries,
                                    const std::vector<ServiceRecord>& services,
                                    const std::vector<IniAutostart>& systemIni) {
    SnapshotSources sources;
    for (const StartupF& value : runValues)
        sources.runValueData.push_back(value.valueData);
    for (const StartupFolderEntry& entry : folderEntries)
        sources.startupCommands.push_back(entry.target);
    // A service with a read error adds nothing, so servicePaths can be shorter than services and
    // its positions do not match service positions.
    for (const ServiceRecord& service : services)
        if (service.error == ServiceReadError::None)
            sources.servicePaths.push_back(service.binaryPath);
    for (const IniAutostart& line : systemIni)
        sources.systemIniItems.push_back(line.line);
    return sources;
}

} // namespace vq
