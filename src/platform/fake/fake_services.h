#pragma once
// An in-memory service control manager: services with key and display
// names, program path, state, start type and type; start and stop that
// succeed, fail or stay pending; a table of file version strings and the
// paths the system's file protection lists.
//
// Linked to a FakeRegistry, it keeps its services where Windows does, under
// HKLM\SYSTEM\CurrentControlSet\Services\<key name>: adding a service
// writes its key as CreateService does, a new start type its "Start" value,
// removing it deletes the key. Like the real service manager it reads the
// keys only when it starts (restartManager): values written straight into
// the registry show in the service calls after that, not before.

#include "platform/services.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vq {

class FakeRegistry;

// Where services keep their configuration (below HKEY_LOCAL_MACHINE).
inline constexpr const char* ServicesKey = "SYSTEM\\CurrentControlSet\\Services";

namespace ServiceType {
inline constexpr std::uint32_t Interactive = 0x100; // SERVICE_INTERACTIVE_PROCESS
} // namespace ServiceType

// What a service does when asked to start or stop.
enum class ServiceReaction {
    Succeed,     // the state changes (Running / Stopped), after `pendingPolls`
    Fail,        // the request is refused (AccessDenied) and the state stays
    StayPending, // the request is taken but the service stays StartPending /
                 // StopPending until finishPending: a wait runs out of time
    FallBack,    // the request is taken, the service is pending, then ends
                 // where it was (a service that dies while starting)
};

struct FakeService {
    std::string keyName;
    std::string displayName;
    std::string binaryPath;
    ServiceState state = ServiceState::Stopped;
    StartType startType = StartType::Manual;
    std::uint32_t serviceType = ServiceType::Win32OwnProcess;
    ServiceReaction onStart = ServiceReaction::Succeed;
    ServiceReaction onStop = ServiceReaction::Succeed;
    // After a request that is taken, state() answers the pending state this
    // many times before the state the reaction ends in.
    int pendingPolls = 0;
    bool canReconfigure = true; // false: setStartType fails (access denied)
    // How far details() gets: CannotOpen also makes config() and state() fail.
    ServiceReadError readError = ServiceReadError::None;
    bool stateReadable = true; // false: state() fails, details() has no state
    std::uint32_t errorControl = ServiceErrorControl::Normal;
    // Key names of the services this one needs running ("DependOnService").
    std::vector<std::string> dependsOn;
};

class FakeFiles;

class FakeServices : public Services {
  public:
    // Version strings are read from files that exist in `files`; with a
    // `registry`, services are kept in it (see above).
    explicit FakeServices(FakeFiles& files, FakeRegistry* registry = nullptr);

    // Win32 services only (drivers are left out), in key-name order.
    // AccessDenied for every call while the manager is unavailable, and for
    // the list (full access) and every control request while the user is
    // not elevated; ServiceDoesNotExist for an unknown key name.
    Result<std::vector<ServiceStatusEntry>> list() override;
    Result<std::string> keyName(const std::string& displayName) override;
    Result<ServiceConfig> config(const std::string& keyName) override;
    Result<ServiceState> state(const std::string& keyName) override;
    ServiceDetails details(const std::string& keyName) override;
    // ServiceDisabled, ServiceAlreadyRunning (any state but Stopped), or the
    // start reaction.
    Status requestStart(const std::string& keyName) override;
    // ServiceNotActive when stopped, ServiceCannotAcceptControl when
    // stopping, DependentServicesRunning while a dependent is not stopped,
    // or the stop reaction.
    Status requestStop(const std::string& keyName) override;
    Status setStartType(const std::string& keyName, StartType type) override;
    Result<std::vector<ServiceStatusEntry>> dependents(const std::string& keyName,
                                                       bool runningOnly) override;
    Result<std::string> fileVersionValue(const std::string& path, const std::string& name) override;
    // True for a path set with setSystemFileProtected (any letter case).
    bool systemFileProtected(const std::string& path) override;

    // --- test set-up ---
    // Installs a service (replacing one with the same key name) and writes its key.
    void add(const FakeService& service);
    // Uninstalls a service and deletes its key.
    void remove(const std::string& keyName);
    void clear();
    // The service manager starts again (as at boot) and reads every key below
    // the services key: services without a key are gone, new keys with a
    // "Type" value become stopped services, and the configuration of the
    // others is what their keys hold.
    void restartManager();
    std::optional<FakeService> find(const std::string& keyName);
    void setReactions(const std::string& keyName, ServiceReaction onStart, ServiceReaction onStop);
    // Ends a pending start or stop (StartPending → Running, StopPending → Stopped).
    void finishPending(const std::string& keyName);
    void setState(const std::string& keyName, ServiceState state);
    void setManagerAvailable(bool available); // false: every call fails
    // false: the user is not an administrator (see list()).
    void setElevated(bool elevated);
    // While held, requestStart / requestStop / setStartType on the service
    // do not return (a service that hangs in its start): they go on once
    // released, or fail with ServiceRequestTimeout after 20 s of real time,
    // so a test that forgets to release ends instead of hanging.
    void holdRequests(const std::string& keyName, bool held);
    // How many requests wait on a hold now.
    int heldRequests();
    void setFileVersionValue(const std::string& path, const std::string& name,
                             const std::string& value);
    // The system's file protection lists `path` (or no longer does).
    void setSystemFileProtected(const std::string& path, bool listed);
    // Calls of requestStart / requestStop / setStartType, as "start Key", "stop Key",
    // "config Key 4", for assertions.
    std::vector<std::string> calls();

  private:
    FakeFiles& files_;
    // A request taken: where the service is heading and the pending answers left.
    struct Settling {
        ServiceState final = ServiceState::Stopped;
        int pollsLeft = 0;
    };
    FakeService* findLocked(const std::string& keyName);
    void writeKey(const FakeService& service);
    void deleteKey(const std::string& keyName);
    // The service, or why it cannot be reached.
    Result<FakeService*> reach(const std::string& keyName);
    Status react(FakeService& s, ServiceReaction reaction, ServiceState done, ServiceState pending);
    // Waits while the key is held; false when the hold outlasted its limit.
    bool waitWhileHeld(std::unique_lock<std::mutex>& lock, const std::string& keyName);

    FakeRegistry* registry_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, FakeService> services_; // by upper-case key name
    std::map<std::string, std::map<std::string, std::string>> versions_;
    std::set<std::string> protected_; // upper-case paths the file protection lists
    std::vector<std::string> calls_;
    std::map<std::string, Settling> settling_; // by upper-case key name
    bool available_ = true;
    bool elevated_ = true;
    std::set<std::string> held_; // upper-case key names
    int heldWaiting_ = 0;
    std::condition_variable released_;
};

} // namespace vq
