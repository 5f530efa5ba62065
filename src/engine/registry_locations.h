#pragma once
// Registry root codes (the small numbers our stored lists name roots by) and
// the registry locations file "RegBase.rgk": a count, then per location a
// root code, a key path and one line we never read. It lists the keys whose
// string values are start-up commands; the Startup files page, the report
// manager and the cleaner walk it.

#include "platform/registry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class CommandPathResolver;
class Files;
class RegistryBackup;

inline constexpr const char* RegistryLocationsFile = "RegBase.rgk";

// "HKEY_CLASSES_ROOT" .. "HKEY_CURRENT_CONFIG" for codes 0..4, else "".
std::string RootKeyName(int code);
// The root of codes 0..4; nullopt for any other code (no key opens there).
std::optional<RootKey> RootKeyHandle(int code);

struct RegistryLocation {
    int rootCode = 0;
    std::string keyPath;
    bool operator==(const RegistryLocation&) const = default;
};

// The locations of the file's text, in file order. Reading stops where a
// count or a root code line holds no decimal number, or where the text ends
// early; what was read before stays.
std::vector<RegistryLocation> parseRegistryLocations(std::string_view text);

// One string value (REG_SZ or REG_EXPAND_SZ) of a listed key.
struct LocatedValue {
    int rootCode = 0;
    RootKey root = RootKey::CurrentUser;
    std::string keyPath;
    std::string name;
    std::string data;
};

// Reads the file and hands every string value of every listed key that opens
// with full access to `onValue`, in file order and the registry's value
// order. Keys that do not exist or refuse full access, and values of other
// types, are passed over. False when the file cannot be read or its first
// line holds no count.
bool walkRegistryLocations(Registry& registry, Files& files, const std::string& locationsPath,
                           const std::function<void(const LocatedValue&)>& onValue);

// Deletes every string value of the listed keys that refers to the file at
// `path`: its data contains the path, or is exactly its file name (both
// compared without case). Each is kept in `backup` first; one that cannot
// be kept stays. True when at least one value was deleted.
bool RemoveRegistryReferences(Registry& registry, Files& files, const std::string& locationsPath,
                              const std::string& path, RegistryBackup& backup);

// Deletes every string value of the listed keys that starts what the
// start-up value with the data `data` starts: its data is `data` (no case),
// or both command texts resolve (`resolver`, as the scan resolves them) to
// the same program file. Never by a part of the text: "1" takes no value
// holding "10". Each is kept in `backup` first; one that cannot be kept
// stays. True when at least one value was deleted.
bool RemoveStartupValuesOf(Registry& registry, Files& files, const std::string& locationsPath,
                           const std::string& data, CommandPathResolver& resolver,
                           RegistryBackup& backup);

} // namespace vq
