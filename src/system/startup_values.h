#pragma once
// The main window's Startup files page: every string value of the keys the
// registry locations file lists, and the deletion of chosen ones.

#include "system/startup_value.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class Files;
class Registry;
class RegistryBackup;

// The values in file order. `reportLine`, when given, receives the page's
// lines for the full report log: "Startup files:", then per value its
// place (root name, key path and value name joined by "\") and its data in
// brackets. An unreadable file, or one whose count is no number, gives
// nothing and writes nothing.
std::vector<StartupF> readStartupValues(Registry& registry, Files& files,
                                        const std::string& locationsPath,
                                        const std::function<void(const std::string&)>& reportLine);

enum class StartupValueDeletion {
    Deleted,
    NotThere,      // the value is gone already
    KeyCannotOpen, // the key can be neither opened nor created for writing
    DeleteFailed,
};

// Opens the value's key for writing, creating it when missing, and deletes
// the value once `backup` keeps it; a value that cannot be kept is not
// deleted (DeleteFailed).
StartupValueDeletion deleteStartupValue(Registry& registry, const StartupF& value,
                                        RegistryBackup& backup);

} // namespace vq
