#pragma once
// The one owner of the system lists: the running programs, the startup
// values of the registry locations file, the startup programs, the services,
// the keyboard filters and the System.ini and Win.ini autostarts. The main
// window's pages, the Runtime & Process Manager, the report manager, the
// full report log and vlqscan read them here; a window that shows a list
// subscribes and is told which list was read again. What each reload reads,
// in which order, and which lists the snapshot reads, is written here.

#include "engine/system_snapshot.h"
#include "system/ini_autostarts.h"
#include "system/keyboard_filters.h"
#include "system/process_list.h"
#include "system/report_section_rows.h"
#include "system/service_list.h"
#include "system/startup_programs.h"
#include "system/startup_value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class FolderLookups;
class FolderOverrides;
class Machine;

enum class SystemList {
    Processes,
    StartupValues,
    StartupPrograms,
    Services,
    KeyboardFilters,
    SystemIni,
    WinIni,
};

class SystemLists {
  public:
    using ReportLine = std::function<void(const std::string&)>;
    using Subscriber = std::function<void(SystemList)>;

    // `locationsPath`: the registry locations file the startup values come from.
    SystemLists(Machine& machine, std::string locationsPath);
    SystemLists(const SystemLists&) = delete;
    SystemLists& operator=(const SystemLists&) = delete;

    // The lists of the Runtime & Process Manager afresh, in this order: the
    // startup programs, the services, the keyboard filters, System.ini,
    // Win.ini. Each subscriber is told of each list.
    void reload();
    // Before a quick scan's snapshot: the startup values first (the Startup
    // files page shows them and the snapshot reads them), then reload();
    // `sources` gets snapshotSources(). False when a list the snapshot reads
    // could not be read (the service manager, System.ini): the sources then
    // hold what was read.
    bool reloadForSnapshot(SnapshotSources& sources);

    const std::vector<RunningProcess>& reloadProcesses();
    // `reportLine`, when given, takes the Startup files lines of the full
    // report log.
    const std::vector<StartupF>& reloadStartupValues(const ReportLine& reportLine = {});
    void reloadStartupPrograms();
    void reloadServices();
    void reloadKeyboardFilters();
    // "System.ini" or "Win.ini".
    void reloadIni(const std::string& fileName);

    const std::vector<RunningProcess>& processes() const { return processes_.processes(); }
    const std::vector<StartupF>& startupValues() const { return startupValues_; }
    const StartupPrograms& startupPrograms() const { return startup_; }
    const KeyboardFilters& keyboardFilters() const { return filters_; }
    const ServiceList& services() const { return services_; }
    const std::vector<IniAutostart>& systemIni() const { return systemIni_; }
    const std::vector<IniAutostart>& winIni() const { return winIni_; }
    // How the last read of an INI file went (NoWindowsFolder: nothing read).
    IniResult iniResult(const std::string& fileName) const;
    // The Windows error code of an Unreadable file (0 otherwise).
    std::uint32_t iniError(const std::string& fileName) const;

    // The Runtime & Process Manager changes its own lists through these; it
    // shows the change itself.
    StartupPrograms& changeStartupPrograms() { return startup_; }
    KeyboardFilters& changeKeyboardFilters() { return filters_; }

    // What the quick scan's snapshot reads: the Run values' data, the
    // startup-folder commands, the paths of the services read whole in the
    // order the system lists them, every System.ini line.
    SnapshotSources snapshotSources() const;
    // The same texts with the services in the order of the sorted service
    // list, as the report manager lists them.
    SnapshotSources listedSources() const;
    // The full report log's system sections with `snapshot`.
    SystemSectionRows sectionRows(std::vector<std::string> snapshot,
                                  const std::string& listFailedText) const;
    // The full report log's part: reload(), a fresh snapshot of
    // snapshotSources() into `snapshot`, then its sections.
    SystemSectionRows reloadForReport(FolderLookups& lookups, const FolderOverrides& overrides,
                                      const SnapshotKinds& kinds,
                                      std::vector<std::string>& snapshot,
                                      const std::function<void(const std::string&)>& progress,
                                      const std::function<void()>& pump,
                                      const std::string& listFailedText);

    // Returns an id for unsubscribe.
    std::size_t subscribe(Subscriber subscriber);
    void unsubscribe(std::size_t id);

  private:
    void tell(SystemList list);

    Machine& machine_;
    std::string locationsPath_;
    ProcessList processes_;
    std::vector<StartupF> startupValues_;
    StartupPrograms startup_;
    KeyboardFilters filters_;
    ServiceList services_;
    std::vector<IniAutostart> systemIni_;
    std::vector<IniAutostart> winIni_;
    IniResult systemIniResult_ = IniResult::Done;
    IniResult winIniResult_ = IniResult::Done;
    std::uint32_t systemIniError_ = 0;
    std::uint32_t winIniError_ = 0;
    struct Subscription {
        std::size_t id;
        Subscriber tell;
    };
    std::vector<Subscription> subscribers_;
    std::size_t nextId_ = 1;
};

} // namespace vq
