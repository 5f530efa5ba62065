// The texts the snapshot resolves, taken from the startup, service and
// System.ini lists.

#include "system/snapshot_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

// Each input list feeds one column: a Run value gives its data even when it is empty, a folder
// entry gives its second field (the shortcut target, or the file's own path for a plain file), and
// a System.ini line is taken whole whatever its flag.
TEST(SnapshotSourcesFrom, TheColumnsTheSnapshotReads) {
    const std::vector<StartupF> runValues = {
        {RootKey::CurrentUser, "Software\\Run", "Tray", "C:\\T\\tray.exe /min"},
        {RootKey::LocalMachine, "Software\\Run", "Empty", ""}};
    const std::vector<StartupFolderEntry> folder = {
        {"Tool.lnk", "C:\\T\\tool.exe", "CU", "C:\\Startup\\Tool.lnk"},
        {"plain.exe", "C:\\Startup\\plain.exe", "LM", "C:\\Startup\\plain.exe"}};
    ServiceRecord running;
    running.displayName = "Running";
    running.binaryPath = "\"C:\\T\\svc.exe\" -k";
    // This service has a CannotOpen error, so its binary path must not reach servicePaths even
    // though one is set.
    ServiceRecord unreadable;
    unreadable.displayName = "Unreadable";
    unreadable.error = ServiceReadError::CannotOpen;
    unreadable.binaryPath = "C:\\T\\never.exe";
    const std::vector<IniAutostart> systemIni = {{"shell=explorer.exe", true},
                                                 {";drivers=c:\\t\\drv.sys", false}};

    const SnapshotSources sources =
        SnapshotSourcesFrom(runValues, folder, {running, unreadable}, systemIni);
    EXPECT_EQ(sources.runValueData, (std::vector<std::string>{"C:\\T\\tray.exe /min", ""}));
    EXPECT_EQ(sources.startupCommands,
              (std::vector<std::string>{"C:\\T\\tool.exe", "C:\\Startup\\plain.exe"}));
    // Only the service without a read error contributes, and its quotes and arguments are kept as
    // written.
    EXPECT_EQ(sources.servicePaths, (std::vector<std::string>{"\"C:\\T\\svc.exe\" -k"}));
    EXPECT_EQ(sources.systemIniItems,
              (std::vector<std::string>{"shell=explorer.exe", ";drivers=c:\\t\\drv.sys"}));
}
