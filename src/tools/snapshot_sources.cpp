/*
 * Gathers the texts a system snapshot resolves. They are either copied from lists a window already
 * holds, or read afresh through the machine for the Run values, startup folders, services and
 * System.ini, then passed through the same copying step.
 */
#include "tools/snapshot_sources.h"

#include "platform/machine.h"
#include "tools/startup_values.h"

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
    // Services whose record carries a read error add no path, so servicePaths can be shorter than
    // the service list.
    for (const ServiceRecord& service : services)
        if (service.error == ServiceReadError::None)
            sources.servicePaths.push_back(service.binaryPath);
    for (const IniAutostart& line : systemIni)
        sources.systemIniItems.push_back(line.line);
    return sources;
}

SnapshotSources ReadSnapshotSources(Machine& machine, const std::string& locationsPath) {
    const std::vector<StartupF> runValues =
        readStartupValues(machine.registry(), machine.files(), locationsPath, {});
    // The startup list must be loaded before its folderEntries are handed to SnapshotSourcesFrom
    // below.
    StartupPrograms startup(machine);
    startup.load();
    ServiceList services(machine);
    (void)services.refresh(); // a list that fails is empty
    std::vector<IniAutostart> systemIni;
    (void)readIniAutostarts(machine.files(), machine.systemInfo(), "System.ini", systemIni);
    return SnapshotSourcesFrom(runValues, startup.folderEntries(), services.services(), systemIni);
}

} // namespace vq
