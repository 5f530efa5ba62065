#pragma once
// The service control manager through the ANSI advapi32 calls, and file
// version information through the version library.

#include "platform/services.h"

namespace vq {

class Win32Services : public Services {
  public:
    std::optional<std::vector<ServiceStatusEntry>> list() override;
    std::optional<std::string> keyName(const std::string& displayName) override;
    std::optional<ServiceConfig> config(const std::string& keyName) override;
    std::optional<ServiceState> state(const std::string& keyName) override;
    bool start(const std::string& keyName) override;
    bool stop(const std::string& keyName) override;
    bool setStartType(const std::string& keyName, StartType type) override;
    ServiceDetails details(const std::string& keyName) override;

    std::optional<std::string> fileVersionValue(const std::string& path,
                                                const std::string& name) override;
};

} // namespace vq
