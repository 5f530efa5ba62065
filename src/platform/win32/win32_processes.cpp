#include "platform/win32/win32_processes.h"

#include "platform/win32/last_error.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/scoped_handle.h"

#include <tlhelp32.h>

namespace vq {

namespace {

// Far more than any machine runs; guards against a snapshot that never ends.
constexpr std::size_t kMaxProcesses = 65536;
// Long path names reach 32767 characters.
constexpr DWORD kMaxPath = 32768;
constexpr DWORD kTerminateWaitMs = 5000;
// ProcessBreakOnTermination: a ULONG, nonzero for a critical process.
constexpr ULONG kBreakOnTermination = 29;
// Answers of a system that does not know the class (Wine may give them).
constexpr LONG kStatusNotImplemented = static_cast<LONG>(0xC0000002);
constexpr LONG kStatusInvalidInfoClass = static_cast<LONG>(0xC0000003);
constexpr LONG kStatusNotSupported = static_cast<LONG>(0xC00000BB);

} // namespace

Win32Processes::Win32Processes() {
    psapi_ = LoadLibraryA("psapi.dll");
    moduleFileName_ = procAddress<ModuleFileNameFn>(psapi_, "GetModuleFileNameExA");
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    queryProcess_ = procAddress<QueryProcessFn>(ntdll, "NtQueryInformationProcess");
    statusToError_ = procAddress<StatusToErrorFn>(ntdll, "RtlNtStatusToDosError");
}

Win32Processes::~Win32Processes() {
    if (psapi_) FreeLibrary(psapi_);
}

Result<std::vector<ProcessEntry>> Win32Processes::list() {
    std::vector<ProcessEntry> processes;
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return lastFailure();
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    if (!Process32First(snapshot.get(), &entry)) return lastFailure();
    do {
        ProcessEntry p;
        p.pid = entry.th32ProcessID;
        p.parentPid = entry.th32ParentProcessID;
        p.exeName = entry.szExeFile;
        processes.push_back(std::move(p));
        entry.dwSize = sizeof(entry);
    } while (processes.size() < kMaxProcesses && Process32Next(snapshot.get(), &entry));
    return processes;
}

Result<std::string> Win32Processes::imagePath(std::uint32_t pid) {
    ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process.valid()) return lastFailure();
    // Opened but unreadable (no psapi, a process still starting): an empty path.
    if (!moduleFileName_) return std::string();
    // The call cuts a path that does not fit without saying so: a full
    // buffer means try a bigger one.
    for (DWORD size = MAX_PATH + 1; size <= kMaxPath; size *= 2) {
        std::string path(size, '\0');
        const DWORD length = moduleFileName_(process.get(), nullptr, path.data(), size);
        if (length == 0) return std::string();
        if (length < size - 1) {
            path.resize(length);
            return path;
        }
    }
    return std::string();
}

Status Win32Processes::terminate(std::uint32_t pid, std::uint32_t exitCode) {
    ScopedHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process.valid()) return lastFailure();
    if (!TerminateProcess(process.get(), exitCode)) return lastFailure();
    // Termination is asynchronous: the caller lists the processes next.
    switch (WaitForSingleObject(process.get(), kTerminateWaitMs)) {
    case WAIT_OBJECT_0:
        return succeeded();
    case WAIT_TIMEOUT:
        return Failure{WAIT_TIMEOUT};
    default:
        return lastFailure();
    }
}

Status Win32Processes::requestTermination(std::uint32_t pid, std::uint32_t exitCode) {
    ScopedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (!process.valid()) return lastFailure();
    if (!TerminateProcess(process.get(), exitCode)) return lastFailure();
    return succeeded();
}

Result<bool> Win32Processes::isCritical(std::uint32_t pid) {
    // The limited right is enough from Vista on and is granted more often;
    // older systems know only the full one.
    ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid())
        process = ScopedHandle(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
    if (!process.valid()) return lastFailure();
    if (!queryProcess_) return false;
    ULONG critical = 0;
    const LONG status =
        queryProcess_(process.get(), kBreakOnTermination, &critical, sizeof critical, nullptr);
    if (status >= 0) return critical != 0;
    if (status == kStatusNotImplemented || status == kStatusInvalidInfoClass ||
        status == kStatusNotSupported)
        return false;
    const ULONG code = statusToError_ ? statusToError_(status) : 0;
    return Failure{code != 0 ? static_cast<std::uint32_t>(code) : WinError::GenFailure};
}

std::uint32_t Win32Processes::currentProcessId() {
    return GetCurrentProcessId();
}

Result<std::string> Win32Processes::currentExecutablePath() {
    for (DWORD size = MAX_PATH + 1; size <= kMaxPath; size *= 2) {
        std::string path(size, '\0');
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), size);
        if (length == 0) return lastFailure();
        if (length < size - 1) {
            path.resize(length);
            return path;
        }
    }
    return Failure{ERROR_INSUFFICIENT_BUFFER};
}

} // namespace vq
