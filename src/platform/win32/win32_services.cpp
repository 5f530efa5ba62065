/*
 * Wraps the service control manager. Each operation opens the manager and then the service with
 * just the access it needs, and both handles close through ScHandle on return. Calls with
 * variable-length answers fill recordBuffer arrays sized from the byte counts they report, bounded
 * by kMaxBuffer and a round limit. enumerate pages through every Win32 service with a resume
 * handle; dependents asks the manager first and, when that yields nothing, rebuilds the dependency
 * graph from each service's DependOnService registry value.
 */
#include "platform/win32/win32_services.h"

#include "base/ansi_text.h"
#include "platform/win32/last_error.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace vq {

namespace {

// The manager hands out at most 256 KB per call; a list needing more rounds
// than this is not a list we can trust.
constexpr int kMaxRounds = 256;
// 4 MiB (4194304 bytes): no single buffer request grows past this.
constexpr DWORD kMaxBuffer = 1u << 22;

// A service manager or service handle, closed on every way out.
class ScHandle {
  public:
    explicit ScHandle(SC_HANDLE handle) : handle_(handle) {}
    ~ScHandle() {
        if (handle_) CloseServiceHandle(handle_);
    }
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    SC_HANDLE get() const { return handle_; }
    // Closes the held handle before taking the new one, so openServiceFor can refill a handle
    // without leaking the old one.
    void reset(SC_HANDLE handle) {
        if (handle_) CloseServiceHandle(handle_);
        handle_ = handle;
    }

  private:
    SC_HANDLE handle_;
};

// A failed open is kept as a null handle; openServiceFor then reports it with lastFailure, which
// relies on no other Win32 call running in between.
ScHandle openManager(DWORD access) {
    return ScHandle(OpenSCManagerA(nullptr, nullptr, access));
}

std::string textOf(const char* text) {
    return text ? std::string(text) : std::string();
}

// Records that hold pointers need their alignment: the buffer is an array of them.
template <typename Record> std::vector<Record> recordBuffer(DWORD bytes) {
    // Rounds the byte count up to whole records and adds one more. Example with a 48-byte record:
    // 100 bytes gives (100 + 47) / 48 = 3, plus 1, so 4 records, 192 bytes; 0 bytes still gives
    // one record.
    return std::vector<Record>((bytes + sizeof(Record) - 1) / sizeof(Record) + 1);
}

template <typename Record> DWORD byteSize(const std::vector<Record>& buffer) {
    return static_cast<DWORD>(buffer.size() * sizeof(Record));
}

Result<ServiceState> currentState(SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service, &status)) return lastFailure();
    return static_cast<ServiceState>(status.dwCurrentState);
}

// The manager, then the service with `access`; the step that failed gives its code.
struct OpenedService {
    ScHandle manager;
    ScHandle service;
};

Result<ScHandle*> openServiceFor(OpenedService& opened, const std::string& keyName, DWORD access) {
    if (!opened.manager) return lastFailure();
    opened.service.reset(OpenServiceA(opened.manager.get(), keyName.c_str(), access));
    if (!opened.service) return lastFailure();
    return &opened.service;
}

// Fills `d.config`, or names the step that failed in `d.error` and its code:
// the size query first, then the query itself.
bool queryConfig(SC_HANDLE service, ServiceDetails& d) {
    DWORD needed = 0;
    // The first call, with no buffer, must fail with ERROR_INSUFFICIENT_BUFFER and report the
    // size; success here, or a size of 0 or over 4 MiB, counts as ERROR_INVALID_DATA, while any
    // other error passes on its own code.
    if (QueryServiceConfigA(service, nullptr, 0, &needed)) {
        d.error = ServiceReadError::CannotGetInfo;
        d.errorCode = ERROR_INVALID_DATA;
        return false;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed == 0 || needed > kMaxBuffer) {
        d.error = ServiceReadError::CannotGetInfo;
        d.errorCode = error != ERROR_INSUFFICIENT_BUFFER ? error : ERROR_INVALID_DATA;
        return false;
    }
    auto buffer = recordBuffer<QUERY_SERVICE_CONFIGA>(needed);
    if (!QueryServiceConfigA(service, buffer.data(), byteSize(buffer), &needed)) {
        d.error = ServiceReadError::CannotQueryInfo;
        d.errorCode = GetLastError();
        return false;
    }
    const QUERY_SERVICE_CONFIGA& c = buffer[0];
    d.config.binaryPath = textOf(c.lpBinaryPathName);
    d.config.startType = static_cast<StartType>(c.dwStartType);
    d.config.serviceType = c.dwServiceType;
    d.config.displayName = textOf(c.lpDisplayName);
    d.config.errorControl = c.dwErrorControl;
    d.error = ServiceReadError::None;
    d.errorCode = 0;
    return true;
}

// The items of a service key's "DependOnService" (none when it has none).
std::vector<std::string> dependsOnOf(const std::string& keyName) {
    std::vector<std::string> items;
    HKEY key = nullptr;
    // Read straight from the registry: any failure to open or read leaves the list empty instead
    // of reporting an error.
    const std::string path = "SYSTEM\\CurrentControlSet\\Services\\" + keyName;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return items;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, "DependOnService", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ && size > 0 && size <= 64 * 1024) {
        std::string data(size + 2, '\0');
        if (RegQueryValueExA(key, "DependOnService", nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
            // The buffer is cut to the bytes the second call reports, so a list stored without its
            // final NUL ends with end == npos, handled below.
            data.resize(std::min<std::size_t>(size, data.size()));
            std::size_t at = 0;
            // Example: a, NUL, b, NUL, NUL gives a and b and stops at the empty item; a, NUL, b
            // with no terminator gives a, then b taken to the end.
            while (at < data.size()) {
                const std::size_t end = data.find('\0', at);
                const std::string item = data.substr(at, end - at);
                // The list ends at its first empty item (Wine writes stray
                // bytes after it).
                if (item.empty()) break;
                items.push_back(item);
                if (end == std::string::npos) break;
                at = end + 1;
            }
        }
    }
    RegCloseKey(key);
    return items;
}

} // namespace

Result<std::vector<ServiceStatusEntry>> Win32Services::list() {
    return enumerate(SC_MANAGER_ALL_ACCESS);
}

Result<std::vector<ServiceStatusEntry>> Win32Services::enumerate(std::uint32_t managerAccess) {
    ScHandle manager = openManager(managerAccess);
    if (!manager) return lastFailure();
    std::vector<ServiceStatusEntry> services;
    auto buffer = recordBuffer<ENUM_SERVICE_STATUSA>(std::max<DWORD>(firstListBuffer_, 1));
    DWORD resume = 0;
    // Each round continues from resume; after kMaxRounds without finishing, the result is
    // ERROR_MORE_DATA.
    for (int round = 0; round < kMaxRounds; ++round) {
        DWORD needed = 0;
        DWORD returned = 0;
        const DWORD resumedAt = resume;
        const BOOL done =
            EnumServicesStatusA(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, buffer.data(),
                                byteSize(buffer), &needed, &returned, &resume);
        const DWORD error = done ? ERROR_SUCCESS : GetLastError();
        if (!done && error != ERROR_MORE_DATA && error != ERROR_INSUFFICIENT_BUFFER)
            return Failure{error};
        // A short buffer may still deliver the first entries and move the
        // resume handle past them. Wine counts entries it never filled in
        // and keeps the handle: without progress nothing was delivered.
        const bool delivered = done || resume != resumedAt;
        for (DWORD i = 0; delivered && i < returned && i < buffer.size(); ++i) {
            const ENUM_SERVICE_STATUSA& s = buffer[i];
            if (!s.lpServiceName) continue;
            ServiceStatusEntry e;
            e.keyName = s.lpServiceName;
            e.displayName = textOf(s.lpDisplayName);
            e.state = static_cast<ServiceState>(s.ServiceStatus.dwCurrentState);
            e.serviceType = s.ServiceStatus.dwServiceType;
            services.push_back(std::move(e));
        }
        if (done) return services;
        // A round that delivered entries keeps the buffer and continues from the new resume point;
        // otherwise the buffer grows to the larger of needed and twice its size, e.g. 4096 bytes
        // with needed 300 gives 8192.
        if (!delivered || returned == 0) {
            const DWORD want = std::max<DWORD>(needed, byteSize(buffer) * 2);
            if (want > kMaxBuffer) return Failure{ERROR_INSUFFICIENT_BUFFER};
            buffer = recordBuffer<ENUM_SERVICE_STATUSA>(want);
        }
    }
    return Failure{ERROR_MORE_DATA};
}

Result<std::string> Win32Services::keyName(const std::string& displayName) {
    ScHandle manager = openManager(SC_MANAGER_CONNECT);
    if (!manager) return lastFailure();
    DWORD size = 257;
    for (int round = 0; round < 4; ++round) {
        std::string name(size + 1, '\0');
        DWORD length = size;
        if (GetServiceKeyNameA(manager.get(), displayName.c_str(), name.data(), &length)) {
            name.resize(std::strlen(name.c_str()));
            return name;
        }
        const DWORD error = GetLastError();
        // On a short buffer length reports the size needed; a size no bigger than the one offered
        // would only repeat the round, so it ends with that error. Example: 257 fails with 300,
        // the next round offers 301.
        if (error != ERROR_INSUFFICIENT_BUFFER || length <= size) return Failure{error};
        size = length + 1;
    }
    return Failure{ERROR_INSUFFICIENT_BUFFER};
}

Result<ServiceConfig> Win32Services::config(const std::string& keyName) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_QUERY_CONFIG);
    if (!service) return service.failure();
    ServiceDetails d;
    if (!queryConfig((*service)->get(), d)) return Failure{d.errorCode};
    return d.config;
}

Result<ServiceState> Win32Services::state(const std::string& keyName) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_QUERY_STATUS);
    if (!service) return service.failure();
    return currentState((*service)->get());
}

Status Win32Services::requestStart(const std::string& keyName) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_START);
    if (!service) return service.failure();
    // Returns what StartServiceA answered, without waiting here for the service to reach any
    // state.
    if (!StartServiceA((*service)->get(), 0, nullptr)) return lastFailure();
    return succeeded();
}

Status Win32Services::requestStop(const std::string& keyName) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_STOP);
    if (!service) return service.failure();
    SERVICE_STATUS status{};
    // The status ControlService fills in is discarded; only whether the stop control was accepted
    // counts.
    if (!ControlService((*service)->get(), SERVICE_CONTROL_STOP, &status)) return lastFailure();
    return succeeded();
}

Status Win32Services::setStartType(const std::string& keyName, StartType type) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_CHANGE_CONFIG);
    if (!service) return service.failure();
    // SERVICE_NO_CHANGE and null pointers leave every other setting as it is; the StartType number
    // is passed as is.
    if (!ChangeServiceConfigA((*service)->get(), SERVICE_NO_CHANGE, static_cast<DWORD>(type),
                              SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr))
        return lastFailure();
    return succeeded();
}

Result<std::vector<ServiceStatusEntry>> Win32Services::dependents(const std::string& keyName,
                                                                  bool runningOnly) {
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_ENUMERATE_DEPENDENTS);
    if (!service) return service.failure();
    const DWORD states = runningOnly ? SERVICE_ACTIVE : SERVICE_STATE_ALL;
    std::vector<ServiceStatusEntry> out;
    auto buffer = recordBuffer<ENUM_SERVICE_STATUSA>(4096);
    // Up to four rounds, starting at 4096 bytes and growing to needed; a failure other than
    // ERROR_MORE_DATA, a needed size no larger than the buffer, or one over 4 MiB ends with that
    // error.
    for (int round = 0; round < 4; ++round) {
        DWORD needed = 0;
        DWORD returned = 0;
        if (EnumDependentServicesA((*service)->get(), states, buffer.data(), byteSize(buffer),
                                   &needed, &returned)) {
            for (DWORD i = 0; i < returned && i < buffer.size(); ++i) {
                const ENUM_SERVICE_STATUSA& s = buffer[i];
                if (!s.lpServiceName) continue;
                out.push_back({s.lpServiceName, textOf(s.lpDisplayName),
                               static_cast<ServiceState>(s.ServiceStatus.dwCurrentState),
                               s.ServiceStatus.dwServiceType});
            }
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_MORE_DATA || needed <= byteSize(buffer) || needed > kMaxBuffer)
            return Failure{error};
        buffer = recordBuffer<ENUM_SERVICE_STATUSA>(needed);
    }
    // An empty answer, whether the call found none or four rounds ran out, falls through to the
    // registry walk.
    if (!out.empty()) return out;

    // The keys: every Win32 service's dependencies, walked from this one,
    // a dependent's own dependents first; each service once.
    auto all = enumerate(SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE);
    if (!all) return all.failure();
    std::map<std::string, std::vector<std::string>> needs;
    for (const ServiceStatusEntry& e : *all)
        for (const std::string& item : dependsOnOf(e.keyName))
            needs[ansiUpperCase(e.keyName)].push_back(ansiUpperCase(item));
    std::set<std::string> visited{ansiUpperCase(keyName)};
    // Example: C depends on B and B on A; dependents of A finds B, walks B, adds C, then adds B,
    // giving C before B. With runningOnly, stopped services are still walked so their own
    // dependents are found, but are not added.
    std::function<void(const std::string&)> walk = [&](const std::string& needed) {
        for (const ServiceStatusEntry& e : *all) {
            const std::string key = ansiUpperCase(e.keyName);
            // visited starts with the queried service, so a cycle back to it, or a service reached
            // twice, is skipped.
            if (visited.count(key)) continue;
            const auto& items = needs[key];
            if (std::find(items.begin(), items.end(), needed) == items.end()) continue;
            visited.insert(key);
            walk(key);
            if (!runningOnly || e.state != ServiceState::Stopped) out.push_back(e);
        }
    };
    walk(ansiUpperCase(keyName));
    return out;
}

// Never fails as a whole: an open failure is recorded as CannotOpen with its code, and the state
// is read only after the config was read.
ServiceDetails Win32Services::details(const std::string& keyName) {
    ServiceDetails d;
    OpenedService opened{openManager(SC_MANAGER_CONNECT), ScHandle(nullptr)};
    auto service = openServiceFor(opened, keyName, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS);
    if (!service) {
        d.error = ServiceReadError::CannotOpen;
        d.errorCode = service.error();
        return d;
    }
    if (queryConfig((*service)->get(), d)) d.state = currentState((*service)->get()).optional();
    return d;
}

} // namespace vq
