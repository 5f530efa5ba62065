// The autostart locations and the snapshot of running and autostarting files.

#include "engine/command_path.h"
#include "engine/file_presence.h"
#include "engine/presence_test.h"
#include "engine/running_processes.h"
#include "engine/system_snapshot.h"

#include "platform/fake/fake_machine.h"
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Key paths without a root; the cases join subkey names onto ExplorerKey and pass a RootKey with
// each write.
constexpr const char* WindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr const char* ExplorerKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// A machine with a few program files, and the registry writes the cases need.
struct Scene {
    // Every program file gets the same content, so each is present to presence checks; paths the
    // cases name but never add, such as C:\Bad\gone.dll, stay absent.
    Scene() {
        for (const char* path : {"C:\\Bad\\load.exe", "C:\\Bad\\server.dll", "C:\\Bad\\local.exe",
                                 "C:\\Bad\\notify.dll", "C:\\WINDOWS\\system32\\webcheck.dll"})
            machine.files().addFile(path, "MZ a program of some size");
    }
    // Each helper asserts its write; a fatal gtest assertion inside a void helper returns only
    // from the helper, so the test body carries on after a failed write.
    void string(RootKey root, const std::string& key, const std::string& name,
                const std::string& data) {
        ASSERT_TRUE(machine.registry().writeString(root, key, name, data).ok());
    }
    // Writes the number 1 under the given name, placed where a location reads string data so the
    // cases can show that values of other types add nothing.
    void dword(RootKey root, const std::string& key, const std::string& name) {
        ASSERT_TRUE(machine.registry().writeDWord(root, key, name, 1).ok());
    }
    void key(RootKey root, const std::string& key) {
        ASSERT_TRUE(machine.registry().createKey(root, key).ok());
    }
    // A class whose servers are C:\Bad\server.dll and C:\Bad\local.exe.
    void addClass(const std::string& classId) {
        string(RootKey::ClassesRoot, "CLSID\\" + classId + "\\InProcServer32", "",
               "C:\\Bad\\server.dll");
        // The local server's data is quoted and carries an argument; the expected lists show it as
        // c:\bad\local.exe, with the quotes and the argument dropped and the path lower-cased.
        string(RootKey::ClassesRoot, "CLSID\\" + classId + "\\LocalServer32", "",
               "\"C:\\Bad\\local.exe\" /automation");
    }

    // Members are built top-down: presence reads machine's files and resolver keeps presence, so
    // reordering these three would hand them objects not yet built.
    FakeMachine machine;
    DirectPresence presence{machine.files()};
    // The two folders in which bare names such as notepad.exe and kernel32.dll are looked up by
    // the cases below.
    CommandPathResolver resolver{presence, "C:\\WINDOWS\\system32", "C:\\WINDOWS"};
};

// The system's idle process at id 0 (the fake machine gives every process
// an id of its own) and one program.
class IdleAndAgent : public Processes {
  public:
    // Pid 0 carries the idle process's name with a parent of 0; imagePath below fails for it, so
    // only agent.exe has a path.
    Result<std::vector<ProcessEntry>> list() override {
        return std::vector<ProcessEntry>{{0, 0, "[System Process]"}, {1300, 0, "agent.exe"}};
    }
    Result<std::string> imagePath(std::uint32_t pid) override {
        if (pid == 1300) return std::string("C:\\Tools\\agent.exe");
        // Every pid other than 1300 is refused.
        return Failure{WinError::AccessDenied};
    }
    Status terminate(std::uint32_t, std::uint32_t) override {
        return Failure{WinError::AccessDenied};
    }
    Status requestTermination(std::uint32_t, std::uint32_t) override {
        return Failure{WinError::AccessDenied};
    }
    Result<bool> isCritical(std::uint32_t) override { return false; }
    std::uint32_t currentProcessId() override { return 1000; }
    Result<std::string> currentExecutablePath() override { return std::string("C:\\v.exe"); }
};

// Presence through the file system, remembering what was asked.
class AskedPresence : public PresenceTest {
  public:
    explicit AskedPresence(Files& files) : files_(files) {}
    // Records every queried path, duplicates included, before answering from the file system, so a
    // test can check which names were looked up.
    bool present(const std::string& path) override {
        asked.push_back(path);
        return FilePresent(files_, path);
    }
    std::vector<std::string> asked;

  private:
    Files& files_;
};

} // namespace

// Each case applies its registry writes to a fresh Scene and compares the whole ordered list; the
// location text names the failing case in the message.
TEST(CollectAutostartFiles, EachLocation) {
    struct Case {
        const char* location;
        std::function<void(Scene&)> setUp;
        std::vector<std::string> files;
    };
    const std::string delayLoad =
        "Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
    const std::string notify = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify";
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    const Case cases[] = {
        {"Windows key values",
         [&](Scene& s) {
             // The argument after the path is dropped and the found path comes back lower-cased.
             s.string(RootKey::LocalMachine, WindowsKey, "load", "C:\\Bad\\load.exe /s");
             // A bare name that resolves nowhere leaves no entry.
             s.string(RootKey::LocalMachine, WindowsKey, "run", "missing.exe");
             // The unnamed value's bare name is resolved into the resolver's Windows folder and
             // keeps that folder's spelling.
             s.string(RootKey::LocalMachine, WindowsKey, "", "notepad.exe");
             // A DWORD value adds nothing, even though its name is a file the scene holds.
             s.dword(RootKey::LocalMachine, WindowsKey, "C:\\Bad\\notify.dll");
         },
         {"c:\\bad\\load.exe", "C:\\WINDOWS\\notepad.exe"}},
        {"delay-loaded shell objects (class id in the data)",
         [&](Scene& s) {
             // The value's data {A} is the class id, and both of that class's servers are listed.
             s.addClass("{A}");
             s.string(RootKey::LocalMachine, delayLoad, "WebCheck", "{A}");
             // A DWORD entry gives no class id and adds nothing.
             s.dword(RootKey::LocalMachine, delayLoad, "{B}");
             // The server path holds an environment variable; the listed file is the system32 copy
             // the scene added, lower-cased.
             s.string(RootKey::ClassesRoot, "CLSID\\{C}\\InProcServer32", "",
                      "%SystemRoot%\\webcheck.dll");
             s.string(RootKey::LocalMachine, delayLoad, "Other", "{C}");
         },
         {"c:\\bad\\server.dll", "c:\\bad\\local.exe", "c:\\windows\\system32\\webcheck.dll"}},
        {"Winlogon notify subkeys",
         [&](Scene& s) {
             // Only each subkey's DllName counts; the DWORD beside it is ignored.
             s.string(RootKey::LocalMachine, notify + "\\evil", "DllName", "C:\\Bad\\notify.dll");
             s.dword(RootKey::LocalMachine, notify + "\\evil", "Asynchronous");
             // A subkey naming a file that is not present adds nothing.
             s.string(RootKey::LocalMachine, notify + "\\gone", "DllName", "C:\\Bad\\gone.dll");
         },
         {"c:\\bad\\notify.dll"}},
        {"shared task scheduler (class id in the name)",
         [&](Scene& s) {
             s.addClass("{D}");
             // Here the class id is the value name and the data is free text.
             s.string(RootKey::LocalMachine, std::string(ExplorerKey) + "\\SharedTaskScheduler",
                      "{D}", "a description");
         },
         {"c:\\bad\\server.dll", "c:\\bad\\local.exe"}},
        {"browser helper objects (subkeys)",
         [&](Scene& s) {
             s.addClass("{E}");
             // An empty subkey named by the class id is enough to list the class's servers.
             s.key(RootKey::LocalMachine,
                   std::string(ExplorerKey) + "\\Browser Helper Objects\\{E}");
         },
         {"c:\\bad\\server.dll", "c:\\bad\\local.exe"}},
        {"shell execute hooks (subkeys, not values)",
         [&](Scene& s) {
             s.addClass("{F}");
             s.addClass("{G}");
             s.key(RootKey::LocalMachine, std::string(ExplorerKey) + "\\ShellExecuteHooks\\{F}");
             s.string(RootKey::LocalMachine, std::string(ExplorerKey) + "\\ShellExecuteHooks",
                      "{G}", "");
         },
         {"c:\\bad\\server.dll", "c:\\bad\\local.exe"}},
        {"AppInit_DLLs items, resolved or as written",
         [&](Scene& s) {
             // Items are split on commas: one not found stays as written, an empty one stays an
             // empty string, and a found one becomes its full path with its case kept.
             s.string(RootKey::LocalMachine, WindowsKey, "AppInit_DLLs", "gone.dll,,kernel32.dll");
         },
         {"gone.dll", "", "C:\\WINDOWS\\system32\\kernel32.dll"}},
        {"AppInit_DLLs of another type",
         [&](Scene& s) { s.dword(RootKey::LocalMachine, WindowsKey, "AppInit_DLLs"); },
         {}},
        {"uninstall strings of the user, unquoted and unresolved",
         [&](Scene& s) {
             // Only the current user's hive is read: the quotes go but the argument stays and
             // nothing is resolved; the subkeys without a string UninstallString leave a single
             // empty entry, and the LocalMachine entry below adds nothing.
             s.string(RootKey::CurrentUser, uninstall + "\\App", "UninstallString",
                      "\"C:\\Program Files\\App\\uninst.exe\" /S");
             s.key(RootKey::CurrentUser, uninstall + "\\NoString");
             s.dword(RootKey::CurrentUser, uninstall + "\\Number", "UninstallString");
             s.string(RootKey::LocalMachine, uninstall + "\\Machine", "UninstallString", "x.exe");
         },
         {"C:\\Program Files\\App\\uninst.exe /S", ""}},
    };
    for (const Case& c : cases) {
        // A new Scene per case keeps one case's registry writes out of the next.
        Scene scene;
        c.setUp(scene);
        EXPECT_EQ(CollectAutostartFiles(scene.machine.registry(), scene.presence, scene.resolver),
                  c.files)
            << c.location;
    }
}

// The Windows key location comes before the class locations, and a file appears once, compared
// without regard to letter case, in the spelling first seen.
TEST(CollectAutostartFiles, LocationsInOrderEachFileOnce) {
    Scene s;
    s.addClass("{E}");
    s.key(RootKey::LocalMachine, std::string(ExplorerKey) + "\\Browser Helper Objects\\{E}");
    // This upper-case spelling of load.exe is dropped as a duplicate because the Windows key
    // location is read first.
    s.string(RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A",
             "UninstallString", "C:\\BAD\\LOAD.EXE");
    // The first location reads AppInit_DLLs as a command too.
    s.string(RootKey::LocalMachine, WindowsKey, "load", "C:\\Bad\\load.exe");
    // Read first as a command, this value puts server.dll second, ahead of the browser helper's
    // local.exe; the later AppInit_DLLs location adds no new file.
    s.string(RootKey::LocalMachine, WindowsKey, "AppInit_DLLs", "C:\\Bad\\Server.dll,");
    EXPECT_EQ(CollectAutostartFiles(s.machine.registry(), s.presence, s.resolver),
              (std::vector<std::string>{"c:\\bad\\load.exe", "c:\\bad\\server.dll",
                                        "c:\\bad\\local.exe"}));
}

TEST(CollectAutostartFiles, BothRegistriesOfA64BitWindows) {
    Scene s;
    // As a 32-bit program on 64-bit Windows, the plain registry calls reach the 32-bit view, so
    // the two writes below leave one load value in each view.
    s.machine.run32BitOn64Bit();
    ASSERT_TRUE(s.machine.registry()
                    .view(RegView::Bits64)
                    .writeString(RootKey::LocalMachine, WindowsKey, "load", "C:\\Bad\\load.exe")
                    .ok());
    s.string(RootKey::LocalMachine, WindowsKey, "load", "C:\\Bad\\notify.dll");
    // CollectAutostartFiles reads only the registry's own view.
    EXPECT_EQ(CollectAutostartFiles(s.machine.registry(), s.presence, s.resolver),
              (std::vector<std::string>{"c:\\bad\\notify.dll"}));
    // The every-view variant reads both views and returns both files; their order is not checked.
    const std::vector<std::string> both =
        CollectAutostartFilesInEveryView(s.machine, s.presence, s.resolver);
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), "c:\\bad\\load.exe"), both.end());
    EXPECT_NE(std::find(both.begin(), both.end(), "c:\\bad\\notify.dll"), both.end());
}

// Builds the snapshot from processes, the registry and four lists of source texts, then checks the
// sorted lines, the progress paths and the pump count.
TEST(BuildSystemSnapshot, KindsSortedOnceEachWithProgress) {
    FakeMachine machine(FakeMachine::Layout::Empty);
    FakeFiles& files = machine.files();
    files.addFile("C:\\Tools\\agent.exe", "MZ agent program");
    files.addFile("C:\\Tools\\zeta.exe", "MZ zeta program");
    files.addFile("C:\\Tools\\svc.exe", "MZ service program");
    files.addFile("C:\\Tools\\drv.sys", "a driver image");
    FakeProcesses& processes = machine.processes();
    // The idle entry has an empty path and contributes no line.
    processes.add(FakeProcess{0, 0, "[System Process]", "", false, false});
    processes.add("C:\\Tools\\zeta.exe");
    processes.add("C:\\Tools\\agent.exe");
    // This duplicate gives no second Proc line but is still reported to the progress callback.
    processes.add("c:\\tools\\AGENT.EXE"); // the same line but for letter case
    ASSERT_TRUE(machine.registry()
                    .writeString(RootKey::LocalMachine, WindowsKey, "load", "C:\\Tools\\zeta.exe")
                    .ok());

    SnapshotSources sources;
    // The missing file here and the placeholder texts below produce neither a line nor a progress
    // call.
    sources.runValueData = {"C:\\Tools\\agent.exe /min", "C:\\Tools\\missing.exe"};
    sources.startupCommands = {"C:\\Tools\\Agent.exe", ""};
    // The quoted service path loses its quotes and its arguments.
    sources.servicePaths = {"\"C:\\Tools\\svc.exe\" -k netsvcs", "Can not open service!"};
    // The drivers= prefix is stripped from the system.ini item.
    sources.systemIniItems = {"drivers=c:\\tools\\drv.sys", "No additional driver found!"};

    DirectPresence presence(files);
    CommandPathResolver resolver(presence, "C:\\WINDOWS\\system32", "C:\\WINDOWS");
    RunningProcesses running(processes, presence, machine.clock());
    std::vector<std::string> shown;
    int pumps = 0;
    // The two kinds label startup commands and service paths; run values, processes, registry
    // autostarts and system.ini items keep fixed labels.
    const std::vector<std::string> snapshot = BuildSystemSnapshot(
        machine, sources, SnapshotKinds{"Autorun ", "Svc "}, running, resolver, files,
        [&](const std::string& path) { shown.push_back(path); }, [&] { ++pumps; });

    // Each line is label, path, an MD5 in brackets and the file's size in brackets (agent.exe's
    // content, MZ agent program, is 16 bytes); lines are sorted, process paths keep their case and
    // the others are lower-cased.
    EXPECT_EQ(snapshot, (std::vector<std::string>{
                            "Autorun c:\\tools\\agent.exe[c48fa3ccadbbd7bc83e844f6e63dda8c][16]",
                            "Clsid c:\\tools\\zeta.exe[3cfeca32f05cfdb9367a0a15b71311b3][15]",
                            "Proc C:\\Tools\\agent.exe[c48fa3ccadbbd7bc83e844f6e63dda8c][16]",
                            "Proc C:\\Tools\\zeta.exe[3cfeca32f05cfdb9367a0a15b71311b3][15]",
                            "RegRun c:\\tools\\agent.exe[c48fa3ccadbbd7bc83e844f6e63dda8c][16]",
                            "Svc c:\\tools\\svc.exe[378e6c70db5b95c6731645982daf872b][18]",
                            "System.ini c:\\tools\\drv.sys[67ee6189d9c9e9b2ca3b947c35ff64ac][14]",
                        }));
    // Progress receives every accepted path in processing order, duplicates across kinds included:
    // processes, run values, startup commands, services, system.ini items and last the registry
    // autostarts.
    EXPECT_EQ(shown, (std::vector<std::string>{"C:\\Tools\\zeta.exe", "C:\\Tools\\agent.exe",
                                               "c:\\tools\\AGENT.EXE", "c:\\tools\\agent.exe",
                                               "c:\\tools\\agent.exe", "c:\\tools\\svc.exe",
                                               "c:\\tools\\drv.sys", "c:\\tools\\zeta.exe"}));
    // The number of pump calls is pinned for this input.
    EXPECT_EQ(pumps, 3);
}

TEST(BuildSystemSnapshot, AFileThatCannotBeReadShowsSoInsteadOfAnMd5) {
    FakeMachine machine(FakeMachine::Layout::Empty);
    machine.files().addFile("C:\\Tools\\locked.exe", "MZ locked program");
    // The locked file exists but cannot be read.
    ASSERT_TRUE(machine.files().lock("C:\\Tools\\locked.exe"));
    DirectPresence presence(machine.files());
    CommandPathResolver resolver(presence, "C:\\WINDOWS\\system32", "C:\\WINDOWS");
    RunningProcesses running(machine.processes(), presence, machine.clock());
    SnapshotSources sources;
    sources.runValueData = {"C:\\Tools\\locked.exe"};
    // Empty callbacks are passed; the line keeps its RegRun label, with unreadable in place of the
    // digest and a size of 0.
    EXPECT_EQ(BuildSystemSnapshot(machine, sources, SnapshotKinds{}, running, resolver,
                                  machine.files(), {}, {}),
              (std::vector<std::string>{
                  "RegRun c:\\tools\\locked.exe[unreadable][0]"}));
}

TEST(BuildSystemSnapshot, TheIdleProcessIsNoFile) {
    FakeMachine machine(FakeMachine::Layout::Empty);
    machine.files().addFile("C:\\Tools\\agent.exe", "MZ agent program");
    IdleAndAgent processes;
    AskedPresence presence(machine.files());
    CommandPathResolver resolver(presence, "C:\\WINDOWS\\system32", "C:\\WINDOWS");
    RunningProcesses running(processes, presence, machine.clock());
    // With no sources, the only line comes from agent.exe; the idle process gives none.
    EXPECT_EQ(BuildSystemSnapshot(machine, {}, SnapshotKinds{}, running, resolver, machine.files(),
                                  {}, {}),
              (std::vector<std::string>{
                  "Proc C:\\Tools\\agent.exe[c48fa3ccadbbd7bc83e844f6e63dda8c][16]"}));
    // The idle process is looked up under the name System Idle Process, and since no such file
    // exists it yields no line.
    EXPECT_NE(std::find(presence.asked.begin(), presence.asked.end(), "System Idle Process"),
              presence.asked.end());
}
