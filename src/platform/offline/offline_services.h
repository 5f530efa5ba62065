#pragma once
// The services of a Windows installation that is not running, read from and
// changed in its registry (HKLM\SYSTEM\CurrentControlSet\Services): a key
// with a "Type" value is a service, as the service manager counts them at
// boot. Nothing runs there: every service is Stopped, and start and stop
// requests are refused. Drivers are left out of the list but can be read
// and reconfigured by their key name, as the service manager allows.

#include "platform/services.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class Files;
class Registry;

class OfflineServices : public Services {
  public:
    // Program files' version information is read through `files`.
    OfflineServices(Registry& registry, Files& files);

    // Services with a Win32 type bit, in the registry's order.
    Result<std::vector<ServiceStatusEntry>> list() override;
    // Any service's (drivers too) display name, compared without case;
    // ServiceDoesNotExist when none has it. The names the last list() or
    // keyName() read are looked up first (the service list asks for every
    // listed service), each hit checked against its key.
    Result<std::string> keyName(const std::string& displayName) override;
    // ServiceDoesNotExist for a key that is missing or no service,
    // InvalidName for a name with a backslash.
    Result<ServiceConfig> config(const std::string& keyName) override;
    Result<ServiceState> state(const std::string& keyName) override;
    ServiceDetails details(const std::string& keyName) override;
    // Nothing can run: ServiceDisabled for a disabled service as Windows
    // answers, else InvalidFunction (the code the offline machine gives for
    // what it does not offer).
    Status requestStart(const std::string& keyName) override;
    // Every service is stopped: ServiceNotActive.
    Status requestStop(const std::string& keyName) override;
    // Writes "Start"; InvalidParameter for boot and system start of a
    // service that is no driver, and for values beyond Disabled.
    Status setStartType(const std::string& keyName, StartType type) override;
    // From the "DependOnService" lists of every service; none are running.
    Result<std::vector<ServiceStatusEntry>> dependents(const std::string& keyName,
                                                       bool runningOnly) override;
    // Read from the file's own version resource (pe_version.h), only for
    // the files asked about.
    Result<std::string> fileVersionValue(const std::string& path, const std::string& name) override;
    // No file protection list is read offline: false.
    bool systemFileProtected(const std::string& path) override;

  private:
    struct Service {
        std::string keyName; // as stored
        ServiceConfig config;
        std::vector<std::string> dependsOn;
    };
    // The service of a key, or why there is none.
    Result<Service> read(const std::string& keyName);
    // Every key that is a service; remembers their display names.
    Result<std::vector<Service>> readAll();

    Registry& registry_;
    Files& files_;
    std::mutex mutex_;
    std::map<std::string, std::string> byDisplayName_; // upper-case display name -> key name
};

} // namespace vq
