#pragma once
// Rows of the two startup lists ("Startup Item", "Command", "Location" and,
// not shown, the program file) and of the main window's Startup files page.

#include "system/startup_value.h"
#include "system/startup_programs.h"
#include "ui/list_view.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

inline constexpr const char* NoStartupProgramText = "No startup program found!";

// The icon index a list gives a program file (-1: none).
using IconIndexFor = std::function<int(const std::string& path)>;

// Ticked rows for live values, the entry's liveness as the row's data; one
// placeholder row without sub-items when there are none.
std::vector<ListRow> startupRegistryRows(const std::vector<StartupEntry>& entries,
                                         const IconIndexFor& iconFor);
std::vector<ListRow> startupFolderRows(const std::vector<StartupFolderEntry>& entries,
                                       const IconIndexFor& iconFor);
// Value name and data, unticked.
std::vector<ListRow> startupValueRows(const std::vector<StartupF>& values);

} // namespace vq
