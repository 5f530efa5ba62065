// The texts the snapshot resolves, taken from the startup, service and
// System.ini lists.

#include "tools/snapshot_sources.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

// SnapshotSourcesFrom picks one text column from each list it is given.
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
    // This service carries a binary path and a read error at once.
    ServiceRecord unreadable;
    unreadable.displayName = "Unreadable";
    unreadable.error = ServiceReadError::CannotOpen;
    unreadable.binaryPath = "C:\\T\\never.exe";
    const std::vector<IniAutostart> systemIni = {{"shell=explorer.exe", true},
                                                 {";drivers=c:\\t\\drv.sys", false}};

    const SnapshotSources sources =
        SnapshotSourcesFrom(runValues, folder, {running, unreadable}, systemIni);
    // Run value data is copied as given, including an empty string.
    EXPECT_EQ(sources.runValueData, (std::vector<std::string>{"C:\\T\\tray.exe /min", ""}));
    // Startup entries give their second field: the link target for Tool.lnk and the file's own
    // path for plain.exe.
    EXPECT_EQ(sources.startupCommands,
              (std::vector<std::string>{"C:\\T\\tool.exe", "C:\\Startup\\plain.exe"}));
    // The service with a read error is dropped despite its path, and the kept path stays verbatim
    // with its quotes and arguments.
    EXPECT_EQ(sources.servicePaths, (std::vector<std::string>{"\"C:\\T\\svc.exe\" -k"}));
    // System.ini items keep their text and case whatever their flag, including the one starting
    // with ';'.
    EXPECT_EQ(sources.systemIniItems,
              (std::vector<std::string>{"shell=explorer.exe", ";drivers=c:\\t\\drv.sys"}));
}

TEST(ReadSnapshotSources, EveryListReadAfresh) {
    FakeMachine machine;
    const std::string locations = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";
    const std::string runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    // The locations file passed below names the Run key that the Tray value is then written under.
    machine.files().addFile(locations, "1\r\n1\r\n" + runKey + "\r\nuser\r\n");
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, runKey, "Tray",
                                               "C:\\T\\tray.exe /min"));
    machine.files().addFile(
        "C:\\WINDOWS\\system.ini",
        "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\ndevice=C:\\T\\Drv.386\r\n");
    const std::string startup =
        "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup\\tool.exe";
    machine.files().addFile(startup, "MZ a tool");
    // The startup folder is found through the Shell Folders "Startup" value, where tool.exe was
    // placed.
    ASSERT_TRUE(machine.registry().writeString(
        RootKey::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Startup",
        "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup"));

    const SnapshotSources sources = ReadSnapshotSources(machine, locations);
    EXPECT_EQ(sources.runValueData, (std::vector<std::string>{"C:\\T\\tray.exe /min"}));
    EXPECT_EQ(sources.startupCommands, (std::vector<std::string>{startup}));
    // The test adds no services, so these six paths come from FakeMachine's own services, and
    // repeated paths are all kept.
    EXPECT_EQ(sources.servicePaths,
              (std::vector<std::string>{"C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
                                        "C:\\WINDOWS\\system32\\services.exe",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k LocalService",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
                                        "C:\\WINDOWS\\system32\\spoolsv.exe",
                                        "C:\\WINDOWS\\system32\\svchost.exe -k netsvcs"}));
    // Reading from the machine keeps only the device line from [386Enh] and lowercases it; the
    // [boot] shell line does not appear.
    EXPECT_EQ(sources.systemIniItems, (std::vector<std::string>{"device=c:\\t\\drv.386"}));
}
