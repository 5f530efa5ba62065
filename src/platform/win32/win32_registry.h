#pragma once
// The registry through the ANSI advapi32 calls. Every call opens the key it
// needs and closes it again before returning.

#include "platform/registry.h"

namespace vq {

class Win32Registry : public Registry {
  public:
    bool keyExists(RootKey root, const std::string& key) override;
    bool canOpenForWrite(RootKey root, const std::string& key) override;
    bool createKey(RootKey root, const std::string& key) override;
    bool deleteKey(RootKey root, const std::string& key) override;

    std::optional<std::vector<std::string>> subKeys(RootKey root, const std::string& key) override;
    std::optional<std::vector<std::string>> valueNames(RootKey root,
                                                       const std::string& key) override;

    std::optional<RegValue> readValue(RootKey root, const std::string& key,
                                      const std::string& name) override;
    bool writeValue(RootKey root, const std::string& key, const std::string& name,
                    const RegValue& value) override;
    bool deleteValue(RootKey root, const std::string& key, const std::string& name) override;
};

} // namespace vq
