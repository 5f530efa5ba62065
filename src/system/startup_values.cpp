/*
 * Serves the Startup files page. It reads each value the registry locations file names, optionally
 * writing report lines, and deletes a chosen value after the registry backup keeps it. Values and
 * their printable places are gathered side by side so that the report pairs them by index.
 */
#include "system/startup_values.h"

#include "engine/registry_backup.h"
#include "engine/registry_locations.h"
#include "platform/registry.h"

namespace vq {

std::vector<StartupF> readStartupValues(Registry& registry, Files& files,
                                        const std::string& locationsPath,
                                        const std::function<void(const std::string&)>& reportLine) {
    std::vector<StartupF> values;
    std::vector<std::string> places;
    const bool read =
        walkRegistryLocations(registry, files, locationsPath, [&](const LocatedValue& value) {
            values.push_back({value.root, value.keyPath, value.name, value.data});
            // places[i] always belongs to values[i]: both are pushed in the same callback. The
            // root is printed by its name from rootCode.
            places.push_back(RootKeyName(value.rootCode) + "\\" + value.keyPath + "\\" +
                             value.name);
        });
    // Report lines are written only when the walk reports success and a callback was given. The
    // header line is written even when no value was found.
    if (read && reportLine) {
        reportLine("Startup files:");
        for (std::size_t i = 0; i < values.size(); ++i) {
            reportLine(places[i]);
            reportLine("[" + values[i].valueData + "]");
        }
    }
    return values;
}

StartupValueDeletion deleteStartupValue(Registry& registry, const StartupF& value,
                                        RegistryBackup& backup) {
    // Opened for writing, and made again when it went meanwhile.
    if (!registry.createKey(value.rootKey, value.keyPath))
        return StartupValueDeletion::KeyCannotOpen;
    // A value already absent reports NotThere instead of attempting a delete and failing.
    if (!registry.readValue(value.rootKey, value.keyPath, value.valueName))
        return StartupValueDeletion::NotThere;
    // The deletion goes through DeleteValueKept, so the backup is written before the value is
    // removed; a failure there reports DeleteFailed.
    return DeleteValueKept(registry, backup, value.rootKey, value.keyPath, value.valueName).ok()
               ? StartupValueDeletion::Deleted
               : StartupValueDeletion::DeleteFailed;
}

} // namespace vq
