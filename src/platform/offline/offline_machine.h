#pragma once
// A Windows installation that is not running, seen as a machine: its system
// drive (a Linux folder) as C:, its hive files as the registry, services and
// system facts from those hives, one user profile as the current user, and
// no running processes. The Linux file system is drive Z: (as under Wine),
// which holds the rescue run's own folder; the installation never sees it.

#include "platform/machine.h"
#include "platform/offline/mounted_files.h"
#include "platform/offline/offline_clock.h"
#include "platform/offline/offline_internet.h"
#include "platform/offline/offline_processes.h"
#include "platform/offline/offline_profile.h"
#include "platform/offline/offline_registry.h"
#include "platform/offline/offline_services.h"
#include "platform/offline/offline_shell.h"
#include "platform/offline/offline_system_info.h"

#include <string>
#include <vector>

namespace vq {

struct OfflineMachineSetup {
    std::string root;        // the Linux folder of drive C:
    std::string stateFolder; // the Linux folder of the run's own files (absolute, no links)
    OfflineProfile profile;  // an empty name: no user hive
    std::string userHive;    // the profile's NTUSER.DAT as a Windows path on C:
    bool writable = false;   // the hives may be changed
};

// The Windows path of an absolute Linux path through drive Z:.
std::string HostPathOnDriveZ(const std::string& linuxPath);

class OfflineMachine : public Machine {
  public:
    explicit OfflineMachine(const OfflineMachineSetup& setup);
    ~OfflineMachine() override;

    OfflineRegistry& registry() override { return *registry_; }
    OfflineProcesses& processes() override { return *processes_; }
    OfflineServices& services() override { return *services_; }
    MountedFiles& files() override { return files_; }
    OfflineShell& shell() override { return *shell_; }
    OfflineSystemInfo& systemInfo() override { return *systemInfo_; }
    OfflineInternet& internet() override { return internet_; }
    OfflineClock& clock() override { return clock_; }

    // The state folder as a Windows path, with a trailing backslash.
    const std::string& stateFolder() const { return stateFolder_; }
    // A line for each hive that could not be opened.
    std::vector<std::string> problems() const;

    // Where the installation keeps its machine hives.
    static constexpr const char* SoftwareHive = "C:\\Windows\\System32\\config\\SOFTWARE";
    static constexpr const char* SystemHive = "C:\\Windows\\System32\\config\\SYSTEM";
    // The folder below the state folder that keeps hives before a change.
    static constexpr const char* HiveBackupFolder = "hive-backups";

  private:
    MountedFiles files_;
    OfflineClock clock_;
    OfflineInternet internet_;
    std::string stateFolder_;
    std::vector<std::string> missing_;
    std::unique_ptr<OfflineRegistry> registry_;
    std::unique_ptr<OfflineProcesses> processes_;
    std::unique_ptr<OfflineServices> services_;
    std::unique_ptr<OfflineSystemInfo> systemInfo_;
    std::unique_ptr<OfflineShell> shell_;
};

} // namespace vq
