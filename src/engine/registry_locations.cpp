#include "engine/registry_locations.h"

#include "base/ansi_text.h"
#include "base/text_lines.h"
#include "engine/command_path.h"
#include "engine/registry_backup.h"
#include "platform/files.h"

#include <cstddef>

namespace vq {

namespace {

constexpr const char* RootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                     "HKEY_USERS", "HKEY_CURRENT_CONFIG"};
constexpr RootKey Roots[] = {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine,
                             RootKey::Users, RootKey::CurrentConfig};
constexpr int RootCount = 5;

} // namespace

std::string RootKeyName(int code) {
    return code >= 0 && code < RootCount ? RootNames[code] : "";
}

std::optional<RootKey> RootKeyHandle(int code) {
    if (code < 0 || code >= RootCount) return std::nullopt;
    return Roots[code];
}

std::vector<RegistryLocation> parseRegistryLocations(std::string_view text) {
    const std::vector<std::string_view> all = textLines(text);
    std::vector<RegistryLocation> locations;
    if (all.empty()) return locations;
    const std::optional<int> count = decimalNumber(all[0]);
    if (!count) return locations;
    // The count is never trusted beyond the lines the file holds.
    std::size_t next = 1;
    for (int block = 0; block < *count; ++block) {
        if (next + 1 >= all.size()) break; // no key line left
        const std::optional<int> code = decimalNumber(all[next]);
        if (!code) break;
        locations.push_back({*code, std::string(all[next + 1])});
        next += 3; // the third line of a block is never read
    }
    return locations;
}

bool walkRegistryLocations(Registry& registry, Files& files, const std::string& locationsPath,
                           const std::function<void(const LocatedValue&)>& onValue) {
    std::string text;
    if (!files.readFile(locationsPath, text)) return false;
    const std::vector<std::string_view> lines = textLines(text);
    if (lines.empty() || !decimalNumber(lines[0])) return false;
    for (const RegistryLocation& location : parseRegistryLocations(text)) {
        const std::optional<RootKey> root = RootKeyHandle(location.rootCode);
        if (!root || !registry.openKey(*root, location.keyPath, KeyAccess::Full)) continue;
        const Result<std::vector<NamedValue>> values = registry.readValues(*root, location.keyPath);
        if (!values) continue;
        for (const NamedValue& value : *values) {
            const Result<std::string> data = Registry::stringOf(value.value);
            if (!data) continue;
            onValue({location.rootCode, *root, location.keyPath, value.name, *data});
        }
    }
    return true;
}

namespace {

// Deletes, each kept in `backup` first, every string value of the listed
// keys whose data `refers` names.
bool removeListedValues(Registry& registry, Files& files, const std::string& locationsPath,
                        RegistryBackup& backup,
                        const std::function<bool(const std::string& data)>& refers) {
    bool deletedAny = false;
    // One pass sees every value, since a key's values are read before any of
    // them is deleted; a further pass finds what a changing registry added
    // meanwhile. Each pass that deletes something shrinks the registry.
    constexpr int MaxPasses = 16;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        bool deleted = false;
        const bool read =
            walkRegistryLocations(registry, files, locationsPath, [&](const LocatedValue& value) {
                if (refers(value.data) &&
                    DeleteValueKept(registry, backup, value.root, value.keyPath, value.name).ok())
                    deleted = true;
            });
        if (!read || !deleted) break;
        deletedAny = true;
    }
    return deletedAny;
}

} // namespace

bool RemoveRegistryReferences(Registry& registry, Files& files, const std::string& locationsPath,
                              const std::string& path, RegistryBackup& backup) {
    const std::string lowerPath = ansiLowerCase(path);
    // An empty text occurs in every value: it must not delete them all.
    if (trim(lowerPath).empty()) return false;
    const std::size_t slash = lowerPath.rfind('\\');
    const std::string lowerName =
        slash == std::string::npos ? lowerPath : lowerPath.substr(slash + 1);
    return removeListedValues(registry, files, locationsPath, backup, [&](const std::string& text) {
        const std::string data = ansiLowerCase(text);
        return data.find(lowerPath) != std::string::npos ||
               (!lowerName.empty() && data == lowerName);
    });
}

bool RemoveStartupValuesOf(Registry& registry, Files& files, const std::string& locationsPath,
                           const std::string& data, CommandPathResolver& resolver,
                           RegistryBackup& backup) {
    if (trim(data).empty()) return false;
    const std::string program = resolver.resolve(data);
    return removeListedValues(registry, files, locationsPath, backup, [&](const std::string& text) {
        if (sameText(text, data)) return true;
        return !program.empty() && samePath(resolver.resolve(text), program);
    });
}

} // namespace vq
