#pragma once
// The service control manager through the ANSI advapi32 calls, file
// version information through the version library, and the system's file
// protection through sfc.dll.

#include "platform/services.h"

#include <cstdint>

namespace vq {

class Win32Services : public Services {
  public:
    // The listing's first buffer; when the services do not fit, the rest
    // comes in further calls, the buffer grown to what Windows asks for.
    static constexpr std::uint32_t FirstListBuffer = 16 * 1024;
    explicit Win32Services(std::uint32_t firstListBuffer = FirstListBuffer)
        : firstListBuffer_(firstListBuffer) {}

    Result<std::vector<ServiceStatusEntry>> list() override;
    Result<std::string> keyName(const std::string& displayName) override;
    Result<ServiceConfig> config(const std::string& keyName) override;
    Result<ServiceState> state(const std::string& keyName) override;
    ServiceDetails details(const std::string& keyName) override;
    Status requestStart(const std::string& keyName) override;
    Status requestStop(const std::string& keyName) override;
    Status setStartType(const std::string& keyName, StartType type) override;
    // EnumDependentServicesA; where the manager names none (Wine answers so,
    // and leaves the dependencies out of the configuration too), the
    // "DependOnService" values of the services' keys, which both keep.
    Result<std::vector<ServiceStatusEntry>> dependents(const std::string& keyName,
                                                       bool runningOnly) override;

    Result<std::string> fileVersionValue(const std::string& path, const std::string& name) override;
    bool systemFileProtected(const std::string& path) override;

  private:
    Result<std::vector<ServiceStatusEntry>> enumerate(std::uint32_t managerAccess);
    std::uint32_t firstListBuffer_;
};

} // namespace vq
