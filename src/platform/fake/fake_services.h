#pragma once
// An in-memory service control manager: services with key and display
// names, program path, state, start type and type; start and stop that
// succeed, fail or stay pending; and a table of file version strings.
//
// Linked to a FakeRegistry, it keeps its services where Windows does, under
// HKLM\SYSTEM\CurrentControlSet\Services\<key name>: adding a service
// writes its key as CreateService does, a new start type its "Start" value,
// removing it deletes the key. Like the real service manager it reads the
// keys only when it starts (restartManager): values written straight into
// the registry show in the service calls after that, not before.

#include "platform/services.h"

#include <map>
#include <mutex>
#include <optional>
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
    Succeed,     // the state changes at once (Running / Stopped)
    Fail,        // the request is refused and the state stays
    StayPending, // the request is taken but the service stays StartPending /
                 // StopPending: the wait for the final state gives up (false)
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
    bool canReconfigure = true; // false: setStartType fails (access denied)
    // How far details() gets: CannotOpen also makes config() and state() fail.
    ServiceReadError readError = ServiceReadError::None;
    bool stateReadable = true; // false: state() fails, details() has no state
};

class FakeServices : public Services {
  public:
    FakeServices() = default;
    // Services kept in `registry` (see above).
    explicit FakeServices(FakeRegistry& registry) : registry_(&registry) {}

    // Win32 services only (drivers are left out), in key-name order.
    std::optional<std::vector<ServiceStatusEntry>> list() override;
    std::optional<std::string> keyName(const std::string& displayName) override;
    std::optional<ServiceConfig> config(const std::string& keyName) override;
    std::optional<ServiceState> state(const std::string& keyName) override;
    // True when the service ends Running; false for a missing, disabled or
    // already running service, and when it fails or stays pending.
    bool start(const std::string& keyName) override;
    // True when the service ends Stopped; false for a missing or stopped one.
    bool stop(const std::string& keyName) override;
    ServiceDetails details(const std::string& keyName) override;
    bool setStartType(const std::string& keyName, StartType type) override;
    std::optional<std::string> fileVersionValue(const std::string& path,
                                                const std::string& name) override;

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
    void setFileVersionValue(const std::string& path, const std::string& name,
                             const std::string& value);
    // Calls of start / stop / setStartType, as "start Key", "stop Key",
    // "config Key 4", for assertions.
    std::vector<std::string> calls();

  private:
    FakeService* findLocked(const std::string& keyName);
    void writeKey(const FakeService& service);
    void deleteKey(const std::string& keyName);

    FakeRegistry* registry_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, FakeService> services_; // by upper-case key name
    std::map<std::string, std::map<std::string, std::string>> versions_;
    std::vector<std::string> calls_;
    bool available_ = true;
};

} // namespace vq
