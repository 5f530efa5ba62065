/*
 * Simulates a service control manager in memory for tests. Services live in a map keyed by
 * upper-case key name, so every lookup ignores letter case, and every public call takes the one
 * mutex. Start and stop requests pass through waitWhileHeld, reach and react in that order; react
 * records a pending transition in settling_, which state() counts down on each poll before
 * switching to the final state. With a FakeRegistry linked, add, remove, clear and setStartType
 * mirror each change into the service's key, and restartManager rebuilds the map from those keys,
 * so direct registry edits reach the service calls only after it runs.
 */
#include "platform/fake/fake_services.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_registry.h"

#include <chrono>
#include <functional>

namespace vq {

namespace {

// How a failed step of reading a service shows as a Windows code.
std::uint32_t readErrorCode(ServiceReadError error) {
    // Any value but None gives AccessDenied; None gives 0, which details() stores as its error
    // code.
    return error == ServiceReadError::None ? 0 : WinError::AccessDenied;
}

} // namespace

// The registry may be null: then writeKey, deleteKey and restartManager do nothing, and
// setStartType changes only the in-memory service.
FakeServices::FakeServices(FakeFiles& files, FakeRegistry* registry)
    : files_(files), registry_(registry) {}

// The caller must hold mutex_. Returns null both when the manager is unavailable and when no
// service has the name; "spooler" finds a service stored as "Spooler".
FakeService* FakeServices::findLocked(const std::string& keyName) {
    if (!available_) return nullptr;
    auto it = services_.find(ansiUpperCase(keyName));
    return it == services_.end() ? nullptr : &it->second;
}

// Tells apart the two null cases of findLocked: an unavailable manager answers AccessDenied before
// any lookup, so it never reports ServiceDoesNotExist. The caller holds mutex_.
Result<FakeService*> FakeServices::reach(const std::string& keyName) {
    if (!available_) return Failure{WinError::AccessDenied};
    FakeService* s = findLocked(keyName);
    if (!s) return Failure{WinError::ServiceDoesNotExist};
    return s;
}

// A request the service manager took or refused. The state is pending at
// once; it reaches its end after the service's pending polls.
Status FakeServices::react(FakeService& s, ServiceReaction reaction, ServiceState done,
                           ServiceState pending) {
    // settling_ uses the same upper-case key as services_, so remove and state() find the entry
    // whatever case the caller used.
    const std::string key = ansiUpperCase(s.keyName);
    switch (reaction) {
    // A refused request changes neither the state nor any pending countdown.
    case ServiceReaction::Fail:
        return Failure{WinError::AccessDenied};
    // Dropping an earlier countdown keeps state() answering pending without end; only
    // finishPending or setState moves the service on.
    case ServiceReaction::StayPending:
        s.state = pending;
        settling_.erase(key);
        return succeeded();
    case ServiceReaction::Succeed:
    case ServiceReaction::FallBack: {
        // FallBack ends where the service stood before the request, e.g. Stopped for a start.
        const ServiceState end = reaction == ServiceReaction::Succeed ? done : s.state;
        // Only Succeed with no pending polls changes the state at once. With pendingPolls 2, a
        // start shows StartPending, and state() answers StartPending twice, then Running on the
        // third call.
        if (s.pendingPolls <= 0 && reaction == ServiceReaction::Succeed) {
            s.state = done;
            settling_.erase(key);
        } else {
            s.state = pending;
            settling_[key] = Settling{end, s.pendingPolls};
        }
        return succeeded();
    }
    }
    // Reached only for a reaction value outside the four enumerators.
    return Failure{WinError::InvalidParameter};
}

// wait_for releases mutex_ while waiting, so holdRequests can take it and clear the hold; the
// predicate re-checks this key after every wake. heldWaiting_ changes under the lock, so
// heldRequests sees the waiting count. Returns false if the key is still held after 20 s.
bool FakeServices::waitWhileHeld(std::unique_lock<std::mutex>& lock, const std::string& keyName) {
    const std::string key = ansiUpperCase(keyName);
    if (!held_.count(key)) return true;
    ++heldWaiting_;
    const bool released =
        released_.wait_for(lock, std::chrono::seconds(20), [&] { return held_.count(key) == 0; });
    --heldWaiting_;
    return released;
}

Result<std::vector<ServiceStatusEntry>> FakeServices::list() {
    std::lock_guard lock(mutex_);
    if (!available_ || !elevated_) return Failure{WinError::AccessDenied};
    std::vector<ServiceStatusEntry> out;
    for (const auto& [k, s] : services_) {
        // The bit test leaves out services whose type has no Win32 bits, such as drivers.
        if (!(s.serviceType & ServiceType::Win32)) continue;
        out.push_back({s.keyName, s.displayName, s.state, s.serviceType});
    }
    return out;
}

// A linear scan in key-name order: when two services share a display name, the first one wins.
Result<std::string> FakeServices::keyName(const std::string& displayName) {
    std::lock_guard lock(mutex_);
    if (!available_) return Failure{WinError::AccessDenied};
    for (const auto& [k, s] : services_)
        if (sameText(s.displayName, displayName)) return s.keyName;
    return Failure{WinError::ServiceDoesNotExist};
}

Result<ServiceConfig> FakeServices::config(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto s = reach(keyName);
    if (!s) return s.failure();
    FakeService& f = **s;
    // Any read error blocks config, while state() fails only on CannotOpen.
    if (f.readError != ServiceReadError::None) return Failure{readErrorCode(f.readError)};
    return ServiceConfig{f.binaryPath, f.startType, f.serviceType, f.displayName, f.errorControl};
}

Result<ServiceState> FakeServices::state(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto s = reach(keyName);
    if (!s) return s.failure();
    FakeService& f = **s;
    if (f.readError == ServiceReadError::CannotOpen || !f.stateReadable)
        return Failure{WinError::AccessDenied};
    // The countdown advances only here, so each state() call is one poll; list() and details()
    // read f.state without advancing it.
    auto settling = settling_.find(ansiUpperCase(f.keyName));
    if (settling != settling_.end()) {
        if (settling->second.pollsLeft > 0) {
            --settling->second.pollsLeft;
        } else {
            // The final state is written into the service, so later reads of any kind see it.
            f.state = settling->second.final;
            settling_.erase(settling);
        }
    }
    return f.state;
}

Status FakeServices::requestStart(const std::string& keyName) {
    std::unique_lock lock(mutex_);
    // Recorded before any check, so requests that fail or time out still show in calls().
    calls_.push_back("start " + keyName);
    // The lookup comes after the wait, so a service removed during the hold gives
    // ServiceDoesNotExist.
    if (!waitWhileHeld(lock, keyName)) return Failure{WinError::ServiceRequestTimeout};
    auto s = reach(keyName);
    if (!s) return s.failure();
    // Existence is checked before elevation: a non-elevated request for an unknown name still gets
    // ServiceDoesNotExist.
    if (!elevated_) return Failure{WinError::AccessDenied};
    FakeService& f = **s;
    if (f.startType == StartType::Disabled) return Failure{WinError::ServiceDisabled};
    // Any state but Stopped refuses, so a second start during StartPending fails.
    if (f.state != ServiceState::Stopped) return Failure{WinError::ServiceAlreadyRunning};
    return react(f, f.onStart, ServiceState::Running, ServiceState::StartPending);
}

Status FakeServices::requestStop(const std::string& keyName) {
    std::unique_lock lock(mutex_);
    calls_.push_back("stop " + keyName);
    if (!waitWhileHeld(lock, keyName)) return Failure{WinError::ServiceRequestTimeout};
    auto s = reach(keyName);
    if (!s) return s.failure();
    if (!elevated_) return Failure{WinError::AccessDenied};
    FakeService& f = **s;
    if (f.state == ServiceState::Stopped) return Failure{WinError::ServiceNotActive};
    if (f.state == ServiceState::StopPending) return Failure{WinError::ServiceCannotAcceptControl};
    // Only direct dependents are checked, by case-insensitive key name. A dependent in any state
    // but Stopped blocks the stop, including one that is pending.
    for (const auto& [k, other] : services_)
        for (const std::string& needed : other.dependsOn)
            if (sameText(needed, f.keyName) && other.state != ServiceState::Stopped)
                return Failure{WinError::DependentServicesRunning};
    return react(f, f.onStop, ServiceState::Stopped, ServiceState::StopPending);
}

// Never fails as a whole: an unreachable service shows as CannotOpen with the code from reach
// (AccessDenied or ServiceDoesNotExist). Elevation is not needed, and pending countdowns do not
// advance.
ServiceDetails FakeServices::details(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    ServiceDetails d;
    auto s = reach(keyName);
    if (!s) {
        d.error = ServiceReadError::CannotOpen;
        d.errorCode = s.error();
        return d;
    }
    const FakeService& f = **s;
    d.error = f.readError;
    d.errorCode = readErrorCode(f.readError);
    // On a read error, config and state stay unset.
    if (d.error != ServiceReadError::None) return d;
    d.config =
        ServiceConfig{f.binaryPath, f.startType, f.serviceType, f.displayName, f.errorControl};
    if (f.stateReadable) d.state = f.state;
    return d;
}

Status FakeServices::setStartType(const std::string& keyName, StartType type) {
    std::unique_lock lock(mutex_);
    // The start type is recorded as its integer value, e.g. "config Svc 4".
    calls_.push_back("config " + keyName + " " + std::to_string(static_cast<int>(type)));
    if (!waitWhileHeld(lock, keyName)) return Failure{WinError::ServiceRequestTimeout};
    auto s = reach(keyName);
    if (!s) return s.failure();
    if (!elevated_) return Failure{WinError::AccessDenied};
    if (!(*s)->canReconfigure) return Failure{WinError::AccessDenied};
    (*s)->startType = type;
    // The write result is ignored; the in-memory start type stands either way.
    if (registry_)
        (void)registry_->writeDWord(RootKey::LocalMachine,
                                    std::string(ServicesKey) + "\\" + (*s)->keyName, "Start",
                                    static_cast<std::uint32_t>(type));
    return succeeded();
}

Result<std::vector<ServiceStatusEntry>> FakeServices::dependents(const std::string& keyName,
                                                                 bool runningOnly) {
    std::lock_guard lock(mutex_);
    auto s = reach(keyName);
    if (!s) return s.failure();
    // Depth first: a dependent's own dependents go before it; each service
    // once, however many paths lead to it (the visited set bounds the walk).
    std::vector<ServiceStatusEntry> out;
    // The service itself counts as visited, so a dependency cycle back to it never lists it.
    std::set<std::string> visited{ansiUpperCase((*s)->keyName)};
    std::function<void(const std::string&)> walk = [&](const std::string& needed) {
        for (const auto& [k, other] : services_) {
            if (visited.count(k)) continue;
            bool depends = false;
            for (const std::string& d : other.dependsOn)
                depends = depends || sameText(d, needed);
            if (!depends) continue;
            // Marking before recursing ends the walk on dependency cycles.
            visited.insert(k);
            walk(other.keyName);
            // Filtering comes after the recursion, so a stopped dependent's running dependents are
            // still listed. With A ← B (stopped) ← C (running), dependents(A, true) gives [C].
            if (!runningOnly || other.state != ServiceState::Stopped)
                out.push_back({other.keyName, other.displayName, other.state, other.serviceType});
        }
    };
    walk((*s)->keyName);
    return out;
}

Result<std::string> FakeServices::fileVersionValue(const std::string& path,
                                                   const std::string& name) {
    // File existence is checked through FakeFiles before mutex_ is taken; a missing file gives the
    // file's own failure.
    if (auto info = files_.info(path); !info) return info.failure();
    std::lock_guard lock(mutex_);
    auto f = versions_.find(ansiUpperCase(path));
    // No table for the path gives ResourceTypeNotFound; a known path without the name gives
    // ResourceDataNotFound.
    if (f == versions_.end()) return Failure{WinError::ResourceTypeNotFound};
    auto v = f->second.find(ansiUpperCase(name));
    if (v == f->second.end()) return Failure{WinError::ResourceDataNotFound};
    return v->second;
}

bool FakeServices::systemFileProtected(const std::string& path) {
    std::lock_guard lock(mutex_);
    return protected_.count(ansiUpperCase(path)) != 0;
}

void FakeServices::setSystemFileProtected(const std::string& path, bool listed) {
    std::lock_guard lock(mutex_);
    if (listed)
        protected_.insert(ansiUpperCase(path));
    else
        protected_.erase(ansiUpperCase(path));
}

// The old tree is removed first, so values the service no longer has (such as a dropped
// DependOnService) do not survive. Write results are ignored.
void FakeServices::writeKey(const FakeService& s) {
    if (!registry_) return;
    const std::string key = std::string(ServicesKey) + "\\" + s.keyName;
    registry_->removeTree(RootKey::LocalMachine, key);
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "Type", s.serviceType);
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "Start",
                                static_cast<std::uint32_t>(s.startType));
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "ErrorControl", s.errorControl);
    // Empty dependencies and paths write no value, so restartManager reads them back as defaults.
    if (!s.dependsOn.empty())
        (void)registry_->writeMultiString(RootKey::LocalMachine, key, "DependOnService",
                                          s.dependsOn);
    if (!s.binaryPath.empty())
        (void)registry_->writeString(RootKey::LocalMachine, key, "ImagePath", s.binaryPath,
                                     ValueType::ExpandString);
    (void)registry_->writeString(RootKey::LocalMachine, key, "DisplayName", s.displayName);
    if (s.serviceType & ServiceType::Win32)
        (void)registry_->writeString(RootKey::LocalMachine, key, "ObjectName", "LocalSystem");
}

void FakeServices::deleteKey(const std::string& keyName) {
    if (registry_)
        registry_->removeTree(RootKey::LocalMachine, std::string(ServicesKey) + "\\" + keyName);
}

// Any existing key is deleted under its stored spelling before the new one is written, so a
// replacement inherits no stale values.
void FakeServices::add(const FakeService& service) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(service.keyName));
    if (it != services_.end()) deleteKey(it->second.keyName);
    services_[ansiUpperCase(service.keyName)] = service;
    writeKey(service);
}

// An unknown name does nothing. The countdown is cleared, so a service re-added under the same
// name starts without one.
void FakeServices::remove(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it == services_.end()) return;
    deleteKey(it->second.keyName);
    services_.erase(it);
    settling_.erase(ansiUpperCase(keyName));
}

void FakeServices::clear() {
    std::lock_guard lock(mutex_);
    for (const auto& [k, s] : services_)
        deleteKey(s.keyName);
    services_.clear();
    settling_.clear();
}

// Without a registry, the current services stay as they are.
void FakeServices::restartManager() {
    std::lock_guard lock(mutex_);
    if (!registry_) return;
    std::map<std::string, FakeService> loaded;
    const auto keys = registry_->subKeys(RootKey::LocalMachine, ServicesKey);
    // A failed sub-key read gives an empty list, which leaves no services at all.
    for (const std::string& name : keys.valueOr({})) {
        const std::string key = std::string(ServicesKey) + "\\" + name;
        const auto type = registry_->readDWord(RootKey::LocalMachine, key, "Type");
        if (!type) continue; // not a service (a parameters-only key)
        FakeService s;
        auto known = services_.find(ansiUpperCase(name));
        // A known service keeps its runtime fields (state, reactions, pendingPolls, read flags)
        // from memory; only the configuration comes from the key. A new one starts from
        // FakeService's defaults, i.e. Stopped.
        if (known != services_.end()) s = known->second;
        s.keyName = name;
        s.serviceType = *type;
        s.startType = static_cast<StartType>(
            registry_->readDWord(RootKey::LocalMachine, key, "Start").valueOr(3));
        s.binaryPath = registry_->readString(RootKey::LocalMachine, key, "ImagePath").valueOr("");
        // Without a display name a service shows its key name.
        s.displayName =
            registry_->readString(RootKey::LocalMachine, key, "DisplayName").valueOr(name);
        s.errorControl = registry_->readDWord(RootKey::LocalMachine, key, "ErrorControl")
                             .valueOr(ServiceErrorControl::Normal);
        s.dependsOn = registry_->readMultiString(RootKey::LocalMachine, key, "DependOnService")
                          .valueOr(std::vector<std::string>{});
        loaded[ansiUpperCase(name)] = s;
    }
    // Services without a key are dropped here.
    services_ = std::move(loaded);
}

// Returns a copy; changing it does not change the service.
std::optional<FakeService> FakeServices::find(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it == services_.end()) return std::nullopt;
    return it->second;
}

// An unknown name is ignored. The reactions apply to later requests only.
void FakeServices::setReactions(const std::string& keyName, ServiceReaction onStart,
                                ServiceReaction onStop) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it == services_.end()) return;
    it->second.onStart = onStart;
    it->second.onStop = onStop;
}

void FakeServices::finishPending(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it == services_.end()) return;
    // Other states are left as they are.
    if (it->second.state == ServiceState::StartPending) it->second.state = ServiceState::Running;
    if (it->second.state == ServiceState::StopPending) it->second.state = ServiceState::Stopped;
    // Erasing the countdown stops a later poll of state() from overwriting the finished state.
    settling_.erase(it->first);
}

void FakeServices::setState(const std::string& keyName, ServiceState state) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it != services_.end()) it->second.state = state;
    // The countdown is cleared even when no service has the name.
    settling_.erase(ansiUpperCase(keyName));
}

void FakeServices::setManagerAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

void FakeServices::setElevated(bool elevated) {
    std::lock_guard lock(mutex_);
    elevated_ = elevated;
}

// The lock is released before notify_all so that woken requests can take it. All waiters are woken
// because every key shares one condition variable; each re-checks its own key.
void FakeServices::holdRequests(const std::string& keyName, bool held) {
    {
        std::lock_guard lock(mutex_);
        if (held)
            held_.insert(ansiUpperCase(keyName));
        else
            held_.erase(ansiUpperCase(keyName));
    }
    released_.notify_all();
}

int FakeServices::heldRequests() {
    std::lock_guard lock(mutex_);
    return heldWaiting_;
}

void FakeServices::setFileVersionValue(const std::string& path, const std::string& name,
                                       const std::string& value) {
    std::lock_guard lock(mutex_);
    versions_[ansiUpperCase(path)][ansiUpperCase(name)] = value;
}

std::vector<std::string> FakeServices::calls() {
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace vq
