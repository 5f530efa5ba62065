#include "system/keyboard_filters.h"

#include "base/ansi_text.h"
#include "engine/system_view.h"
#include "platform/machine.h"

#include <utility>

namespace vq {

std::optional<std::vector<std::string>> upperFilterNames(std::string_view stored) {
    if (stored.size() > UpperFiltersLimit) return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = 0;
    // Each pass takes one name; the list ends at an empty one or at the end.
    while (start < stored.size()) {
        std::size_t end = stored.find('\0', start);
        if (end == std::string_view::npos) end = stored.size();
        if (end == start) break;
        names.emplace_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::vector<std::string> upperFiltersWithout(const std::vector<std::string>& names,
                                             const std::string& name) {
    std::vector<std::string> kept;
    if (names.empty()) return kept;
    kept.push_back(names[0]);
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::string trimmed = trim(names[i]);
        // A blank name would end the list early and lose the names after it.
        if (!trimmed.empty() && trimmed != name) kept.push_back(std::move(trimmed));
    }
    return kept;
}

std::optional<std::vector<std::string>> KeyboardFilters::readNames() {
    Registry& registry = machine_.registry();
    if (!registry.openKey(RootKey::LocalMachine, KeyboardClassKey, KeyAccess::Full))
        return std::nullopt;
    const Result<RegValue> value =
        registry.readValue(RootKey::LocalMachine, KeyboardClassKey, UpperFiltersValue);
    if (value.error() == WinError::FileNotFound) return std::vector<std::string>{};
    if (!value) return std::nullopt;
    if (value->type != ValueType::MultiString && value->type != ValueType::Binary)
        return std::nullopt;
    // The stored form ends with the list's closing NUL, which the value leaves out.
    return upperFilterNames(value->data + '\0');
}

std::string KeyboardFilters::driverFile(const std::string& name) {
    SystemInfo& info = machine_.systemInfo();
    const std::string system = info.systemFolder().valueOr("");
    Files& files = machine_.files();
    // Shown as Windows names it, looked for where it really lies.
    for (const std::string& candidate :
         {system + "\\Drivers\\" + name + ".sys", system + "\\" + name + ".sys"}) {
        if (files.fileExists(nativeSystemPath(info, candidate))) return candidate;
    }
    return DriverFileNotFound;
}

void KeyboardFilters::load() {
    filters_.clear();
    const std::optional<std::vector<std::string>> names = readNames();
    if (!names) return;
    // The first name is the class driver itself.
    for (std::size_t i = 1; i < names->size(); ++i) {
        std::string name = trim((*names)[i]);
        if (name.empty()) continue;
        std::string file = driverFile(name);
        filters_.push_back({std::move(name), std::move(file)});
    }
}

std::optional<std::vector<std::string>> KeyboardFilters::removalPlan(std::size_t index) {
    if (index >= filters_.size()) return std::nullopt;
    const std::optional<std::vector<std::string>> names = readNames();
    // A list that vanished meanwhile is not written back empty.
    if (!names || names->empty()) return std::nullopt;
    return upperFiltersWithout(*names, filters_[index].name);
}

bool KeyboardFilters::remove(std::size_t index, const std::vector<std::string>& plan) {
    if (index >= filters_.size()) return false;
    const KeyboardFilter removed = filters_[index];
    const bool written =
        machine_.registry()
            .writeMultiString(RootKey::LocalMachine, KeyboardClassKey, UpperFiltersValue, plan)
            .ok();
    load();
    // A list that cannot be read again is no proof the filter is gone.
    const std::optional<std::vector<std::string>> names = readNames();
    if (!written || !names) return false;
    for (std::size_t i = 1; i < names->size(); ++i) {
        if (trim((*names)[i]) == removed.name) return false;
    }
    // A row that showed no file has nothing to rename.
    if (removed.driverFile != DriverFileNotFound) {
        const std::string real = nativeSystemPath(machine_.systemInfo(), removed.driverFile);
        (void)machine_.files().moveFile(real, real + ".del", false);
    }
    return true;
}

} // namespace vq
