/*
 * Owns every system list and the outcome of the last INI reads. Each reload method refreshes one
 * list and then tells every subscriber which list it was, so windows redraw from the stored lists
 * rather than reading the system themselves. reloadForSnapshot and reloadForReport chain several
 * reloads before building sources from the stored lists, so those sources reflect the reads just
 * made. Subscribers are held with ids from a counter that only grows.
 */
#include "system/system_lists.h"

#include "engine/snapshot_taking.h"
#include "platform/machine.h"
#include "system/snapshot_sources.h"
#include "system/startup_values.h"

#include <algorithm>
#include <utility>

namespace vq {

// processes_, startup_, filters_ and services_ each keep the machine they read from; none of them
// reads anything here.
SystemLists::SystemLists(Machine& machine, std::string locationsPath)
    : machine_(machine), locationsPath_(std::move(locationsPath)), processes_(machine),
      startup_(machine), filters_(machine), services_(machine) {}

void SystemLists::reload() {
    reloadStartupPrograms();
    reloadServices();
    reloadKeyboardFilters();
    reloadIni("System.ini");
    reloadIni("Win.ini");
}

bool SystemLists::reloadForSnapshot(SnapshotSources& sources) {
    // No report callback here: the values are read silently before the other lists.
    reloadStartupValues();
    reload();
    sources = snapshotSources();
    // No services on the 9x family is no failure; a missing System.ini has no lines.
    return services_.listing() != ServiceListing::ListFailed && systemIniResult_ == IniResult::Done;
}

const std::vector<RunningProcess>& SystemLists::reloadProcesses() {
    processes_.refresh();
    tell(SystemList::Processes);
    return processes_.processes();
}

const std::vector<StartupF>& SystemLists::reloadStartupValues(const ReportLine& reportLine) {
    startupValues_ =
        readStartupValues(machine_.registry(), machine_.files(), locationsPath_, reportLine);
    tell(SystemList::StartupValues);
    return startupValues_;
}

void SystemLists::reloadStartupPrograms() {
    startup_.load();
    tell(SystemList::StartupPrograms);
}

void SystemLists::reloadServices() {
    (void)services_.refresh(); // a list that fails is empty and says so
    tell(SystemList::Services);
}

void SystemLists::reloadKeyboardFilters() {
    filters_.load();
    tell(SystemList::KeyboardFilters);
}

void SystemLists::reloadIni(const std::string& fileName) {
    // Only the exact text "System.ini" selects the System.ini members. Any other name,
    // "system.ini" included, reads into and reports as Win.ini.
    const bool system = fileName == "System.ini";
    (system ? systemIniResult_ : winIniResult_) =
        readIniAutostarts(machine_.files(), machine_.systemInfo(), fileName,
                          system ? systemIni_ : winIni_, system ? &systemIniError_ : &winIniError_);
    tell(system ? SystemList::SystemIni : SystemList::WinIni);
}

IniResult SystemLists::iniResult(const std::string& fileName) const {
    // Uses the same exact-text choice as reloadIni, so a name answers for the file it was read
    // into.
    return fileName == "System.ini" ? systemIniResult_ : winIniResult_;
}

std::uint32_t SystemLists::iniError(const std::string& fileName) const {
    return fileName == "System.ini" ? systemIniError_ : winIniError_;
}

SnapshotSources SystemLists::snapshotSources() const {
    // Services enter in the order services() holds them, each filtered on its read error by
    // SnapshotSourcesFrom.
    return SnapshotSourcesFrom(startupValues_, startup_.folderEntries(), services_.services(),
                               systemIni_);
}

SnapshotSources SystemLists::listedSources() const {
    SnapshotSources sources =
        SnapshotSourcesFrom(startupValues_, startup_.folderEntries(), {}, systemIni_);
    // A listing that failed, or that is not available on this system, adds no service paths at
    // all.
    if (services_.listing() != ServiceListing::Listed) return sources;
    for (const ServiceRecord* service : servicesInListOrder(services_.services()))
        if (service->error == ServiceReadError::None)
            sources.servicePaths.push_back(service->binaryPath);
    return sources;
}

SystemSectionRows SystemLists::sectionRows(std::vector<std::string> snapshot,
                                           const std::string& listFailedText) const {
    return SystemSectionRowsFrom(std::move(snapshot), startup_.folderEntries(), winIni_, systemIni_,
                                 filters_.filters(), services_.listing(), services_.services(),
                                 listFailedText);
}

SystemSectionRows
SystemLists::reloadForReport(FolderLookups& lookups, const FolderOverrides& overrides,
                             const SnapshotKinds& kinds, std::vector<std::string>& snapshot,
                             const std::function<void(const std::string&)>& progress,
                             const std::function<void()>& pump, const std::string& listFailedText) {
    reload();
    // The caller's snapshot is replaced by the new one and then copied into sectionRows, which
    // takes it by value.
    snapshot =
        TakeSystemSnapshot(machine_, lookups, overrides, snapshotSources(), kinds, progress, pump);
    return sectionRows(snapshot, listFailedText);
}

std::size_t SystemLists::subscribe(Subscriber subscriber) {
    subscribers_.push_back({nextId_, std::move(subscriber)});
    // Ids start at 1 and increase by one per call, so no id is handed out twice by one object.
    return nextId_++;
}

void SystemLists::unsubscribe(std::size_t id) {
    // An id that is unknown or already removed changes nothing.
    std::erase_if(subscribers_, [id](const Subscription& s) { return s.id == id; });
}

void SystemLists::tell(SystemList list) {
    // A subscriber may subscribe or leave while it is told.
    const std::vector<Subscription> told = subscribers_;
    // Because the copy is iterated, a subscriber added during this round is first told next time,
    // and one removed during it is still told this time.
    for (const Subscription& subscription : told)
        subscription.tell(list);
}

} // namespace vq
