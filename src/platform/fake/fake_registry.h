#pragma once
// An in-memory registry: the five roots, keys and values named without case
// (the stored case is kept), subkeys listed in name order as Windows lists
// them, values in the order they were first written, and keys that refuse
// to be opened for writing.

#include "platform/registry.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

class FakeRegistry : public Registry {
  public:
    FakeRegistry();
    ~FakeRegistry() override;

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

    // --- test set-up ---
    // A key that exists (created with its parents) but cannot be opened for
    // writing: its values cannot be written or deleted, no subkey can be
    // created below it, and it cannot be deleted. Reading still works.
    void denyWrite(RootKey root, const std::string& key, bool deny = true);
    // Removes a key with everything below it, ignoring denials.
    void removeTree(RootKey root, const std::string& key);
    // Counts of calls that changed nothing because they failed.
    int failedWrites() const;

  private:
    struct Key;
    Key* find(RootKey root, const std::string& key);
    Key* create(RootKey root, const std::string& key, bool ignoreDenial);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Key>> roots_;
    int failedWrites_ = 0;
};

} // namespace vq
