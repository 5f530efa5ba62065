#pragma once
// The service control manager, and the version information of files (the
// service list shows who made each service's program).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/result.h"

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

// What the system does when the service fails to start at boot: Severe and
// Critical mean Windows itself needs the service (it falls back to the last
// good configuration, or stops starting).
namespace ServiceErrorControl {
inline constexpr std::uint32_t Ignore = 0;
inline constexpr std::uint32_t Normal = 1;
inline constexpr std::uint32_t Severe = 2;
inline constexpr std::uint32_t Critical = 3;
} // namespace ServiceErrorControl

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
    std::uint32_t errorControl = ServiceErrorControl::Normal;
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
    std::uint32_t errorCode = 0;       // the Windows code of that step's failure
    ServiceConfig config;              // valid when error is None
    std::optional<ServiceState> state; // nullopt when the status query failed
};

// How long and how to wait for a service's final state. The wait polls the
// state every `pollMs` on `clock` (sleeping, never spinning) and calls
// `betweenPolls` after each poll (a window passes its processMessages, so it
// stays responsive), until the state is final or `timeoutMs` have passed.
struct ServiceWait {
    Clock& clock;
    std::uint32_t timeoutMs = 30000;
    std::uint32_t pollMs = 100;
    std::function<void()> betweenPolls;
    // Asked after each poll: true ends the wait early (ServiceRequestTimeout),
    // for a program that is closing.
    std::function<bool()> giveUp;
};

class Services {
  public:
    virtual ~Services() = default;
    // The Win32 services (active and inactive). Opens the manager with full
    // access, as only an administrator may: AccessDenied for anyone else.
    virtual Result<std::vector<ServiceStatusEntry>> list() = 0;
    // GetServiceKeyNameA (display names compare without case).
    virtual Result<std::string> keyName(const std::string& displayName) = 0;
    // ServiceDoesNotExist for an unknown key name.
    virtual Result<ServiceConfig> config(const std::string& keyName) = 0;
    virtual Result<ServiceState> state(const std::string& keyName) = 0;
    // Configuration and state in one go, with the step that failed.
    virtual ServiceDetails details(const std::string& keyName) = 0;
    // Sends the start request and returns at once (the service is then
    // usually StartPending). ServiceAlreadyRunning, ServiceDisabled,
    // ServiceDoesNotExist, AccessDenied ... as the service manager refuses it.
    virtual Status requestStart(const std::string& keyName) = 0;
    // Sends the stop control and returns at once. ServiceNotActive for a
    // stopped service, ServiceCannotAcceptControl while it is stopping.
    virtual Status requestStop(const std::string& keyName) = 0;
    virtual Status setStartType(const std::string& keyName, StartType type) = 0;
    // The services that depend on `keyName`, directly or through others, in
    // the order they must stop (a dependent's own dependents before it);
    // with `runningOnly` only those that are not stopped. A stop request for
    // a service with running dependents fails with DependentServicesRunning.
    virtual Result<std::vector<ServiceStatusEntry>> dependents(const std::string& keyName,
                                                               bool runningOnly) = 0;

    // A string of a file's version information ("CompanyName",
    // "FileDescription", "FileVersion", ...) in its first language;
    // ResourceTypeNotFound when the file has none.
    virtual Result<std::string> fileVersionValue(const std::string& path,
                                                 const std::string& name) = 0;
    // Whether the system's own file protection lists the file (a full
    // path); false where the system has no such protection.
    virtual bool systemFileProtected(const std::string& path) = 0;

    // Waits while the service stays in `pending` (see ServiceWait) and gives
    // the state it settled in. ServiceRequestTimeout when it is still pending
    // at the time limit; a failed state query gives its own code.
    Result<ServiceState> waitWhilePending(const std::string& keyName, ServiceState pending,
                                          const ServiceWait& wait);
    // Request, then wait: succeeds when the service ends Running / Stopped.
    // A start that ends in another state fails with ServiceNotActive, a stop
    // that does with ServiceCannotAcceptControl.
    Status start(const std::string& keyName, const ServiceWait& wait);
    Status stop(const std::string& keyName, const ServiceWait& wait);
};

} // namespace vq
