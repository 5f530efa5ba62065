#include "settings/report_delete.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "engine/registry_backup.h"
#include "engine/registry_locations.h"
#include "engine/system_view.h"
#include "platform/machine.h"

namespace vq {

namespace {

// A bound on the tries should the clock stand still; on a running clock the
// time limit ends them long before.
constexpr int MaxDeleteTries = 2000;

Protection refusalOf(ProtectedObjects& guard, const std::string& path, const std::string& real) {
    for (const std::string* p : {&path, &real}) {
        const Protection protection = guard.ofPath(*p);
        if (protection == Protection::None) continue;
        // Said as such: ending the process it runs would stop Windows.
        if (protection == Protection::SystemFile && guard.runsCriticalProcess(*p))
            return Protection::CriticalProcess;
        return protection;
    }
    return Protection::None;
}

} // namespace

bool KeepReportCopy(ReportDeleteSetup& setup, const std::string& path) {
    Files& files = setup.machine.files();
    const std::string real = nativeSystemPath(setup.machine.systemInfo(), path);
    if (!files.fileExists(real)) return true;
    return setup.keepCopy && setup.keepCopy(real, ReportManagerTask, FileMd5Hex(files, real));
}

Protection ReportDeleteRefusal(ReportDeleteSetup& setup, const std::string& path) {
    ProtectedObjects guard(setup.machine, setup.programFolder);
    return refusalOf(guard, path, nativeSystemPath(setup.machine.systemInfo(), path));
}

ReportDeleteResult DeleteWithRetry(ReportDeleteSetup& setup, const std::string& path,
                                   bool removeReferences, Protection* refusal) {
    Machine& machine = setup.machine;
    Files& files = machine.files();
    ProtectedObjects guard(machine, setup.programFolder);
    // A file of the system folder is deleted where it really lies.
    const std::string real = nativeSystemPath(machine.systemInfo(), path);
    if (const Protection why = refusalOf(guard, path, real); why != Protection::None) {
        if (refusal != nullptr) *refusal = why;
        return ReportDeleteResult::Refused;
    }
    const auto spare = guard.spareProcesses();
    auto pump = [&] {
        if (setup.pump) setup.pump();
    };
    auto tryDelete = [&] {
        (void)files.setAttributes(real, FileAttr::Normal);
        (void)files.deleteFile(real);
    };
    // Processes list the path they were started by: the row's, or where it
    // really lies.
    auto endProcesses = [&] {
        (void)KillProcessesOfFile(machine.processes(), path, nullptr, spare);
        if (real != path) (void)KillProcessesOfFile(machine.processes(), real, nullptr, spare);
    };

    // A running program may keep its file from being read.
    endProcesses();
    pump();
    if (!KeepReportCopy(setup, path)) return ReportDeleteResult::NotKept;
    tryDelete();
    if (removeReferences) {
        RegistryBackup backup(files, machine.clock(), setup.programFolder);
        (void)RemoveRegistryReferences(machine.registry(), files,
                                       setup.programFolder + RegistryLocationsFile, path, backup);
    }

    Clock& clock = machine.clock();
    const std::uint64_t started = clock.tickCount();
    for (int attempt = 0; attempt < MaxDeleteTries; ++attempt) {
        if (setup.stopService) setup.stopService(path);
        endProcesses();
        pump();
        tryDelete();
        if (!files.fileExists(real)) return ReportDeleteResult::Deleted;
        const double seconds = static_cast<double>(clock.tickCount() - started) / 1000.0;
        if (seconds > ReportDeleteLimitSeconds) break;
        clock.sleep(ReportDeletePauseMs);
        pump();
    }
    return files.fileExists(real) ? ReportDeleteResult::Stays : ReportDeleteResult::Deleted;
}

} // namespace vq
