/*
 * Chooses the registry views a scan reads from the native processor architecture, and maps
 * system-folder paths onto the native system folder. It also merges one key's values across those
 * views, dropping duplicates.
 */
#include "engine/system_view.h"

#include "base/ansi_text.h"

namespace vq {

namespace {

// Values below one key beyond this mean something is wrong.
constexpr std::size_t MaxValuesPerKey = 100000;

bool sixtyFourBit(SystemInfo& info) {
    const std::uint16_t arch = info.nativeArchitecture();
    // Only AMD64 and IA-64 count as 64-bit; any other architecture gets the single own view.
    return arch == ProcessorArch::Amd64 || arch == ProcessorArch::Ia64;
}

} // namespace

std::vector<RegView> scanRegistryViews(SystemInfo& info) {
    if (sixtyFourBit(info)) return {RegView::Bits64, RegView::Bits32};
    return {RegView::Own};
}

std::string nativeSystemPath(SystemInfo& info, const std::string& path) {
    // Without either folder there is nothing to map.
    const std::string system = info.systemFolder().valueOr("");
    const std::string native = info.nativeSystemFolder().valueOr(system);
    // When the native folder cannot be read it defaults to the system folder, which makes the
    // mapping a no-op.
    if (system.empty() || sameText(system, native)) return path;
    if (path.size() < system.size() || !startsWithText(path, system)) return path;
    // The prefix must end at a separator: "C:\Windows\System32x\a" is left alone, while
    // "C:\Windows\System32\a" becomes "C:\Windows\Sysnative\a".
    if (path.size() > system.size() && path[system.size()] != '\\') return path;
    return native + path.substr(system.size());
}

std::vector<ViewedValue> readValuesInEveryView(Machine& machine, RootKey root,
                                               const std::string& key) {
    std::vector<ViewedValue> out;
    for (RegView view : scanRegistryViews(machine.systemInfo())) {
        Registry& registry = machine.registry().view(view);
        // A key missing from one view is simply not there.
        const auto values = registry.readValues(root, key);
        if (!values) continue;
        std::size_t taken = 0;
        for (const NamedValue& value : *values) {
            // At most MaxValuesPerKey values are taken from each view's key.
            if (++taken > MaxValuesPerKey) break;
            bool seen = false;
            // Duplicates are found by a linear pass over all kept values, so the merge grows
            // quadratically with the value count.
            for (const ViewedValue& v : out)
                seen = seen || (sameText(v.name, value.name) && v.value.type == value.value.type &&
                                v.value.data == value.value.data);
            if (!seen) out.push_back({view, value.name, value.value});
        }
    }
    return out;
}

} // namespace vq
