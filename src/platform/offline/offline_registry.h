#pragma once
// The registry of a Windows installation that is not running, read from its
// hive files through libhivex:
//   HKLM\SOFTWARE\...   the SOFTWARE hive
//   HKLM\SYSTEM\...     the SYSTEM hive; CurrentControlSet, which exists only
//                       while Windows runs, is the ControlSet00N that the
//                       hive's Select\Current names
//   HKCU\...            the scanned profile's NTUSER.DAT
//   HKCR\X              HKLM\SOFTWARE\Classes\X (the profile's own classes
//                       live in UsrClass.dat, which is not read)
//   HKLM                lists SOFTWARE and SYSTEM, those whose hive is open
//   HKU, HKCC           FileNotFound: they are put together by a running
//                       Windows and have no hive file of their own
// Key and value names are found without case as Windows finds them; a path
// starting with a backslash names nothing, extra backslashes between or after
// names are ignored. A symbolic link key (its SymbolicLinkValue names another
// key of SOFTWARE or SYSTEM, as SOFTWARE\Wow6432Node\Classes does) is followed
// as Windows follows it. Hives store names and texts in UTF-16 or Latin-1; the
// program sees them in code page 1252, a character it cannot show as '?'.
//
// The 64-bit views (Own, Bits64) see the hives as stored. The 32-bit view
// finds HKLM\SOFTWARE\X (so HKCR\X as well) at SOFTWARE\Wow6432Node\X when the
// hive has that key, as a 64-bit Windows does; on a 32-bit Windows, whose
// hive has none, every view is the same. Keys outside SOFTWARE are shared.
//
// A hive whose path is empty is not looked for. One that is missing,
// unreadable or damaged (hivex refuses it) is absent: its keys give
// FileNotFound, and problems() says why.
//
// Changes are refused with AccessDenied unless the hives were opened
// writable (opening a key with full access is no change, and succeeds). Each change is written to
// its hive file before the call returns: the first change of a hive first copies the hive file into
// the backup folder, then every change goes to a temporary file beside the hive that replaces it by
// a rename, so a failure leaves the old hive whole and the call's failure code says what went wrong
// (the change is then dropped from memory too).

#include "platform/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// Linux paths of an offline Windows installation's hive files.
struct OfflineHivePaths {
    std::string software;     // Windows\System32\config\SOFTWARE
    std::string system;       // Windows\System32\config\SYSTEM
    std::string user;         // NTUSER.DAT of the scanned profile
    std::string backupFolder; // where each hive is copied before its first change
    bool writable = false;
};

class OfflineRegistry : public Registry {
  public:
    // Opens the hives; those that cannot be opened are listed by problems().
    explicit OfflineRegistry(const OfflineHivePaths& paths);
    ~OfflineRegistry() override;

    OfflineRegistry& view(RegView view) override;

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

    // One line per hive that could not be opened, or was lost after a failed
    // write, saying which and why.
    std::vector<std::string> problems() const;
    // The Linux paths of the backups written so far, one per changed hive.
    std::vector<std::string> backups() const;

  private:
    struct State;
    struct Place;
    OfflineRegistry(std::shared_ptr<State> state, RegView view);

    // The hive and the path inside it that `key` of `root` names in this view.
    Result<Place> place(RootKey root, const std::string& key) const;
    // Finds the place's key, going on at the target of each symbolic link key
    // met on the way.
    void followLinks(Place& at) const;
    // Makes the changes made in memory to the place's hive permanent.
    Status commit(const Place& at);
    // Drops changes of a hive that failed halfway, with the failure to give.
    Status undo(const Place& at, Failure failure);
    Status refuseUnlessWritable(const Place& at) const;

    std::shared_ptr<State> state_;
    RegView view_ = RegView::Own;
    std::unique_ptr<OfflineRegistry> bits32_; // the owner only
    OfflineRegistry* owner_ = this;
};

} // namespace vq
