#pragma once
// The registry through the ANSI advapi32 calls. Every call opens the key it
// needs and closes it again before returning; failures carry the code the
// registry call answered. A view other than the program's own adds
// KEY_WOW64_64KEY / KEY_WOW64_32KEY to every open, on a 64-bit Windows only
// (32-bit Windows has one registry, and Windows 2000 refuses the flags).

#include "platform/registry.h"

#include <cstdint>
#include <memory>

namespace vq {

class Win32Registry : public Registry {
  public:
    Win32Registry();
    ~Win32Registry() override;
    Registry& view(RegView view) override;

    Status openKey(RootKey root, const std::string& key, KeyAccess access) override;
    Status createKey(RootKey root, const std::string& key) override;
    Status deleteKey(RootKey root, const std::string& key) override;

    Result<std::vector<std::string>> subKeys(RootKey root, const std::string& key) override;
    Result<std::vector<std::string>> valueNames(RootKey root, const std::string& key) override;
    Result<std::vector<NamedValue>> readValues(RootKey root, const std::string& key) override;

    Result<RegValue> readValue(RootKey root, const std::string& key,
                               const std::string& name) override;
    Status writeValue(RootKey root, const std::string& key, const std::string& name,
                      const RegValue& value) override;
    Status deleteValue(RootKey root, const std::string& key, const std::string& name) override;

  private:
    Win32Registry(Win32Registry& owner, std::uint32_t viewFlag);

    std::uint32_t viewFlag_ = 0; // added to every access mask
    Win32Registry* owner_ = this;
    std::unique_ptr<Win32Registry> bits64_;
    std::unique_ptr<Win32Registry> bits32_;
};

} // namespace vq
