#pragma once
// How one window opens another or runs another's action. Start-up owns every
// window and implements this; a window holds no pointer to another window
// and never touches another window's controls.

#include <string>

namespace vq {

// The windows a window can open (the main window and the action dialog are
// reached through their own operations below).
enum class ProgramWindow {
    FullScan,
    Upgrade,
    Quarantine,
    ProcessManager,
    LogOptimizer,
    IgnoreList,
    Language,
    ReportManager,
    ScanOptions,
};

class Navigator {
  public:
    virtual ~Navigator() = default;

    virtual void show(ProgramWindow window) = 0;

    // The main window's actions that other windows run, exactly as its
    // buttons do.
    virtual void scanForViruses() = 0;
    virtual void fullReportLog() = 0;
    // A dialog over the main window keeps it disabled while it is up.
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // Stops the service of the first service row whose path starts with
    // `path` (no case), as the Runtime & Process Manager lists them.
    virtual void stopServiceByPath(const std::string& path) = 0;
    // The cleaning run of the ticked alerts, its question already answered.
    virtual void fixSelectedAlerts() = 0;
    // The path the system snapshot is reading, on the report manager's
    // status bar as well as the main window's.
    virtual void showSnapshotProgress(const std::string& path) = 0;
    // Shows the upgrade window with its top label and starts the download
    // of the new build.
    virtual void startUpgrade(const std::string& topLabel) = 0;

    // After the start-up update check offered something new: the action
    // dialog comes up a second later unless the user switched it off.
    virtual void offerActionDialog() = 0;
};

} // namespace vq
