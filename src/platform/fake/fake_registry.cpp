/*
 * Stores the fake registry as a tree of Key nodes under five roots, held in a State that every
 * view of one registry shares and that a single mutex guards. Each public call first maps its root
 * and path through locate(). locate() merges HKEY_CLASSES_ROOT from the user's and the machine's
 * classes and, through redirect(), sends a 32-bit view on a 64-bit machine to the Wow6432Node
 * keys. The call then walks the tree with find(), or with create() for writes. Failed changes go
 * through refuseWrite() so tests can count them.
 */
#include "platform/fake/fake_registry.h"

#include "base/ansi_text.h"

#include <map>

namespace vq {

namespace {

// Subkeys are indexed by this upper-cased name, which makes lookups ignore case.
std::string upper(const std::string& s) {
    return ansiUpperCase(s);
}

// `key` below a classes key ("" is the classes key itself).
std::string below(const char* classes, const std::string& key) {
    // For example, below("SOFTWARE\Classes", "CLSID") gives "SOFTWARE\Classes\CLSID".
    return key.empty() ? std::string(classes) : std::string(classes) + "\\" + key;
}

} // namespace

struct FakeRegistry::Key {
    std::string name;
    Key* parent = nullptr;
    bool denyWrite = false;
    // Each map entry owns its subkey, so erasing an entry frees the whole subtree below it. The
    // name field keeps the case the key was created with.
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by upper-case name: name order
    // A vector rather than a map, so values keep the order they were first written.
    std::vector<std::pair<std::string, RegValue>> values;

    // Linear search that ignores case; returns null when no value has that name.
    std::pair<std::string, RegValue>* value(const std::string& n) {
        for (auto& v : values)
            if (sameText(v.first, n)) return &v;
        return nullptr;
    }
};

struct FakeRegistry::State {
    std::recursive_mutex mutex;
    // Indexed by the integer value of RootKey; the constructor makes five.
    std::vector<std::unique_ptr<Key>> roots;
    int failedWrites = 0;
    bool machine64 = false;
    // Set only together with machine64 (see setWow64).
    bool program32 = false;
};

FakeRegistry::FakeRegistry() : state_(std::make_shared<State>()) {
    for (int i = 0; i < 5; ++i)
        state_->roots.push_back(std::make_unique<Key>());
    // Every Windows has both sets of classes.
    create(RootKey::LocalMachine, MachineClasses, true);
    create(RootKey::CurrentUser, UserClasses, true);
}

// Builds a view that shares state_; only view() calls it.
FakeRegistry::FakeRegistry(std::shared_ptr<State> state, RegView view)
    : state_(std::move(state)), view_(view) {}

FakeRegistry::~FakeRegistry() = default;

FakeRegistry& FakeRegistry::view(RegView view) {
    // Views are kept by the owner, so asking any view for a view returns the same object the owner
    // would.
    FakeRegistry& owner = *owner_;
    if (view == RegView::Own) return owner;
    std::lock_guard lock(state_->mutex);
    // Created lazily under the lock, once per view kind, and owned by the owner's views_ slot, so
    // the returned reference lives as long as the owner.
    auto& slot = owner.views_[static_cast<int>(view)];
    if (!slot) {
        slot.reset(new FakeRegistry(state_, view));
        slot->owner_ = &owner;
    }
    return *slot;
}

void FakeRegistry::setWow64(bool machine64, bool program32) {
    std::lock_guard lock(state_->mutex);
    state_->machine64 = machine64;
    // A 32-bit program exists only on a 64-bit machine, so on a 32-bit machine nothing is
    // redirected.
    state_->program32 = machine64 && program32;
}

std::string FakeRegistry::redirect(RootKey root, const std::string& key) const {
    // The own view is 32-bit only when the program is; Bits64 never redirects.
    const bool bits32 = view_ == RegView::Bits32 || (view_ == RegView::Own && state_->program32);
    if (!state_->machine64 || !bits32) return key;
    std::vector<std::string> parts = Registry::keyPathParts(key);
    // Only paths starting with Software (any case) move. For example, HKLM SOFTWARE\Microsoft\Run
    // becomes SOFTWARE\Wow6432Node\Microsoft\Run.
    if (parts.empty() || !sameText(parts[0], "Software")) return key;
    // The COM registrations of the classes have 32-bit twins; other classes are shared.
    static const char* const comKeys[] = {"CLSID", "DirectShow", "Interface", "Media Type",
                                          "MediaFoundation"};
    std::size_t insertAt = 1;
    // Under Classes only the listed COM keys move, for either root, with Wow6432Node after
    // Classes: Software\Classes\CLSID\X becomes Software\Classes\Wow6432Node\CLSID\X.
    // Software\Classes alone stays put.
    if (parts.size() > 1 && sameText(parts[1], "Classes")) {
        bool com = false;
        for (const char* k : comKeys)
            com = com || (parts.size() > 2 && sameText(parts[2], k));
        if (!com) return key;
        insertAt = 2;
    } else if (root != RootKey::LocalMachine) {
        return key; // the user's Software is shared
    }
    // A path that already names Wow6432Node is left as it is, so the node is never inserted twice.
    if (parts.size() > insertAt && sameText(parts[insertAt], "Wow6432Node")) return key;
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(insertAt), "Wow6432Node");
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "\\") + part;
    return out;
}

FakeRegistry::Place FakeRegistry::locate(RootKey root, const std::string& key, bool write) {
    // Other roots need only the 32-bit redirection.
    if (root != RootKey::ClassesRoot) return {root, redirect(root, key)};
    const Place user{RootKey::CurrentUser, redirect(RootKey::CurrentUser, below(UserClasses, key))};
    const Place machine{RootKey::LocalMachine,
                        redirect(RootKey::LocalMachine, below(MachineClasses, key))};
    // The user's key wins only for a non-empty key; the classes root itself resolves to the
    // machine's.
    if (!key.empty() && find(user.root, user.key)) return user;
    // A read takes the machine's place even when it is missing, so the caller's find() fails
    // there.
    if (!write || find(machine.root, machine.key)) return machine;
    // A new key: below the user's classes when its nearest existing parent
    // is the user's.
    std::string parent = key;
    // Walks up one level per pass, with the guard bounding the loop by the key's length. At each
    // level the user's classes are checked first, so writing Foo\Bar when only the user's classes
    // hold Foo puts it under HKCU.
    for (std::size_t guard = 0; guard < key.size(); ++guard) {
        const std::size_t cut = parent.rfind('\\');
        if (cut == std::string::npos) break;
        parent.resize(cut);
        if (find(RootKey::CurrentUser, redirect(RootKey::CurrentUser, below(UserClasses, parent))))
            return user;
        if (find(RootKey::LocalMachine,
                 redirect(RootKey::LocalMachine, below(MachineClasses, parent))))
            return machine;
    }
    // A top-level key, or one with no existing parent, goes to the machine's classes.
    return machine;
}

FakeRegistry::Key* FakeRegistry::find(RootKey root, const std::string& key) {
    if (!key.empty() && key[0] == '\\') return nullptr; // a path starts below its root
    // An empty key yields the root itself.
    Key* cur = state_->roots[static_cast<int>(root)].get();
    for (const std::string& part : Registry::keyPathParts(key)) {
        auto it = cur->subkeys.find(upper(part));
        if (it == cur->subkeys.end()) return nullptr;
        cur = it->second.get();
    }
    return cur;
}

FakeRegistry::Key* FakeRegistry::create(RootKey root, const std::string& key, bool ignoreDenial) {
    Key* cur = state_->roots[static_cast<int>(root)].get();
    for (const std::string& part : Registry::keyPathParts(key)) {
        // operator[] inserts an empty slot. When creation is refused, the slot is erased again so
        // no null subkey is left for listings to dereference.
        auto& slot = cur->subkeys[upper(part)];
        if (!slot) {
            // Denial only stops making a new subkey. Existing keys below a denying key are still
            // walked, and the last key is returned even when it denies writes, which callers
            // check.
            if (cur->denyWrite && !ignoreDenial) {
                cur->subkeys.erase(upper(part));
                return nullptr;
            }
            slot = std::make_unique<Key>();
            slot->name = part;
            slot->parent = cur;
        }
        cur = slot.get();
    }
    return cur;
}

Status FakeRegistry::openKey(RootKey root, const std::string& key, KeyAccess access) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return Failure{WinError::FileNotFound};
    // Read access to a denied key still succeeds.
    if (access == KeyAccess::Full && k->denyWrite) return Failure{WinError::AccessDenied};
    return succeeded();
}

Status FakeRegistry::refuseWrite(std::uint32_t code) {
    // Callers already hold the mutex.
    ++state_->failedWrites;
    return Failure{code};
}

Status FakeRegistry::createKey(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, true);
    Key* k = create(at.root, at.key, false);
    // Creating a denied key that already exists is refused too.
    if (!k || k->denyWrite) return refuseWrite(WinError::AccessDenied);
    return succeeded();
}

Status FakeRegistry::deleteKey(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return refuseWrite(WinError::FileNotFound);
    // Windows refuses a root, a protected key and a key with subkeys alike.
    if (!k->parent || k->denyWrite || !k->subkeys.empty())
        return refuseWrite(WinError::AccessDenied);
    k->parent->subkeys.erase(upper(k->name));
    return succeeded();
}

Result<std::vector<std::string>> FakeRegistry::subKeys(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    // Merged here because locate() would pick only one side.
    if (root == RootKey::ClassesRoot) {
        // Both sets of classes in name order, each name once (the user's case).
        Key* u =
            find(RootKey::CurrentUser, redirect(RootKey::CurrentUser, below(UserClasses, key)));
        Key* m = find(RootKey::LocalMachine,
                      redirect(RootKey::LocalMachine, below(MachineClasses, key)));
        if (!u && !m) return Failure{WinError::FileNotFound};
        // Keyed by upper-case name. Machine names go in first and the user's overwrite them, so a
        // name found in both shows once in the user's case, all in name order.
        std::map<std::string, std::string> names;
        if (m)
            for (const auto& [upperName, sub] : m->subkeys)
                names[upperName] = sub->name;
        if (u)
            for (const auto& [upperName, sub] : u->subkeys)
                names[upperName] = sub->name;
        std::vector<std::string> out;
        for (const auto& [upperName, name] : names)
            out.push_back(name);
        return out;
    }
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return Failure{WinError::FileNotFound};
    std::vector<std::string> out;
    // Listed in map order, that is by upper-case name.
    for (const auto& [u, sub] : k->subkeys)
        out.push_back(sub->name);
    return out;
}

Result<std::vector<std::string>> FakeRegistry::valueNames(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return Failure{WinError::FileNotFound};
    std::vector<std::string> out;
    for (const auto& v : k->values)
        out.push_back(v.first);
    return out;
}

Result<std::vector<NamedValue>> FakeRegistry::readValues(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return Failure{WinError::FileNotFound};
    std::vector<NamedValue> out;
    for (const auto& [name, value] : k->values)
        out.push_back({name, value});
    return out;
}

Result<RegValue> FakeRegistry::readValue(RootKey root, const std::string& key,
                                         const std::string& name) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    if (!k) return Failure{WinError::FileNotFound};
    auto* v = k->value(name);
    if (!v) return Failure{WinError::FileNotFound};
    return v->second;
}

Status FakeRegistry::writeValue(RootKey root, const std::string& key, const std::string& name,
                                const RegValue& value) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, true);
    Key* k = create(at.root, at.key, false);
    if (!k || k->denyWrite) return refuseWrite(WinError::AccessDenied);
    RegValue stored = value;
    // Like RegSetValueEx through the Win32 machine: a multi-string list always
    // ends its last item.
    if (stored.type == ValueType::MultiString && !stored.data.empty() && stored.data.back() != '\0')
        stored.data.push_back('\0');
    // A name matched without case replaces the data but keeps the name's first-written case and
    // position.
    if (auto* v = k->value(name))
        v->second = stored;
    else
        k->values.emplace_back(name, stored);
    return succeeded();
}

Status FakeRegistry::deleteValue(RootKey root, const std::string& key, const std::string& name) {
    std::lock_guard lock(state_->mutex);
    const Place at = locate(root, key, false);
    Key* k = find(at.root, at.key);
    // A missing key and a missing value both count as failed writes.
    if (!k) return refuseWrite(WinError::FileNotFound);
    if (k->denyWrite) return refuseWrite(WinError::AccessDenied);
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (sameText(it->first, name)) {
            k->values.erase(it);
            return succeeded();
        }
    }
    return refuseWrite(WinError::FileNotFound);
}

void FakeRegistry::denyWrite(RootKey root, const std::string& key, bool deny) {
    std::lock_guard lock(state_->mutex);
    // Locates as a write and creates with ignoreDenial, so the key and its parents appear even
    // below denied keys; passing false lifts the denial.
    const Place at = locate(root, key, true);
    if (Key* k = create(at.root, at.key, true)) k->denyWrite = deny;
}

void FakeRegistry::removeTree(RootKey root, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    // Through HKEY_CLASSES_ROOT: the user's key and the machine's.
    for (int n = 0; n < 2; ++n) {
        const Place at = locate(root, key, false);
        Key* k = find(at.root, at.key);
        // A root has no parent and is never removed.
        if (k && k->parent) k->parent->subkeys.erase(upper(k->name));
    }
}

int FakeRegistry::failedWrites() const {
    // Counts across all views, since the counter lives in the shared state.
    std::lock_guard lock(state_->mutex);
    return state_->failedWrites;
}

} // namespace vq
