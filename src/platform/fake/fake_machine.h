#pragma once
// An in-memory Windows machine for tests and benchmarks. It starts as a
// plain Windows XP Service Pack 3 installation (32-bit, user "User"):
//   C:\WINDOWS, C:\WINDOWS\system32 (kernel32.dll, ntdll.dll … with version
//   strings, listed by the system's file protection), C:\Program Files, C:\Documents and Settings\User\… with the
//   special folders, the temporary folder
//   C:\Documents and Settings\User\Local Settings\Temp\;
//   the running program C:\Program Files\Velqora Pro\velqora.exe (pid 1000,
//   the current process) under explorer.exe, beside the system's processes
//   (smss, csrss and winlogon marked critical);
//   a few standard services; the registry's Run keys, the Windows NT
//   version key, "ProgramFilesDir" and "CommonFilesDir" of the CurrentVersion
//   key and the user's "Local AppData" shell folder. Every part can be
//   changed through its concrete class.

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_internet.h"
#include "platform/fake/fake_processes.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_services.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_system_info.h"
#include "platform/machine.h"

namespace vq {

class FakeMachine : public Machine {
  public:
    enum class Layout {
        WindowsXp, // the standard machine described above
        Empty,     // drive C: with an empty root, empty tables, no special folders
    };
    explicit FakeMachine(Layout layout = Layout::WindowsXp);
    ~FakeMachine() override;

    FakeRegistry& registry() override { return registry_; }
    FakeProcesses& processes() override { return processes_; }
    FakeServices& services() override { return services_; }
    FakeFiles& files() override { return files_; }
    FakeShell& shell() override { return shell_; }
    FakeSystemInfo& systemInfo() override { return systemInfo_; }
    FakeInternet& internet() override { return internet_; }
    FakeClock& clock() override { return clock_; }

    // Makes the machine a 64-bit Windows running this program as a 32-bit one
    // (WOW64): an Amd64 processor; two registries, the program's own view
    // being the 32-bit one; System32 redirected to SysWOW64, with Sysnative
    // as the way through. Adds the SysWOW64 folder with a 32-bit kernel32.dll
    // and the 32-bit registry's Run key.
    void run32BitOn64Bit();

    // Where the standard machine keeps the running program.
    static constexpr const char* ProgramFolder = "C:\\Program Files\\Velqora Pro";
    static constexpr const char* ProgramPath = "C:\\Program Files\\Velqora Pro\\velqora.exe";

  private:
    void buildWindowsXp();

    FakeClock clock_;
    FakeFiles files_;
    FakeRegistry registry_;
    FakeProcesses processes_;
    FakeServices services_;
    FakeShell shell_;
    FakeSystemInfo systemInfo_;
    FakeInternet internet_;
};

} // namespace vq
