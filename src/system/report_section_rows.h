#pragma once
// What the full report log's system sections list, taken from the system
// lists as the windows show them.

#include "system/ini_autostarts.h"
#include "system/keyboard_filters.h"
#include "system/service_list.h"
#include "system/startup_programs.h"

#include <string>
#include <vector>

namespace vq {

struct SystemSectionRows {
    struct StartupItem {
        std::string name;
        std::string command;
    };
    struct Driver {
        std::string name;
        std::string path;
    };
    struct Service {
        std::string name;
        std::string status;
        std::string path;
    };
    std::vector<std::string> snapshot;
    std::vector<StartupItem> startupFolder;
    std::vector<std::string> winIni;
    std::vector<std::string> systemIni;
    std::vector<Driver> keyboardDrivers;
    std::vector<Service> services;
};

// Services as the main window's sorted list shows them: name, status and
// path (a service that could not be read shows why in place of its path); a
// listing that failed gives its one placeholder row with `listFailedText`.
SystemSectionRows SystemSectionRowsFrom(
    std::vector<std::string> snapshot, const std::vector<StartupFolderEntry>& startupFolder,
    const std::vector<IniAutostart>& winIni, const std::vector<IniAutostart>& systemIni,
    const std::vector<KeyboardFilter>& keyboardFilters, ServiceListing listing,
    const std::vector<ServiceRecord>& services, const std::string& listFailedText);

} // namespace vq
