#pragma once
// What the full report log's system sections list, taken from the lists of
// the Runtime & Process Manager and the service list as the windows hold them.

#include "settings/full_report_log.h"
#include "tools/ini_autostarts.h"
#include "tools/keyboard_filters.h"
#include "tools/service_list.h"
#include "tools/startup_programs.h"

#include <string>
#include <vector>

namespace vq {

// Services as the main window's sorted list shows them: name, status and
// path (a service that could not be read shows why in place of its path); a
// listing that failed gives its one placeholder row with `listFailedText`.
SystemSectionRows SystemSectionRowsFrom(
    std::vector<std::string> snapshot, const std::vector<StartupFolderEntry>& startupFolder,
    const std::vector<IniAutostart>& winIni, const std::vector<IniAutostart>& systemIni,
    const std::vector<KeyboardFilter>& keyboardFilters, ServiceListing listing,
    const std::vector<ServiceRecord>& services, const std::string& listFailedText);

} // namespace vq
