/*
 * Builds the environment that a process of the offline installation would see, from its registry
 * values and the chosen profile. read layers the machine variables first, then the user's, then
 * the values Windows computes itself. Each variable is stored under its upper-cased name with a
 * flag saying whether it holds %references%. A last pass resolves every expandable value in place
 * through resolve, which follows references up to MaxDepth levels and stops at cycles, so find and
 * expand later only look up finished texts.
 */
#include "platform/offline/offline_environment.h"

#include "base/ansi_text.h"
#include "platform/registry.h"

#include <utility>
#include <vector>

namespace vq {

namespace {

// How deep references of references are followed.
constexpr int MaxDepth = 8;

const char* const MachineEnvironmentKey =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const char* const UserEnvironmentKey = "Environment";
const char* const NtCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const ProfileListKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char* const WindowsCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char* const ComputerNameKey =
    "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";

// A text value of a listing, and whether Windows expands it.
struct TextValue {
    std::string text;
    bool expandable = false;
};

std::optional<TextValue> textOf(const RegValue& value) {
    // Values that Registry::stringOf does not give as text are left out of the environment.
    auto text = Registry::stringOf(value);
    if (!text) return std::nullopt;
    return TextValue{*text, value.type == ValueType::ExpandString};
}

std::optional<TextValue> readText(Registry& registry, RootKey root, const char* key,
                                  const char* name) {
    auto value = registry.readValue(root, key, name);
    if (!value) return std::nullopt;
    return textOf(*value);
}

} // namespace

// A drive root such as "C:\" is only 3 characters and stays whole, while a longer path such as
// "C:\Windows\" loses its trailing backslash.
std::string withoutTrailingBackslash(const std::string& path) {
    return path.size() > 3 ? excludeTrailingBackslash(path) : path;
}

OfflineEnvironment OfflineEnvironment::read(Registry& registry, const OfflineProfile& profile) {
    OfflineEnvironment env;
    // The machine's variables, then the user's: the user's win, but PATH
    // is the machine's followed by the user's.
    auto system = registry.readValues(RootKey::LocalMachine, MachineEnvironmentKey);
    // A missing or unreadable key simply gives no variables.
    for (const NamedValue& v : system.valueOr({}))
        if (auto text = textOf(v.value)) env.set(v.name, text->text, text->expandable);
    auto user = registry.readValues(RootKey::CurrentUser, UserEnvironmentKey);
    for (const NamedValue& v : user.valueOr({})) {
        auto text = textOf(v.value);
        if (!text) continue;
        auto known = env.values_.find(ansiUpperCase(v.name));
        // Example: a machine PATH of "C:\Windows" and a user PATH of "C:\Tools" give
        // "C:\Windows;C:\Tools", which is expandable if either part is. A user PATH with no
        // machine PATH is taken as it stands.
        if (sameText(v.name, "PATH") && known != env.values_.end() && !text->text.empty()) {
            const bool expandable = known->second.expandable || text->expandable;
            env.set(v.name, known->second.value + ";" + text->text, expandable);
        } else {
            env.set(v.name, text->text, text->expandable);
        }
    }

    // What Windows computes for every process, in the layout of Vista and
    // later where the registry does not say.
    std::string windows = "C:\\Windows";
    if (auto root = readText(registry, RootKey::LocalMachine, NtCurrentVersionKey, "SystemRoot");
        root && !root->text.empty())
        windows = withoutTrailingBackslash(root->text);
    // SystemDrive is the first two characters of the Windows folder when that folder has a drive
    // letter; otherwise it is C:.
    const std::string drive =
        windows.size() >= 2 && windows[1] == ':' ? windows.substr(0, 2) : "C:";
    env.set("SystemDrive", drive, false);
    env.set("SystemRoot", windows, false);
    env.set("windir", windows, false);
    const std::string home = withoutTrailingBackslash(profile.folder);
    env.set("USERPROFILE", home, false);
    env.set("USERNAME", profile.name, false);
    env.set("HOMEDRIVE", home.size() >= 2 && home[1] == ':' ? home.substr(0, 2) : drive, false);
    env.set("HOMEPATH", home.size() >= 2 && home[1] == ':' ? home.substr(2) : home, false);
    env.set("APPDATA", home + "\\AppData\\Roaming", false);
    env.set("LOCALAPPDATA", home + "\\AppData\\Local", false);

    struct Computed {
        const char* variable;
        const char* key; // below HKLM
        const char* value;
        const char* fallback; // nullptr: unset when the value is missing
    };
    // These are set after the machine and user variables, so a registry value found here overrides
    // a variable of the same name from those keys.
    const Computed computed[] = {
        {"ALLUSERSPROFILE", ProfileListKey, "ProgramData", "%SystemDrive%\\ProgramData"},
        {"ProgramData", ProfileListKey, "ProgramData", "%SystemDrive%\\ProgramData"},
        {"PUBLIC", ProfileListKey, "Public", "%SystemDrive%\\Users\\Public"},
        {"ProgramFiles", WindowsCurrentVersionKey, "ProgramFilesDir",
         "%SystemDrive%\\Program Files"},
        {"ProgramFiles(x86)", WindowsCurrentVersionKey, "ProgramFilesDir (x86)", nullptr},
        {"ProgramW6432", WindowsCurrentVersionKey, "ProgramW6432Dir", nullptr},
        {"CommonProgramFiles", WindowsCurrentVersionKey, "CommonFilesDir",
         "%SystemDrive%\\Program Files\\Common Files"},
        {"CommonProgramFiles(x86)", WindowsCurrentVersionKey, "CommonFilesDir (x86)", nullptr},
        {"CommonProgramW6432", WindowsCurrentVersionKey, "CommonW6432Dir", nullptr},
        {"COMPUTERNAME", ComputerNameKey, "ComputerName", nullptr},
    };
    for (const Computed& c : computed) {
        auto text = readText(registry, RootKey::LocalMachine, c.key, c.value);
        // An empty or missing value falls back to the default. A nullptr fallback leaves the
        // variable as the environment keys set it, or absent if they did not set it.
        if (text && !text->text.empty())
            env.set(c.variable, withoutTrailingBackslash(text->text), text->expandable);
        else if (c.fallback)
            env.set(c.variable, c.fallback, true);
    }
    // Resolving every variable now stores the finished text in each entry, so find and expand
    // never expand anything again.
    for (auto& [name, variable] : env.values_)
        (void)env.resolve(name, MaxDepth);
    return env;
}

void OfflineEnvironment::set(const std::string& name, std::string value, bool expandable) {
    if (name.empty()) return;
    // Keys are stored upper-cased so that every lookup works without case.
    values_[ansiUpperCase(name)] = Variable{std::move(value), expandable};
}

std::optional<std::string> OfflineEnvironment::resolve(const std::string& upperName, int depth) {
    auto found = values_.find(upperName);
    if (found == values_.end()) return std::nullopt;
    Variable& v = found->second;
    // A value that is already resolved, or that is not expandable, is returned as stored.
    if (v.resolved || !v.expandable) return v.value;
    // A variable reached again while it is still being expanded, or reached past the depth limit,
    // gives nullopt to the variable that refers to it. Example: with A=%B% and B=%A%, resolving A
    // reaches B, and B finds A still marked as resolving.
    if (v.resolving || depth <= 0) return std::nullopt;
    v.resolving = true;
    // Each nested name is looked up upper-cased with one less level of depth, and
    // MaxEnvironmentValue is passed to expandPercentVariables as its limit.
    std::string expanded = expandPercentVariables(
        v.value, [&](const std::string& name) { return resolve(ansiUpperCase(name), depth - 1); },
        MaxEnvironmentValue);
    v.value = std::move(expanded);
    v.resolving = false;
    v.resolved = true;
    return v.value;
}

std::optional<std::string> OfflineEnvironment::find(const std::string& name) const {
    // The name is matched without case, and after read the stored text is already resolved.
    auto found = values_.find(ansiUpperCase(name));
    if (found == values_.end()) return std::nullopt;
    return found->second.value;
}

std::string OfflineEnvironment::expand(std::string_view text) const {
    // Expansion looks names up with find among the finished values, so no further nesting is
    // followed here.
    return expandPercentVariables(
        text, [&](const std::string& name) { return find(name); }, MaxEnvironmentValue);
}

} // namespace vq
