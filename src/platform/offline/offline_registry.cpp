/*
 * Serves registry calls from up to three hive files, SOFTWARE, SYSTEM and the user's NTUSER,
 * opened through HiveFile. Every public call locks the shared State and turns its root key and
 * path into a Place with place(). place() maps HKLM, HKCR and HKCU to a hive, adds Wow6432Node in
 * the 32-bit view, resolves CurrentControlSet and follows links in the hive. A change first passes
 * refuseUnlessWritable. It then is either committed, which keeps a backup, or undone by reloading
 * the hive. The 32-bit view is a second OfflineRegistry over the same State.
 */
#include "platform/offline/offline_registry.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"
#include "platform/offline/hive_file.h"
#include "platform/offline/hive_nodes.h"
#include "platform/offline/hive_value.h"
#include "platform/offline/host_files.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>

namespace vq {

namespace {

// Indexes State::hives and kHiveLabels; HiveCount is the size of both.
enum Hive { Software, System, User, HiveCount };

// A path through more symbolic links than this names nothing (a loop).
constexpr int kMaxLinks = 8;

// The names of the hives, as HKLM lists them and as their backups are called.
constexpr const char* kHiveLabels[HiveCount] = {"SOFTWARE", "SYSTEM", "NTUSER"};

} // namespace

// Shared by the 64-bit registry and its 32-bit view, so both see the same hives and problem lines.
// The mutex guards all of it, and each public method holds it for its whole run.
struct OfflineRegistry::State {
    mutable std::mutex mutex;
    OfflineHivePaths paths;
    std::unique_ptr<HiveFile> hives[HiveCount];
    std::vector<std::string> problems;

    // A hive counts as open only while its HiveFile exists and has a handle. A slot whose path was
    // empty, or a hive left without a handle after a failed commit, yields nullptr.
    HiveFile* open(int which) {
        HiveFile* hive = hives[which].get();
        return hive && hive->handle() ? hive : nullptr;
    }
};

// HKLM itself is no key of a hive: `machineRoot` marks it.
struct OfflineRegistry::Place {
    bool machineRoot = false;
    // Software is the default, which HKCR relies on when it prefixes "Classes".
    int hive = Software;
    std::vector<std::string> parts; // the path below the hive's root key, links followed
    // Only place() sets this, through followLinks, and only when the whole path was found.
    hive_node_h node = 0;           // the key; 0 when it is missing
};

// An empty path skips that hive and leaves its slot null. A problem text from HiveFile::open is
// recorded, but whatever open returned is still kept. open() later judges it by its handle.
OfflineRegistry::OfflineRegistry(const OfflineHivePaths& paths)
    : state_(std::make_shared<State>()) {
    state_->paths = paths;
    const std::string* files[HiveCount] = {&paths.software, &paths.system, &paths.user};
    for (int which = 0; which < HiveCount; ++which) {
        if (files[which]->empty()) continue;
        std::string problem;
        state_->hives[which] = HiveFile::open(*files[which], paths.writable, problem);
        if (!problem.empty()) state_->problems.push_back(problem);
    }
}

// Builds the 32-bit view over the owner's State, so nothing is opened twice.
OfflineRegistry::OfflineRegistry(std::shared_ptr<State> state, RegView view)
    : state_(std::move(state)), view_(view) {}

OfflineRegistry::~OfflineRegistry() = default;

// Requests from either view go through owner_. The 32-bit view is made once, under the mutex, and
// reused afterwards; any other view returns the owner.
OfflineRegistry& OfflineRegistry::view(RegView view) {
    OfflineRegistry& owner = *owner_;
    if (view != RegView::Bits32) return owner; // the 64-bit registry is the hives as stored
    std::lock_guard lock(state_->mutex);
    if (!owner.bits32_) {
        owner.bits32_.reset(new OfflineRegistry(state_, RegView::Bits32));
        owner.bits32_->owner_ = &owner;
    }
    return *owner.bits32_;
}

std::vector<std::string> OfflineRegistry::problems() const {
    std::lock_guard lock(state_->mutex);
    return state_->problems;
}

// Only hives that report a backup path are listed; null slots are skipped.
std::vector<std::string> OfflineRegistry::backups() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& hive : state_->hives)
        if (hive && !hive->backupPath().empty()) out.push_back(hive->backupPath());
    return out;
}

Result<OfflineRegistry::Place> OfflineRegistry::place(RootKey root, const std::string& key) const {
    // A key starting with a backslash names nothing here.
    if (!key.empty() && key[0] == '\\') return Failure{WinError::FileNotFound};
    Place at;
    at.parts = Registry::keyPathParts(key);
    switch (root) {
    case RootKey::ClassesRoot:
        // HKCR is read as Classes in the machine's SOFTWARE hive only. For example, HKCR\.txt
        // becomes the parts {"Classes", ".txt"} in Software.
        at.parts.insert(at.parts.begin(), "Classes");
        break;
    case RootKey::CurrentUser:
        at.hive = User;
        break;
    case RootKey::LocalMachine:
        if (at.parts.empty()) {
            at.machineRoot = true;
            return at;
        }
        // The first part must name SOFTWARE or SYSTEM, in any case, and is then dropped. For
        // example, HKLM\System\Setup becomes {"Setup"} in the System hive.
        if (sameText(at.parts[0], kHiveLabels[Software]))
            at.hive = Software;
        else if (sameText(at.parts[0], kHiveLabels[System]))
            at.hive = System;
        else
            return Failure{WinError::FileNotFound};
        at.parts.erase(at.parts.begin());
        break;
    // No hive backs HKU or HKCC here.
    case RootKey::Users:
    case RootKey::CurrentConfig:
        return Failure{WinError::FileNotFound};
    }
    HiveFile* hive = state_->open(at.hive);
    if (!hive) return Failure{WinError::FileNotFound};
    // In the 32-bit view, a SOFTWARE path gets Wow6432Node in front. This happens only when the
    // hive has that key and the path does not already start with it. For example, Vendor\App
    // becomes Wow6432Node\Vendor\App.
    if (at.hive == Software && view_ == RegView::Bits32 &&
        (at.parts.empty() || !sameText(at.parts[0], "Wow6432Node")) &&
        hiveSubKey(hive->handle(), hive->root(), "Wow6432Node") != 0)
        at.parts.insert(at.parts.begin(), "Wow6432Node");
    if (at.hive == System && !at.parts.empty() && sameText(at.parts[0], "CurrentControlSet")) {
        // Only a running Windows has the link; the hive names the set it links to.
        const hive_node_h select = hiveSubKey(hive->handle(), hive->root(), "Select");
        if (select == 0) return Failure{WinError::FileNotFound};
        Result<HiveValueRef> current = hiveValueNamed(hive->handle(), select, "Current");
        if (!current) return Failure{WinError::FileNotFound};
        Result<RegValue> number = hiveValueData(hive->handle(), current->handle);
        // A failure reading the data passes through as it is. A missing Select, a missing Current
        // or a non-DWORD value gives FileNotFound instead.
        if (!number) return number.failure();
        Result<std::uint32_t> set = Registry::dwordOf(*number);
        if (!set) return Failure{WinError::FileNotFound};
        char name[32];
        // The set number takes three digits: a Current of 1 turns CurrentControlSet\Services into
        // ControlSet001\Services.
        std::snprintf(name, sizeof name, "ControlSet%03u", static_cast<unsigned>(*set));
        at.parts[0] = name;
    }
    // Links may lead into the other machine hive. at.node stays 0 when the walk ends on a missing
    // key or on a link it cannot follow.
    followLinks(at);
    if (!state_->open(at.hive)) return Failure{WinError::FileNotFound}; // a link to a hive not open
    return at;
}

// Walks the parts from the hive's root and stops at the first key that is a link. The link's
// target replaces the parts walked so far, the remaining parts are appended, and the walk starts
// again. At most kMaxLinks + 1 rounds run; a loop that needs more leaves at.node at 0.
void OfflineRegistry::followLinks(Place& at) const {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        HiveFile* hive = state_->open(at.hive);
        if (!hive) return;
        hive_node_h node = hive->root();
        std::optional<std::string> target;
        std::size_t walked = 0;
        // walked counts the parts consumed, including the link key itself.
        while (walked < at.parts.size() && !target) {
            node = hiveSubKey(hive->handle(), node, at.parts[walked++]);
            if (node == 0) return;
            target = hiveLinkTarget(hive->handle(), node);
        }
        if (!target) {
            at.node = node;
            return;
        }
        // Links in a hive name the registry as the kernel sees it.
        std::vector<std::string> next = Registry::keyPathParts(*target);
        // Only targets below REGISTRY\MACHINE\SOFTWARE or REGISTRY\MACHINE\SYSTEM are followed;
        // any other target leaves the key unfound.
        if (next.size() < 3 || !sameText(next[0], "REGISTRY") || !sameText(next[1], "MACHINE"))
            return;
        if (sameText(next[2], kHiveLabels[Software]))
            at.hive = Software;
        else if (sameText(next[2], kHiveLabels[System]))
            at.hive = System;
        else
            return;
        // For example, a target with the parts REGISTRY, MACHINE, SYSTEM, ControlSet001 and the
        // remaining part Services gives the parts {"ControlSet001", "Services"} in the System
        // hive.
        next.erase(next.begin(), next.begin() + 3);
        next.insert(next.end(), at.parts.begin() + static_cast<std::ptrdiff_t>(walked),
                    at.parts.end());
        at.parts = std::move(next);
    }
}

namespace {

// The key at `parts`, made with its missing parents; `added` tells whether
// the hive may have been changed (also when a step failed).
Result<hive_node_h> makeKey(HiveFile& hive, const std::vector<std::string>& parts, bool& added) {
    // Walks from the root and creates each missing part under the last key found. Unlike
    // followLinks, it refuses a link met on the way instead of following it.
    hive_node_h node = hive.root();
    for (const std::string& part : parts) {
        hive_node_h child = hiveSubKey(hive.handle(), node, part);
        if (child == 0) {
            // hivex takes names as C strings.
            if (part.find('\0') != std::string::npos) return Failure{WinError::InvalidParameter};
            added = true; // a failed add may have changed the hive halfway
            errno = 0;
            // The name goes to hivex converted from ANSI to UTF-8. errno is cleared first, so a
            // failure that sets no errno still maps to EINVAL.
            child = hivex_node_add_child(hive.handle(), node, ansiToUtf8(part).c_str());
            if (child == 0) return hostFailure(errno == 0 ? EINVAL : errno);
        } else if (hiveLinkTarget(hive.handle(), child)) {
            return Failure{WinError::FileNotFound}; // a link that leads nowhere here
        }
        node = child;
    }
    return node;
}

} // namespace

Status OfflineRegistry::refuseUnlessWritable(const Place& at) const {
    // A change needs a writable run, a place below HKLM itself and a hive that was opened
    // writable.
    if (at.machineRoot || !state_->paths.writable) return Failure{WinError::AccessDenied};
    // A hive opened for reading only (its logs hold changes not in it).
    if (const HiveFile* hive = state_->open(at.hive); hive && !hive->writable())
        return Failure{WinError::AccessDenied};
    return succeeded();
}

// Writes the hive back through HiveFile::commit, keeping a backup in the backup folder under the
// hive's label. If that fails and leaves the hive without a handle, the hive counts as closed from
// then on and a problem line is added.
Status OfflineRegistry::commit(const Place& at) {
    HiveFile& hive = *state_->hives[at.hive];
    Status done = hive.commit(state_->paths.backupFolder, kHiveLabels[at.hive]);
    if (!done && !hive.handle())
        state_->problems.push_back("cannot read the hive " + hive.path() +
                                   " again after a failed write");
    return done;
}

// Drops the unsaved changes by reloading the hive file. The original failure is returned whatever
// the reload gives; a failed reload is only added to the problems.
Status OfflineRegistry::undo(const Place& at, Failure failure) {
    HiveFile& hive = *state_->hives[at.hive];
    if (Status reloaded = hive.reload(); !reloaded)
        state_->problems.push_back("cannot read the hive " + hive.path() +
                                   " again after a failed write");
    return failure;
}

Status OfflineRegistry::openKey(RootKey root, const std::string& key, KeyAccess access) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    // HKLM itself opens; any other key must exist once links are followed.
    if (!at->machineRoot && at->node == 0) return Failure{WinError::FileNotFound};
    // Readers open keys with full access as on Windows, where an administrator
    // may: a read-only run must still read them, and refuses the change itself.
    (void)access;
    return succeeded();
}

Status OfflineRegistry::createKey(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    if (Status allowed = refuseUnlessWritable(*at); !allowed) return allowed;
    HiveFile& hive = *state_->open(at->hive);
    bool added = false;
    Result<hive_node_h> node = makeKey(hive, at->parts, added);
    if (!node) return added ? undo(*at, node.failure()) : node.failure();
    // When every part already existed, added stays false and nothing is written.
    return added ? commit(*at) : succeeded();
}

Status OfflineRegistry::deleteKey(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    if (at->machineRoot) return Failure{WinError::AccessDenied};
    HiveFile& hive = *state_->open(at->hive);
    const hive_node_h node = at->node;
    // A missing key is reported before the writable check, so a read-only run still gets
    // FileNotFound for it.
    if (node == 0) return Failure{WinError::FileNotFound};
    if (Status allowed = refuseUnlessWritable(*at); !allowed) return allowed;
    // Windows refuses a hive's root and a key with subkeys alike.
    errno = 0;
    // errno is cleared so that a count that fails and sets errno is refused too, rather than taken
    // as zero subkeys.
    if (at->parts.empty() || hivex_node_nr_children(hive.handle(), node) != 0 || errno != 0)
        return Failure{WinError::AccessDenied};
    // A failed delete may have changed the hive in memory, so it is undone.
    if (hivex_node_delete_child(hive.handle(), node) != 0) return undo(*at, hostFailure(errno));
    return commit(*at);
}

Result<std::vector<std::string>> OfflineRegistry::subKeys(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    // HKLM lists the open machine hives by label; for example, only SOFTWARE when SYSTEM failed to
    // open.
    if (at->machineRoot) {
        std::vector<std::string> names;
        for (int which : {Software, System})
            if (state_->open(which)) names.push_back(kHiveLabels[which]);
        return names;
    }
    HiveFile& hive = *state_->open(at->hive);
    const hive_node_h node = at->node;
    if (node == 0) return Failure{WinError::FileNotFound};
    return hiveSubKeyNames(hive.handle(), node);
}

Result<std::vector<std::string>> OfflineRegistry::valueNames(RootKey root, const std::string& key) {
    // Takes the lock through readValues and keeps only the names.
    Result<std::vector<NamedValue>> values = readValues(root, key);
    if (!values) return values.failure();
    std::vector<std::string> names;
    for (NamedValue& value : *values)
        names.push_back(std::move(value.name));
    return names;
}

Result<std::vector<NamedValue>> OfflineRegistry::readValues(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    // HKLM itself holds no values: an empty list, whereas readValue there gives FileNotFound.
    if (at->machineRoot) return std::vector<NamedValue>{};
    HiveFile& hive = *state_->open(at->hive);
    const hive_node_h node = at->node;
    if (node == 0) return Failure{WinError::FileNotFound};
    return hiveValues(hive.handle(), node, true);
}

Result<RegValue> OfflineRegistry::readValue(RootKey root, const std::string& key,
                                            const std::string& name) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    if (at->machineRoot) return Failure{WinError::FileNotFound};
    HiveFile& hive = *state_->open(at->hive);
    const hive_node_h node = at->node;
    if (node == 0) return Failure{WinError::FileNotFound};
    Result<HiveValueRef> value = hiveValueNamed(hive.handle(), node, name);
    if (!value) return value.failure();
    return hiveValueData(hive.handle(), value->handle);
}

Status OfflineRegistry::writeValue(RootKey root, const std::string& key, const std::string& name,
                                   const RegValue& value) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    if (Status allowed = refuseUnlessWritable(*at); !allowed) return allowed;
    if (name.find('\0') != std::string::npos) return Failure{WinError::InvalidParameter};
    HiveFile& hive = *state_->open(at->hive);
    bool added = false;
    // The key and its missing parents are made first, so a write into a missing key creates it.
    Result<hive_node_h> made = makeKey(hive, at->parts, added);
    if (!made) return added ? undo(*at, made.failure()) : made.failure();
    const hive_node_h node = *made;
    // A value that exists keeps the spelling of its name.
    Result<HiveValueRef> old = hiveValueNamed(hive.handle(), node, name);
    // Only a missing value is expected here. Any other lookup failure reverts what makeKey may
    // have added.
    if (!old && old.error() != WinError::FileNotFound) return undo(*at, old.failure());
    // Writing "path" over a stored "Path" keeps "Path"; a new value is stored under the asked name
    // converted to UTF-8.
    HiveRawValue stored{0, old ? old->storedName : ansiToUtf8(name),
                        static_cast<std::uint32_t>(value.type), hiveBytesOf(value)};
    if (Status set = hiveSetValue(hive.handle(), node, stored); !set)
        return undo(*at, set.failure());
    return commit(*at);
}

Status OfflineRegistry::deleteValue(RootKey root, const std::string& key, const std::string& name) {
    std::lock_guard lock(state_->mutex);
    Result<Place> at = place(root, key);
    if (!at) return at.failure();
    if (at->machineRoot) return Failure{WinError::FileNotFound};
    HiveFile& hive = *state_->open(at->hive);
    const hive_node_h node = at->node;
    if (node == 0) return Failure{WinError::FileNotFound};
    if (Status allowed = refuseUnlessWritable(*at); !allowed) return allowed;
    Result<HiveValueRef> gone = hiveValueNamed(hive.handle(), node, name);
    // A missing value fails here, before anything has changed.
    if (!gone) return gone.failure();
    // hivex replaces a key's values as a whole: every other one is written back.
    Result<std::vector<HiveRawValue>> values = hiveRawValues(hive.handle(), node);
    if (!values) return values.failure();
    std::vector<HiveRawValue> kept;
    for (HiveRawValue& value : *values) {
        // Values are told apart by handle, not by name, so only the value that was found is
        // dropped.
        if (value.handle == gone->handle) continue;
        // hivex takes names as C strings: a NUL inside one would cut it short.
        if (value.name.find('\0') != std::string::npos) return Failure{WinError::InvalidParameter};
        kept.push_back(std::move(value));
    }
    // The kept values replace the key's whole set. The NUL check runs before this, so a refusal
    // leaves the hive untouched.
    if (Status set = hiveSetValues(hive.handle(), node, kept); !set)
        return undo(*at, set.failure());
    return commit(*at);
}

} // namespace vq
