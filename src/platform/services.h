#pragma once
// The service control manager, and the version information of files (the
// service list shows who made each service's program).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq {

enum class ServiceState : std::uint32_t {
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
    ContinuePending = 5,
    PausePending = 6,
    Paused = 7,
};

enum class StartType : std::uint32_t {
    Boot = 0,
    System = 1,
    Automatic = 2,
    Manual = 3,
    Disabled = 4,
};

// Service type bits, as Windows numbers them.
namespace ServiceType {
inline constexpr std::uint32_t KernelDriver = 0x1;
inline constexpr std::uint32_t FileSystemDriver = 0x2;
inline constexpr std::uint32_t Win32OwnProcess = 0x10;
inline constexpr std::uint32_t Win32ShareProcess = 0x20;
inline constexpr std::uint32_t Win32 = 0x30;
} // namespace ServiceType

struct ServiceStatusEntry {
    std::string keyName;
    std::string displayName;
    ServiceState state = ServiceState::Stopped;
    std::uint32_t serviceType = 0;
};

struct ServiceConfig {
    std::string binaryPath;
    StartType startType = StartType::Manual;
    std::uint32_t serviceType = 0;
    std::string displayName;
};

// How far reading one service of the list got (the service list shows a
// text for each failure).
enum class ServiceReadError {
    None,
    CannotOpen,      // OpenServiceA failed
    CannotGetInfo,   // the size query of QueryServiceConfigA failed
    CannotQueryInfo, // QueryServiceConfigA failed
};

struct ServiceDetails {
    ServiceReadError error = ServiceReadError::None;
    ServiceConfig config;             // valid when error is None
    std::optional<ServiceState> state; // nullopt when the status query failed
};

class Services {
  public:
    virtual ~Services() = default;
    // The Win32 services (active and inactive); nullopt when the service
    // manager cannot be opened or enumerated.
    virtual std::optional<std::vector<ServiceStatusEntry>> list() = 0;
    // GetServiceKeyNameA (display names compare without case).
    virtual std::optional<std::string> keyName(const std::string& displayName) = 0;
    virtual std::optional<ServiceConfig> config(const std::string& keyName) = 0;
    virtual std::optional<ServiceState> state(const std::string& keyName) = 0;
    // Start / stop and wait (bounded) for the final state: true when the
    // service ends Running / Stopped. A running service does not start again
    // (false), a stopped one does not stop again (false).
    virtual bool start(const std::string& keyName) = 0;
    virtual bool stop(const std::string& keyName) = 0;
    virtual bool setStartType(const std::string& keyName, StartType type) = 0;

    // Configuration and state in one go, with the step that failed.
    virtual ServiceDetails details(const std::string& keyName) {
        ServiceDetails d;
        auto c = config(keyName);
        if (!c) {
            d.error = ServiceReadError::CannotOpen;
            return d;
        }
        d.config = *c;
        d.state = state(keyName);
        return d;
    }

    // A string of a file's version information ("CompanyName",
    // "FileDescription", "FileVersion", …) in its first language; nullopt when
    // the file has none.
    virtual std::optional<std::string> fileVersionValue(const std::string& path,
                                                        const std::string& name) = 0;
};

} // namespace vq
