#pragma once
// An in-memory registry: the five roots, keys and values named without case
// (the stored case is kept), subkeys listed in name order as Windows lists
// them, values in the order they were first written, and keys that refuse
// to be opened for writing.
//
// HKEY_CLASSES_ROOT holds nothing of its own: it is the merged view of
// HKLM\SOFTWARE\Classes and HKCU\Software\Classes, as Windows builds it.
// Reading a key takes the user's key when it exists, else the machine's; a
// listing of subkeys shows both. A value written through it goes to the
// user's key when that exists, else to the machine's; a new key goes below
// the user's classes when its parent is the user's, else below the machine's.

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

    // Views share this registry's keys. On a 64-bit machine the 32-bit view
    // finds HKLM\SOFTWARE\<key> at HKLM\SOFTWARE\Wow6432Node\<key>, and
    // the COM keys of the classes (CLSID, Interface, …) at
    // Software\Classes\Wow6432Node\<key>; everything else is shared.
    FakeRegistry& view(RegView view) override;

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

    // --- test set-up ---
    // A 64-bit Windows (two registries); `program32`: this program is a
    // 32-bit one, so its own view (this object's) is the 32-bit registry.
    // Set-up that means the 64-bit keys goes through view(RegView::Bits64).
    void setWow64(bool machine64, bool program32);
    // A key that exists (created with its parents) but cannot be opened for
    // writing: its values cannot be written or deleted, no subkey can be
    // created below it, and it cannot be deleted. Reading still works.
    void denyWrite(RootKey root, const std::string& key, bool deny = true);
    // Removes a key with everything below it, ignoring denials.
    void removeTree(RootKey root, const std::string& key);
    // Counts of calls that changed nothing because they failed.
    int failedWrites() const;

    // Where the classes of HKEY_CLASSES_ROOT are kept.
    static constexpr const char* MachineClasses = "SOFTWARE\\Classes";
    static constexpr const char* UserClasses = "Software\\Classes";

  private:
    struct Key;
    struct State;
    FakeRegistry(std::shared_ptr<State> state, RegView view);
    struct Place {
        RootKey root;
        std::string key;
    };
    // The stored key behind `key` of `root`: for HKEY_CLASSES_ROOT the user's
    // or the machine's classes (see above), for writing when `write` is set.
    Place locate(RootKey root, const std::string& key, bool write);
    Key* find(RootKey root, const std::string& key);
    Key* create(RootKey root, const std::string& key, bool ignoreDenial);
    // The key of the 32-bit registry that `key` names, when this view sees it.
    std::string redirect(RootKey root, const std::string& key) const;
    // Counts the failed change.
    Status refuseWrite(std::uint32_t code);

    std::shared_ptr<State> state_;
    RegView view_ = RegView::Own;
    std::unique_ptr<FakeRegistry> views_[3]; // Own, Bits64, Bits32 (the owner only)
    FakeRegistry* owner_ = this;
};

} // namespace vq
