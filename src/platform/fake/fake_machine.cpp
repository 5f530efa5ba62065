/*
 * Assembles a fake Windows machine from in-memory parts: a file system driven by the machine
 * clock, a process list, services and a shell, plus a registry linked to the files. processes_,
 * services_ and shell_ are each handed files_ when constructed, and services_ also the registry.
 * The WindowsXp layout fills these with special folders, system files with version strings, a
 * process tree, services and registry keys. run32BitOn64Bit can afterwards turn the machine into a
 * 32-bit program running on a 64-bit system.
 */
#include "platform/fake/fake_machine.h"

namespace vq {

// The registry is linked to the files before buildWindowsXp runs. Only the WindowsXp layout is
// populated by this constructor.
FakeMachine::FakeMachine(Layout layout)
    : files_(clock_), processes_(files_), services_(files_, &registry_), shell_(files_) {
    files_.linkRegistry(&registry_);
    if (layout == Layout::WindowsXp) buildWindowsXp();
}

FakeMachine::~FakeMachine() = default;

// Sets the native architecture to Amd64 and marks the program as 32-bit. It turns on WOW64
// handling in the registry and file system, adds a SysWOW64 kernel32.dll, and creates the Run key
// in the 32-bit registry view so code using that view finds it. The Windows folder falls back to
// C:\WINDOWS when system info has none.
void FakeMachine::run32BitOn64Bit() {
    const std::string win = systemInfo_.windowsFolder().valueOr("C:\\WINDOWS");
    systemInfo_.setNativeArchitecture(ProcessorArch::Amd64);
    systemInfo_.setWow64Program(true);
    registry_.setWow64(true, true);
    files_.setWow64Redirection(win);
    files_.addFile(win + "\\SysWOW64\\kernel32.dll",
                   std::string("MZ\x90\0", 4) + "32-bit kernel32");
    (void)registry_.view(RegView::Bits32)
        .createKey(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
}

// Fills the machine with a WindowsXp layout under C:\WINDOWS and a single user's profile.
void FakeMachine::buildWindowsXp() {
    const std::string win = "C:\\WINDOWS";
    const std::string sys = win + "\\system32";
    const std::string profile = "C:\\Documents and Settings\\User";
    const std::string allUsers = "C:\\Documents and Settings\\All Users";

    // The special folders, each one existing.
    const std::pair<int, std::string> folders[] = {
        {Csidl::Desktop, profile + "\\Desktop"},
        {Csidl::DesktopDirectory, profile + "\\Desktop"},
        {Csidl::Programs, profile + "\\Start Menu\\Programs"},
        {Csidl::Personal, profile + "\\My Documents"},
        {Csidl::Favorites, profile + "\\Favorites"},
        {Csidl::Startup, profile + "\\Start Menu\\Programs\\Startup"},
        {Csidl::Recent, profile + "\\Recent"},
        {Csidl::SendTo, profile + "\\SendTo"},
        {Csidl::StartMenu, profile + "\\Start Menu"},
        {Csidl::Fonts, win + "\\Fonts"},
        {Csidl::Templates, profile + "\\Templates"},
        {Csidl::CommonStartMenu, allUsers + "\\Start Menu"},
        {Csidl::CommonPrograms, allUsers + "\\Start Menu\\Programs"},
        {Csidl::CommonStartup, allUsers + "\\Start Menu\\Programs\\Startup"},
        {Csidl::CommonDesktopDirectory, allUsers + "\\Desktop"},
        {Csidl::AppData, profile + "\\Application Data"},
        {Csidl::LocalAppData, profile + "\\Local Settings\\Application Data"},
        {Csidl::InternetCache, profile + "\\Local Settings\\Temporary Internet Files"},
        {Csidl::Cookies, profile + "\\Cookies"},
        {Csidl::History, profile + "\\Local Settings\\History"},
        {Csidl::CommonAppData, allUsers + "\\Application Data"},
        {Csidl::Windows, win},
        {Csidl::System, sys},
        {Csidl::ProgramFiles, "C:\\Program Files"},
        {Csidl::Profile, profile},
        {Csidl::CommonProgramFiles, "C:\\Program Files\\Common Files"},
        {Csidl::CommonDocuments, allUsers + "\\Documents"},
    };
    // Each folder is created in the file system and registered with the shell, so every special
    // folder the shell reports here exists as a directory. Desktop and DesktopDirectory share one
    // path, which is added twice.
    for (const auto& [csidl, path] : folders) {
        files_.addDirectory(path);
        shell_.setSpecialFolder(csidl, path);
    }
    // Temp, the hosts-file directory and the program's own folder are created too, though the
    // shell does not map them.
    files_.addDirectory(systemInfo_.tempFolder().value());
    files_.addDirectory(sys + "\\drivers\\etc");
    files_.addDirectory(ProgramFolder);

    // System files with their version strings.
    struct SystemFile {
        const char* path;
        const char* description;
        const char* version;
    };
    const SystemFile systemFiles[] = {
        {"C:\\WINDOWS\\system32\\kernel32.dll", "Windows NT BASE API Client DLL",
         "5.1.2600.5781 (xpsp_sp3_gdr.090321-1317)"},
        {"C:\\WINDOWS\\system32\\ntdll.dll", "NT Layer DLL",
         "5.1.2600.6055 (xpsp_sp3_gdr.101209-1647)"},
        {"C:\\WINDOWS\\system32\\shell32.dll", "Windows Shell Common Dll",
         "6.00.2900.6072 (xpsp_sp3_gdr.110121-1615)"},
        {"C:\\WINDOWS\\system32\\user32.dll", "Windows XP USER API Client DLL",
         "5.1.2600.5512 (xpsp.080413-2105)"},
        {"C:\\WINDOWS\\system32\\svchost.exe", "Generic Host Process for Win32 Services",
         "5.1.2600.5512 (xpsp.080413-2111)"},
        {"C:\\WINDOWS\\system32\\services.exe", "Services and Controller app",
         "5.1.2600.5512 (xpsp.080413-2111)"},
        {"C:\\WINDOWS\\system32\\spoolsv.exe", "Spooler SubSystem App",
         "5.1.2600.5512 (xpsp.080413-0852)"},
        {"C:\\WINDOWS\\system32\\winlogon.exe", "Windows NT Logon Application",
         "5.1.2600.5512 (xpsp.080413-2111)"},
        {"C:\\WINDOWS\\system32\\lsass.exe", "LSA Shell (Export Version)",
         "5.1.2600.5512 (xpsp.080413-2108)"},
        {"C:\\WINDOWS\\system32\\csrss.exe", "Client Server Runtime Process",
         "5.1.2600.5512 (xpsp.080413-2111)"},
        {"C:\\WINDOWS\\system32\\smss.exe", "Windows NT Session Manager",
         "5.1.2600.5512 (xpsp.080413-2111)"},
        {"C:\\WINDOWS\\explorer.exe", "Windows Explorer", "6.00.2900.5512 (xpsp.080413-2105)"},
        {"C:\\WINDOWS\\regedit.exe", "Registry Editor", "5.1.2600.5512 (xpsp.080413-2105)"},
        {"C:\\WINDOWS\\notepad.exe", "Notepad", "5.1.2600.5512 (xpsp.080413-2105)"},
    };
    // Each system file gets content made of a fixed four-byte prefix plus its description. It also
    // gets version strings and is marked as a protected system file.
    for (const SystemFile& f : systemFiles) {
        files_.addFile(f.path, std::string("MZ\x90\0", 4) + f.description);
        services_.setFileVersionValue(f.path, "CompanyName", "Microsoft Corporation");
        services_.setFileVersionValue(f.path, "FileDescription", f.description);
        services_.setFileVersionValue(f.path, "FileVersion", f.version);
        // Windows' own files name themselves: "spoolsv" for spoolsv.exe.
        const std::string path = f.path;
        // The name after the last backslash, minus its extension, becomes InternalName:
        // "C:\WINDOWS\system32\kernel32.dll" gives "kernel32".
        const std::string file = path.substr(path.rfind('\\') + 1);
        services_.setFileVersionValue(f.path, "InternalName", file.substr(0, file.rfind('.')));
        services_.setFileVersionValue(f.path, "ProductName",
                                      "Microsoft\xAE Windows\xAE Operating System");
        services_.setFileVersionValue(f.path, "LegalCopyright",
                                      "\xA9 Microsoft Corporation. All rights reserved.");
        services_.setSystemFileProtected(f.path, true);
    }
    // The hosts file maps only localhost.
    files_.addFile(sys + "\\drivers\\etc\\hosts", "127.0.0.1       localhost\r\n");
    files_.addFile(ProgramPath, std::string("MZ\x90\0", 4) + "Velqora Pro");

    // Processes: the system's, explorer, and the program itself.
    auto proc = [&](std::uint32_t pid, std::uint32_t parent, const std::string& path, bool canOpen,
                    const std::string& name = "", bool critical = false) {
        // canTerminate follows canOpen, so a process that cannot be opened cannot be ended either.
        // A non-empty name is used for the pseudo-processes that have no path.
        FakeProcess p;
        p.pid = pid;
        p.parentPid = parent;
        p.path = path;
        p.exeName = name;
        p.canOpen = canOpen;
        p.canTerminate = canOpen;
        p.critical = critical;
        processes_.add(p);
    };
    // Pids 0 and 4 have no image path and are known by name only.
    proc(0, 0, "", false, "[System Process]");
    proc(4, 0, "", false, "System");
    // Ending these stops Windows: it marks them critical.
    proc(368, 4, sys + "\\smss.exe", false, "", true);
    proc(584, 368, sys + "\\csrss.exe", false, "", true);
    proc(608, 368, sys + "\\winlogon.exe", false, "", true);
    proc(652, 608, sys + "\\services.exe", false);
    proc(664, 608, sys + "\\lsass.exe", false);
    proc(828, 652, sys + "\\svchost.exe", true);
    proc(1100, 652, sys + "\\spoolsv.exe", true);
    // No process with pid 1460 is added, so explorer's parent is absent from the list.
    proc(1492, 1460, win + "\\explorer.exe", true);
    // The program runs as pid 1000 under explorer and is made the current process.
    proc(1000, 1492, ProgramPath, true);
    processes_.setCurrentProcessId(1000);

    // Services.
    auto service = [&](const char* key, const char* display, const std::string& path,
                       ServiceState state, StartType start, std::uint32_t type) {
        // Builds one service entry; start type and service type are stored as given.
        FakeService s;
        s.keyName = key;
        s.displayName = display;
        s.binaryPath = path;
        s.state = state;
        s.startType = start;
        s.serviceType = type;
        services_.add(s);
    };
    // Several services share one svchost command line and differ only in name and display name.
    const std::string netsvcs = sys + "\\svchost.exe -k netsvcs";
    service("Dhcp", "DHCP Client", netsvcs, ServiceState::Running, StartType::Automatic,
            ServiceType::Win32ShareProcess);
    service("Eventlog", "Event Log", sys + "\\services.exe", ServiceState::Running,
            StartType::Automatic, ServiceType::Win32ShareProcess);
    service("RemoteRegistry", "Remote Registry", sys + "\\svchost.exe -k LocalService",
            ServiceState::Stopped, StartType::Manual, ServiceType::Win32ShareProcess);
    service("Schedule", "Task Scheduler", netsvcs, ServiceState::Running, StartType::Automatic,
            ServiceType::Win32ShareProcess);
    service("Spooler", "Print Spooler", sys + "\\spoolsv.exe", ServiceState::Running,
            StartType::Automatic, ServiceType::Win32OwnProcess | ServiceType::Interactive);
    service("wuauserv", "Automatic Updates", netsvcs, ServiceState::Running, StartType::Automatic,
            ServiceType::Win32ShareProcess);
    // Beep is the only kernel driver here. Its binary path is relative and it starts at System
    // time.
    service("Beep", "Beep", "system32\\drivers\\beep.sys", ServiceState::Running, StartType::System,
            ServiceType::KernelDriver);

    // Registry: a fresh registry takes every write.
    (void)registry_.createKey(RootKey::CurrentUser,
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    (void)registry_.createKey(RootKey::LocalMachine,
                              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    (void)registry_.createKey(RootKey::LocalMachine,
                              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    // SystemRoot uses the same win string as the folders above, so registry and file system agree
    // on the Windows folder.
    const std::string nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    (void)registry_.writeString(RootKey::LocalMachine, nt, "ProductName", "Microsoft Windows XP");
    (void)registry_.writeString(RootKey::LocalMachine, nt, "CurrentVersion", "5.1");
    (void)registry_.writeString(RootKey::LocalMachine, nt, "CurrentBuildNumber", "2600");
    (void)registry_.writeString(RootKey::LocalMachine, nt, "CSDVersion", "Service Pack 3");
    (void)registry_.writeString(RootKey::LocalMachine, nt, "SystemRoot", win);
    (void)registry_.createKey(RootKey::ClassesRoot, "exefile\\shell\\open\\command");
    // ProgramFilesDir, CommonFilesDir and the Local AppData shell-folder value match the
    // ProgramFiles, CommonProgramFiles and LocalAppData folders created above.
    const std::string cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    (void)registry_.writeString(RootKey::LocalMachine, cv, "ProgramFilesDir", "C:\\Program Files");
    (void)registry_.writeString(RootKey::LocalMachine, cv, "CommonFilesDir",
                                "C:\\Program Files\\Common Files");
    (void)registry_.writeString(
        RootKey::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Local AppData",
        profile + "\\Local Settings\\Application Data");
}

} // namespace vq
