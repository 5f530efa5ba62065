#pragma once
// Where a scan looks on 64-bit Windows. The 32-bit program sees, by default,
// SysWOW64 where it names System32 and the 32-bit registry below
// HKLM\Software; a scan must see the real system folder and both
// registries, so it asks through these helpers (docs/wow64-view.md).

#include "platform/machine.h"

#include <string>
#include <vector>

namespace vq {

// The registry views a scan reads: both registries on 64-bit Windows, the
// program's own view on 32-bit Windows.
std::vector<RegView> scanRegistryViews(SystemInfo& info);

// `path` as this program reaches the real file: a path in the system folder
// ("C:\Windows\System32\x.exe", any letter case) goes through the native
// system folder ("C:\Windows\Sysnative\x.exe" for a 32-bit program on 64-bit
// Windows); any other path is returned as it is.
std::string nativeSystemPath(SystemInfo& info, const std::string& path);

struct ViewedValue {
    RegView view = RegView::Own;
    std::string name;
    RegValue value;
};

// The values of `key` in every scan view, in view order then value order; a
// value that a shared key shows in both views (same name, type and data) is
// given once, from the first view.
std::vector<ViewedValue> readValuesInEveryView(Machine& machine, RootKey root,
                                               const std::string& key);

} // namespace vq
