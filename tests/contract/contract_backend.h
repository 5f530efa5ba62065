#pragma once
// What a contract suite needs from the machine it runs on. The same suites
// (tests/contract/*.cpp) run natively against the in-memory machine
// (backends/fake_backend.cpp) and under Wine against the Win32 machine
// (backends/win32_backend.cpp); each backend file defines
// makeContractBackend().
//
// One backend object lives for one test: the suites' fixture creates it in
// SetUp and destroys it in TearDown. Its constructor prepares the scratch
// places, its destructor removes them again together with everything the test
// left in them, releases the locks it took and ends the processes it started.

#include "platform/machine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::contract {

class ContractBackend {
  public:
    virtual ~ContractBackend() = default;

    // "fake", "win32" or "offline", for messages only: suites never branch on it.
    virtual std::string name() const = 0;

    // The machine under test.
    virtual Machine& machine() = 0;

    // A folder that exists and is empty when the test starts, given without a
    // trailing backslash (e.g. "C:\users\root\Temp\vq-contract-1234-7"). The
    // test may create anything inside it; the backend removes it all.
    virtual std::string scratchFolder() = 0;

    // A key below HKEY_CURRENT_USER ("Software\VelqoraContract\1234-7", no
    // leading backslash) that exists and is empty when the test starts. The
    // backend deletes it with everything below it.
    virtual std::string scratchKey() = 0;

    // A name for a class key ("VelqoraContract.1234-7") that exists neither
    // below HKLM\SOFTWARE\Classes nor below HKCU\Software\Classes when the
    // test starts. The backend deletes it, with everything below, from both.
    virtual std::string scratchClass() = 0;

    // True when the machine is Wine's. Suites use it only to state a measured
    // difference between Wine and Windows (docs/fake-machine-links.md), never
    // to skip a check.
    virtual bool underWine() const = 0;

    // --- capabilities: situations the suites prepare through the backend ---

    // False for an installation that is not running (the offline machine):
    // no process is listed or can be started, no other program holds a file
    // (lockFile fails), no service runs and no service manager keeps a
    // service's configuration apart from its key, and this program's own
    // file is not on the machine. The suites skip the checks that need a
    // running system.
    virtual bool programsRun() const { return true; }

    // What the machine's files keep as Windows does. False where the files
    // live on another file system (the offline machine's Linux folder):
    //   keepsShortNames        no 8.3 names, so "*.htm" finds no ".html"
    //   keepsHiddenAndSystem   the Hidden and System attributes are not kept
    //   keepsShareModes        this program's own open files do not refuse
    //                          each other (deleting or rewriting a file it
    //                          has open succeeds)
    virtual bool keepsShortNames() const { return true; }
    virtual bool keepsHiddenAndSystem() const { return true; }
    virtual bool keepsShareModes() const { return true; }

    // True when deleteOnReboot adds the file to the session manager's list.
    // False where nothing starts the installation again (the call fails).
    virtual bool deletesOnReboot() const { return true; }

    // True when HKEY_CLASSES_ROOT merges the user's classes over the
    // machine's: Windows does; Wine 8 and an offline installation (whose
    // user classes live in UsrClass.dat, which it does not read) show the
    // machine's classes only and write every value there.
    virtual bool mergesUserClasses() const { return !underWine(); }

    // True when the system's file protection lists its own libraries:
    // Windows does; Wine's lists nothing, and an installation that is not
    // running has no file protection running.
    virtual bool protectsSystemFiles() const { return !underWine(); }

    // True when icons are read from program files. False on the offline
    // machine, which reads version information but no icons.
    virtual bool readsIcons() const { return true; }

    // True when the machine has an internet layer (URLs are cracked, handles
    // opened). False on the offline machine, which never goes online.
    virtual bool hasInternet() const { return true; }

    // Makes the existing file `path` locked, the way another program holding it
    // open without sharing makes it: afterwards opening it for writing, deleting
    // or renaming it fails with WinError::SharingViolation. With `allowRead`
    // the holder shares reading (reads still succeed); without it reads fail
    // with SharingViolation too. The fake locks the file; Win32 opens it (read
    // access; FILE_SHARE_READ when `allowRead`, else no sharing) and keeps the
    // handle. False when the file cannot be locked.
    virtual bool lockFile(const std::string& path, bool allowRead) = 0;
    // Releases a lock taken by lockFile (a no-op for a path not locked).
    virtual void unlockFile(const std::string& path) = 0;

    // Starts a process the test may end with Processes::terminate: it runs
    // until ended (or until the backend is destroyed), shows in
    // Processes::list() and has a readable image path. nullopt when the
    // backend cannot start one; the suites then skip the test.
    virtual std::optional<std::uint32_t> startProcess() { return std::nullopt; }

    // Places a program at `path` (a file that does not exist yet, in the
    // scratch folder) and starts it from there, so the file is the running
    // process's image until it is ended. The name must not be one of the
    // system's own programs (Wine runs its built-in copy for such a name and
    // leaves the file alone). nullopt when it cannot be started.
    virtual std::optional<std::uint32_t> startProgramAt(const std::string& path) = 0;

    // Installs a stopped Win32 service of its own process, started on demand,
    // with this display name and program path, needing the services named
    // in `dependsOn`, with this error control; its key name is returned
    // (nullopt when it cannot be installed). The backend uninstalls it.
    virtual std::optional<std::string> installService(const std::string& displayName,
                                                      const std::string& binaryPath,
                                                      const std::vector<std::string>& dependsOn,
                                                      std::uint32_t errorControl) = 0;
    std::optional<std::string> installService(const std::string& displayName,
                                              const std::string& binaryPath) {
        return installService(displayName, binaryPath, {}, 1);
    }
};

// Defined once per backend file.
std::unique_ptr<ContractBackend> makeContractBackend();

} // namespace vq::contract
