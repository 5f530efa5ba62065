// The contract suites' backend on the real machine (run under Wine): a fresh
// folder below the temporary folder, a fresh key below HKEY_CURRENT_USER,
// files held open to lock them, a waiting command interpreter to end.

#include "contract/contract_backend.h"

#include "base/ansi_text.h"
#include "platform/win32/win32_machine.h"

#include <windows.h>

#include <map>
#include <vector>

namespace vq::contract {

namespace {

// Tests leave a handful of entries; a runaway tree stops the clean-up here.
constexpr int kMaxDepth = 32;
// Caps each search for a free numbered name (scratch folder, class, key, service); when every
// attempt fails the name stays empty, and the destructor skips whatever is empty.
constexpr int kMaxAttempts = 1000;
// The shared parent of every run's scratch key below HKEY_CURRENT_USER; RegCreateKeyExA creates it
// on the way to the first child, and the destructor tries to remove it after its own child.
constexpr char kKeyBase[] = "Software\\VelqoraContract";

// Deletes `folder` and everything below it, depth first: each entry's attributes are reset,
// subfolders recurse, files are deleted, and then the now-empty folder is removed. Failures are
// not reported; whatever cannot be removed stays.
void removeTree(const std::string& folder, int depth) {
    if (depth > kMaxDepth) return;
    WIN32_FIND_DATAA data{};
    // The "\\*" pattern lists every entry, "." and ".." included; those two are skipped so the
    // recursion never climbs back up or removes the folder itself.
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        // The count only bounds the walk; the normal end is FindNextFileA returning false.
        for (int n = 0; n < 100000; ++n) {
            const std::string name = data.cFileName;
            if (name != "." && name != "..") {
                const std::string path = folder + "\\" + name;
                // Resetting to FILE_ATTRIBUTE_NORMAL first lets DeleteFileA and RemoveDirectoryA
                // succeed on entries a test left read-only, hidden or system.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(path, depth + 1);
                else
                    DeleteFileA(path.c_str());
            }
            if (!FindNextFileA(find, &data)) break;
        }
        FindClose(find);
    }
    // The folder's own attributes are reset too; RemoveDirectoryA then fails if any entry inside
    // survived, leaving the folder in place.
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(folder.c_str());
}

// Deletes the key `path` below `parent` with all its subkeys. Child names are collected first and
// deleted afterwards, because deleting while enumerating by index would shift the indexes. Each
// child is deleted before the key itself, since RegDeleteKeyA only removes a key without subkeys.
void deleteKeyTree(HKEY parent, const std::string& path, int depth) {
    if (depth > kMaxDepth) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS) {
        std::vector<std::string> children;
        // 256 bytes hold the longest key name the registry allows (255 characters plus the
        // terminating null).
        char name[256];
        for (DWORD i = 0; i < 100000; ++i) {
            // `length` is both input and output: it is reset to the buffer size on every round,
            // and on return it holds the name's length without the null, which builds the string.
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            children.emplace_back(name, length);
        }
        for (const std::string& child : children)
            deleteKeyTree(key, child, depth + 1);
        RegCloseKey(key);
    }
    // This runs even when the open failed; for a missing key the call simply fails.
    RegDeleteKeyA(parent, path.c_str());
}

// The backend on the real machine. The constructor claims the scratch names, the overrides hand
// them out and record every lock, process and service they create, and the destructor undoes all
// of these.
class Win32Backend : public ContractBackend {
  public:
    Win32Backend() {
        // The process id keeps names from other processes apart; the counter then skips names a
        // previous backend of the same process could not remove. With pid 1234, the first try is
        // "vq-contract-1234-1", then "-2" if that folder still exists.
        const std::string tag = intToStr(GetCurrentProcessId()) + "-";
        // The first free name is ours: earlier tests removed theirs.
        const std::string temp = machine_.systemInfo().tempFolder().valueOr("");
        // CreateDirectoryA fails for an existing folder, so creating the folder and checking that
        // the name is free are one step; the loop stops at the first success.
        for (int n = 1; n <= kMaxAttempts && scratch_.empty(); ++n) {
            const std::string candidate = temp + "vq-contract-" + tag + intToStr(n);
            if (CreateDirectoryA(candidate.c_str(), nullptr)) scratch_ = candidate;
        }
        // Nothing is created for the class. The name only has to be free below both HKLM and HKCU
        // classes, because the ClassesRoot tests create it in either.
        for (int n = 1; n <= kMaxAttempts && class_.empty(); ++n) {
            const std::string candidate = "VelqoraContract." + tag + intToStr(n);
            if (!classExists(HKEY_LOCAL_MACHINE, candidate) &&
                !classExists(HKEY_CURRENT_USER, candidate))
                class_ = candidate;
        }
        // RegCreateKeyExA also opens an existing key, so only REG_CREATED_NEW_KEY marks a key that
        // is surely empty. Any error ends the search with key_ left empty.
        for (int n = 1; n <= kMaxAttempts && key_.empty(); ++n) {
            const std::string candidate = std::string(kKeyBase) + "\\" + tag + intToStr(n);
            HKEY key = nullptr;
            DWORD disposition = 0;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, candidate.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                                &disposition) != ERROR_SUCCESS)
                break;
            RegCloseKey(key);
            if (disposition == REG_CREATED_NEW_KEY) key_ = candidate;
        }
    }

    // Processes are ended first so their image files, such as a copy started from the scratch
    // folder, are no longer in use when the folder is removed. Locks are closed before the tree
    // removal for the same reason.
    ~Win32Backend() override {
        for (auto& [pid, process] : processes_) {
            // Exit code 1. The wait of up to 5 seconds lets the process actually go before its
            // files are deleted.
            TerminateProcess(process.process, 1);
            WaitForSingleObject(process.process, 5000);
            CloseHandle(process.process);
            // `input` is the pipe's write end that kept the interpreter waiting; it is closed only
            // now.
            CloseHandle(process.input);
        }
        for (auto& [path, handle] : locks_)
            CloseHandle(handle);
        if (!services_.empty()) {
            // One manager handle serves every service. If it cannot be opened, each OpenServiceA
            // is skipped and the services stay installed.
            SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
            for (const std::string& name : services_) {
                SC_HANDLE service = manager ? OpenServiceA(manager, name.c_str(), DELETE) : nullptr;
                if (!service) continue;
                DeleteService(service);
                CloseServiceHandle(service);
            }
            if (manager) CloseServiceHandle(manager);
        }
        if (!class_.empty()) {
            // Both class roots are cleared, because a write through ClassesRoot lands in either
            // one, depending on whether the machine merges user classes.
            deleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + class_, 0);
            deleteKeyTree(HKEY_CURRENT_USER, "Software\\Classes\\" + class_, 0);
        }
        if (!scratch_.empty()) removeTree(scratch_, 0);
        if (!key_.empty()) {
            deleteKeyTree(HKEY_CURRENT_USER, key_, 0);
            // The common parent goes too once no other run uses it.
            RegDeleteKeyA(HKEY_CURRENT_USER, kKeyBase);
        }
    }

    std::string name() const override { return "win32"; }
    Machine& machine() override { return machine_; }
    std::string scratchFolder() override { return scratch_; }
    std::string scratchKey() override { return key_; }
    std::string scratchClass() override { return class_; }
    // Wine's ntdll exports wine_get_version and Windows' ntdll does not; the lookup is the whole
    // test.
    bool underWine() const override {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }

    // Opens with read access, sharing reading only when `allowRead`, and never sharing writing or
    // deleting. Other opens for writing, deleting or renaming therefore fail with a sharing
    // violation while the handle stays in locks_.
    bool lockFile(const std::string& path, bool allowRead) override {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, allowRead ? FILE_SHARE_READ : 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        // A previous lock on the same path is closed before the new handle is stored, so the map
        // never overwrites a handle it still owns.
        unlockFile(path);
        // Paths are lower-cased as keys, so unlockFile with another case spelling finds the same
        // entry, as the case-insensitive file names require.
        locks_[ansiLowerCase(path)] = handle;
        return true;
    }

    void unlockFile(const std::string& path) override {
        auto it = locks_.find(ansiLowerCase(path));
        if (it == locks_.end()) return;
        CloseHandle(it->second);
        locks_.erase(it);
    }

    // Falls back to a fixed system folder when the machine cannot report one.
    std::string interpreter() {
        return machine_.systemInfo().systemFolder().valueOr("C:\\windows\\system32") + "\\cmd.exe";
    }

    std::optional<std::uint32_t> startProcess() override { return launch(interpreter()); }

    std::optional<std::uint32_t> startProgramAt(const std::string& path) override {
        // With fail-if-exists TRUE the copy succeeds only for a path that does not exist yet. The
        // copy then becomes the running image.
        if (!CopyFileA(interpreter().c_str(), path.c_str(), TRUE)) return std::nullopt;
        return launch(path);
    }

    using ContractBackend::installService;
    // Tries the service names VqContract<pid>x1, x2, …, and stops at the first success or at any
    // error other than an existing name.
    std::optional<std::string> installService(const std::string& displayName,
                                              const std::string& binaryPath,
                                              const std::vector<std::string>& dependsOn,
                                              std::uint32_t errorControl) override {
        // A double-null-terminated list, as CreateServiceA takes it.
        std::string needs;
        // Each name is followed by its own null and the list by one more, so {"A","B"} becomes
        // "A\0B\0\0".
        for (const std::string& item : dependsOn)
            needs += item + '\0';
        needs += '\0';
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager) return std::nullopt;
        std::optional<std::string> installed;
        const std::string tag = "VqContract" + intToStr(GetCurrentProcessId()) + "x";
        for (int n = 1; n <= kMaxAttempts && !installed; ++n) {
            const std::string name = tag + intToStr(n);
            // The service is its own process, started on demand, with no load-order group, tag,
            // account or password. An empty dependsOn passes null instead of the list.
            SC_HANDLE service = CreateServiceA(
                manager, name.c_str(), displayName.c_str(), SERVICE_ALL_ACCESS,
                SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, errorControl, binaryPath.c_str(),
                nullptr, nullptr, dependsOn.empty() ? nullptr : needs.c_str(), nullptr, nullptr);
            if (service) {
                CloseServiceHandle(service);
                // Recorded so the destructor deletes the service again.
                services_.push_back(name);
                installed = name;
            } else if (GetLastError() != ERROR_SERVICE_EXISTS) {
                // Errors other than an existing name would repeat for every name, so the search
                // ends with nullopt.
                break;
            }
        }
        CloseServiceHandle(manager);
        return installed;
    }

  private:
    // The class counts as present only when its key opens for reading; any failure to open, not
    // just absence, counts as free.
    static bool classExists(HKEY root, const std::string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, ("Software\\Classes\\" + name).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // Starts `image` as a command interpreter reading commands from a pipe
    // nobody writes to: it waits until it is ended.
    std::optional<std::uint32_t> launch(const std::string& image) {
        // Inheritable, so the child can receive the pipe's read end and the NUL handle as its
        // standard handles.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        // Nothing is ever written to the pipe. The interpreter blocks reading its standard input,
        // which is what keeps the process running until it is terminated.
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::nullopt;
        // Only the read end goes to the child; the write end stays with this backend alone.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
        // Output and errors go to NUL so prompts vanish. If NUL cannot be opened,
        // INVALID_HANDLE_VALUE is passed as those handles.
        HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);

        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        startup.hStdOutput = nul;
        startup.hStdError = nul;
        PROCESS_INFORMATION info{};
        // The quotes keep an image path with spaces whole; /q turns echo off, and /k keeps the
        // interpreter reading commands instead of exiting. The string is non-const because
        // CreateProcessA may write into the command line.
        std::string command = "\"" + image + "\" /q /k";
        // Handle inheritance must be TRUE for the standard handles to reach the child;
        // CREATE_NO_WINDOW starts it without a console window.
        const BOOL started = CreateProcessA(image.c_str(), command.data(), nullptr, nullptr, TRUE,
                                            CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
        // The child holds its own copies, so this process closes the read end and NUL whether or
        // not the start succeeded.
        CloseHandle(readEnd);
        if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
        if (!started) {
            CloseHandle(writeEnd);
            return std::nullopt;
        }
        // The thread handle is not needed; the process handle and the write end are kept until the
        // destructor.
        CloseHandle(info.hThread);
        processes_[info.dwProcessId] = Started{info.hProcess, writeEnd};
        // The image path is readable once the loader has set the process up.
        for (int i = 0; i < 200; ++i) {
            // Polls for at most 200 × 10 ms = 2 s. The pid is returned even if the path never
            // becomes readable.
            if (machine_.processes().imagePath(info.dwProcessId).valueOr("") != "") break;
            Sleep(10);
        }
        return info.dwProcessId;
    }

    // Handles owned by the backend and closed in its destructor.
    struct Started {
        HANDLE process;
        HANDLE input;
    };

    Win32Machine machine_;
    std::string scratch_;
    std::string key_;
    std::string class_;
    std::vector<std::string> services_;
    // Lower-cased path → the handle that holds the lock.
    std::map<std::string, HANDLE> locks_;
    // Pid → handles of each process started by launch.
    std::map<std::uint32_t, Started> processes_;
};

} // namespace

// Each call gives a fresh backend with newly claimed scratch names; the fixture makes one per
// test.
std::unique_ptr<ContractBackend> makeContractBackend() {
    return std::make_unique<Win32Backend>();
}

} // namespace vq::contract
