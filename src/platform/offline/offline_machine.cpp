#include "platform/offline/offline_machine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vq {

std::string HostPathOnDriveZ(const std::string& linuxPath) {
    std::string path = "Z:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

namespace {

// The Linux path of a hive, or "" (noted in `missing`) when there is none.
std::string hiveOnDisk(MountedFiles& files, const std::string& windowsPath,
                       std::vector<std::string>& missing) {
    auto host = files.hostPath(windowsPath);
    if (host) return *host;
    missing.push_back("no hive " + windowsPath + " (error " + std::to_string(host.error()) + ")");
    return {};
}

} // namespace

OfflineMachine::OfflineMachine(const OfflineMachineSetup& setup) {
    files_.mount('C', setup.root);
    files_.mount('Z', "/");
    stateFolder_ = HostPathOnDriveZ(setup.stateFolder);
    if (stateFolder_.back() != '\\') stateFolder_ += '\\';

    OfflineHivePaths hives;
    hives.software = hiveOnDisk(files_, SoftwareHive, missing_);
    hives.system = hiveOnDisk(files_, SystemHive, missing_);
    if (!setup.userHive.empty()) hives.user = hiveOnDisk(files_, setup.userHive, missing_);
    hives.backupFolder = setup.stateFolder + "/" + HiveBackupFolder;
    hives.writable = setup.writable;
    // A hive is changed only after its backup is kept; a run that may change
    // one makes the folder (a read-only run leaves the state folder alone).
    if (setup.writable && ::mkdir(hives.backupFolder.c_str(), 0755) != 0 && errno != EEXIST)
        missing_.push_back("cannot create the folder " + hives.backupFolder +
                           " for the hives' backups: " + std::strerror(errno));
    registry_ = std::make_unique<OfflineRegistry>(hives);
    processes_ = std::make_unique<OfflineProcesses>(stateFolder_ + "vlqscan.exe");
    services_ = std::make_unique<OfflineServices>(*registry_, files_);
    systemInfo_ = std::make_unique<OfflineSystemInfo>(*registry_, setup.profile);
    shell_ = std::make_unique<OfflineShell>(*registry_, files_, *systemInfo_);
}

OfflineMachine::~OfflineMachine() = default;

std::vector<std::string> OfflineMachine::problems() const {
    std::vector<std::string> all = missing_;
    for (const std::string& p : registry_->problems())
        all.push_back(p);
    return all;
}

} // namespace vq
