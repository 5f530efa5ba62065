#include "platform/fake/fake_services.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_registry.h"

namespace vq {

namespace {

// How a failed step of reading a service shows as a Windows code.
std::uint32_t readErrorCode(ServiceReadError error) {
    return error == ServiceReadError::None ? 0 : WinError::AccessDenied;
}

} // namespace

FakeServices::FakeServices(FakeFiles& files, FakeRegistry* registry)
    : files_(files), registry_(registry) {}

FakeService* FakeServices::findLocked(const std::string& keyName) {
    if (!available_) return nullptr;
    auto it = services_.find(ansiUpperCase(keyName));
    return it == services_.end() ? nullptr : &it->second;
}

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
    const std::string key = ansiUpperCase(s.keyName);
    switch (reaction) {
    case ServiceReaction::Fail:
        return Failure{WinError::AccessDenied};
    case ServiceReaction::StayPending:
        s.state = pending;
        settling_.erase(key);
        return succeeded();
    case ServiceReaction::Succeed:
    case ServiceReaction::FallBack: {
        const ServiceState end = reaction == ServiceReaction::Succeed ? done : s.state;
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
    return Failure{WinError::InvalidParameter};
}

Result<std::vector<ServiceStatusEntry>> FakeServices::list() {
    std::lock_guard lock(mutex_);
    if (!available_) return Failure{WinError::AccessDenied};
    std::vector<ServiceStatusEntry> out;
    for (const auto& [k, s] : services_) {
        if (!(s.serviceType & ServiceType::Win32)) continue;
        out.push_back({s.keyName, s.displayName, s.state, s.serviceType});
    }
    return out;
}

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
    if (f.readError != ServiceReadError::None) return Failure{readErrorCode(f.readError)};
    return ServiceConfig{f.binaryPath, f.startType, f.serviceType, f.displayName};
}

Result<ServiceState> FakeServices::state(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto s = reach(keyName);
    if (!s) return s.failure();
    FakeService& f = **s;
    if (f.readError == ServiceReadError::CannotOpen || !f.stateReadable)
        return Failure{WinError::AccessDenied};
    auto settling = settling_.find(ansiUpperCase(f.keyName));
    if (settling != settling_.end()) {
        if (settling->second.pollsLeft > 0) {
            --settling->second.pollsLeft;
        } else {
            f.state = settling->second.final;
            settling_.erase(settling);
        }
    }
    return f.state;
}

Status FakeServices::requestStart(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    calls_.push_back("start " + keyName);
    auto s = reach(keyName);
    if (!s) return s.failure();
    FakeService& f = **s;
    if (f.startType == StartType::Disabled) return Failure{WinError::ServiceDisabled};
    if (f.state != ServiceState::Stopped) return Failure{WinError::ServiceAlreadyRunning};
    return react(f, f.onStart, ServiceState::Running, ServiceState::StartPending);
}

Status FakeServices::requestStop(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    calls_.push_back("stop " + keyName);
    auto s = reach(keyName);
    if (!s) return s.failure();
    FakeService& f = **s;
    if (f.state == ServiceState::Stopped) return Failure{WinError::ServiceNotActive};
    if (f.state == ServiceState::StopPending) return Failure{WinError::ServiceCannotAcceptControl};
    return react(f, f.onStop, ServiceState::Stopped, ServiceState::StopPending);
}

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
    if (d.error != ServiceReadError::None) return d;
    d.config = ServiceConfig{f.binaryPath, f.startType, f.serviceType, f.displayName};
    if (f.stateReadable) d.state = f.state;
    return d;
}

Status FakeServices::setStartType(const std::string& keyName, StartType type) {
    std::lock_guard lock(mutex_);
    calls_.push_back("config " + keyName + " " + std::to_string(static_cast<int>(type)));
    auto s = reach(keyName);
    if (!s) return s.failure();
    if (!(*s)->canReconfigure) return Failure{WinError::AccessDenied};
    (*s)->startType = type;
    if (registry_)
        (void)registry_->writeDWord(RootKey::LocalMachine,
                                    std::string(ServicesKey) + "\\" + (*s)->keyName, "Start",
                                    static_cast<std::uint32_t>(type));
    return succeeded();
}

Result<std::string> FakeServices::fileVersionValue(const std::string& path,
                                                   const std::string& name) {
    if (auto info = files_.info(path); !info) return info.failure();
    std::lock_guard lock(mutex_);
    auto f = versions_.find(ansiUpperCase(path));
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

void FakeServices::writeKey(const FakeService& s) {
    if (!registry_) return;
    const std::string key = std::string(ServicesKey) + "\\" + s.keyName;
    registry_->removeTree(RootKey::LocalMachine, key);
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "Type", s.serviceType);
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "Start",
                                static_cast<std::uint32_t>(s.startType));
    (void)registry_->writeDWord(RootKey::LocalMachine, key, "ErrorControl", 1);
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

void FakeServices::add(const FakeService& service) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(service.keyName));
    if (it != services_.end()) deleteKey(it->second.keyName);
    services_[ansiUpperCase(service.keyName)] = service;
    writeKey(service);
}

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

void FakeServices::restartManager() {
    std::lock_guard lock(mutex_);
    if (!registry_) return;
    std::map<std::string, FakeService> loaded;
    const auto keys = registry_->subKeys(RootKey::LocalMachine, ServicesKey);
    for (const std::string& name : keys.valueOr({})) {
        const std::string key = std::string(ServicesKey) + "\\" + name;
        const auto type = registry_->readDWord(RootKey::LocalMachine, key, "Type");
        if (!type) continue; // not a service (a parameters-only key)
        FakeService s;
        auto known = services_.find(ansiUpperCase(name));
        if (known != services_.end()) s = known->second;
        s.keyName = name;
        s.serviceType = *type;
        s.startType = static_cast<StartType>(
            registry_->readDWord(RootKey::LocalMachine, key, "Start").valueOr(3));
        s.binaryPath = registry_->readString(RootKey::LocalMachine, key, "ImagePath").valueOr("");
        // Without a display name a service shows its key name.
        s.displayName =
            registry_->readString(RootKey::LocalMachine, key, "DisplayName").valueOr(name);
        loaded[ansiUpperCase(name)] = s;
    }
    services_ = std::move(loaded);
}

std::optional<FakeService> FakeServices::find(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it == services_.end()) return std::nullopt;
    return it->second;
}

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
    if (it->second.state == ServiceState::StartPending) it->second.state = ServiceState::Running;
    if (it->second.state == ServiceState::StopPending) it->second.state = ServiceState::Stopped;
    settling_.erase(it->first);
}

void FakeServices::setState(const std::string& keyName, ServiceState state) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it != services_.end()) it->second.state = state;
    settling_.erase(ansiUpperCase(keyName));
}

void FakeServices::setManagerAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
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
