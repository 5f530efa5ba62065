#include "platform/fake/fake_services.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_registry.h"

namespace vq {

namespace {

// A start or stop as the service was told to take it: true only when it
// reached `done`; a pending one is a failure for the caller, as the real
// machine's bounded wait reports it.
bool react(FakeService& s, ServiceReaction reaction, ServiceState done, ServiceState pending) {
    switch (reaction) {
    case ServiceReaction::Succeed:
        s.state = done;
        return true;
    case ServiceReaction::StayPending:
        s.state = pending;
        return false;
    case ServiceReaction::Fail:
        return false;
    }
    return false;
}

} // namespace

FakeService* FakeServices::findLocked(const std::string& keyName) {
    if (!available_) return nullptr;
    auto it = services_.find(ansiUpperCase(keyName));
    return it == services_.end() ? nullptr : &it->second;
}

std::optional<std::vector<ServiceStatusEntry>> FakeServices::list() {
    std::lock_guard lock(mutex_);
    if (!available_) return std::nullopt;
    std::vector<ServiceStatusEntry> out;
    for (const auto& [k, s] : services_) {
        if (!(s.serviceType & ServiceType::Win32)) continue;
        out.push_back({s.keyName, s.displayName, s.state, s.serviceType});
    }
    return out;
}

std::optional<std::string> FakeServices::keyName(const std::string& displayName) {
    std::lock_guard lock(mutex_);
    if (!available_) return std::nullopt;
    for (const auto& [k, s] : services_)
        if (sameText(s.displayName, displayName)) return s.keyName;
    return std::nullopt;
}

std::optional<ServiceConfig> FakeServices::config(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    FakeService* s = findLocked(keyName);
    if (!s || s->readError != ServiceReadError::None) return std::nullopt;
    return ServiceConfig{s->binaryPath, s->startType, s->serviceType, s->displayName};
}

std::optional<ServiceState> FakeServices::state(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    FakeService* s = findLocked(keyName);
    if (!s || s->readError == ServiceReadError::CannotOpen || !s->stateReadable)
        return std::nullopt;
    return s->state;
}

bool FakeServices::start(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    calls_.push_back("start " + keyName);
    FakeService* s = findLocked(keyName);
    if (!s || s->startType == StartType::Disabled || s->state != ServiceState::Stopped)
        return false;
    return react(*s, s->onStart, ServiceState::Running, ServiceState::StartPending);
}

bool FakeServices::stop(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    calls_.push_back("stop " + keyName);
    FakeService* s = findLocked(keyName);
    if (!s || s->state == ServiceState::Stopped || s->state == ServiceState::StopPending)
        return false;
    return react(*s, s->onStop, ServiceState::Stopped, ServiceState::StopPending);
}

ServiceDetails FakeServices::details(const std::string& keyName) {
    std::lock_guard lock(mutex_);
    ServiceDetails d;
    FakeService* s = findLocked(keyName);
    if (!s) {
        d.error = ServiceReadError::CannotOpen;
        return d;
    }
    d.error = s->readError;
    if (d.error != ServiceReadError::None) return d;
    d.config = ServiceConfig{s->binaryPath, s->startType, s->serviceType, s->displayName};
    if (s->stateReadable) d.state = s->state;
    return d;
}

bool FakeServices::setStartType(const std::string& keyName, StartType type) {
    std::lock_guard lock(mutex_);
    calls_.push_back("config " + keyName + " " + std::to_string(static_cast<int>(type)));
    FakeService* s = findLocked(keyName);
    if (!s || !s->canReconfigure) return false;
    s->startType = type;
    if (registry_)
        registry_->writeDWord(RootKey::LocalMachine, std::string(ServicesKey) + "\\" + s->keyName,
                              "Start", static_cast<std::uint32_t>(type));
    return true;
}

std::optional<std::string> FakeServices::fileVersionValue(const std::string& path,
                                                          const std::string& name) {
    std::lock_guard lock(mutex_);
    auto f = versions_.find(ansiUpperCase(path));
    if (f == versions_.end()) return std::nullopt;
    auto v = f->second.find(ansiUpperCase(name));
    if (v == f->second.end()) return std::nullopt;
    return v->second;
}

void FakeServices::writeKey(const FakeService& s) {
    if (!registry_) return;
    const std::string key = std::string(ServicesKey) + "\\" + s.keyName;
    registry_->removeTree(RootKey::LocalMachine, key);
    registry_->writeDWord(RootKey::LocalMachine, key, "Type", s.serviceType);
    registry_->writeDWord(RootKey::LocalMachine, key, "Start",
                          static_cast<std::uint32_t>(s.startType));
    registry_->writeDWord(RootKey::LocalMachine, key, "ErrorControl", 1);
    if (!s.binaryPath.empty())
        registry_->writeString(RootKey::LocalMachine, key, "ImagePath", s.binaryPath,
                               ValueType::ExpandString);
    registry_->writeString(RootKey::LocalMachine, key, "DisplayName", s.displayName);
    if (s.serviceType & ServiceType::Win32)
        registry_->writeString(RootKey::LocalMachine, key, "ObjectName", "LocalSystem");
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
}

void FakeServices::clear() {
    std::lock_guard lock(mutex_);
    for (const auto& [k, s] : services_)
        deleteKey(s.keyName);
    services_.clear();
}

void FakeServices::restartManager() {
    std::lock_guard lock(mutex_);
    if (!registry_) return;
    std::map<std::string, FakeService> loaded;
    const auto keys = registry_->subKeys(RootKey::LocalMachine, ServicesKey);
    for (const std::string& name : keys.value_or(std::vector<std::string>{})) {
        const std::string key = std::string(ServicesKey) + "\\" + name;
        const auto type = registry_->readDWord(RootKey::LocalMachine, key, "Type");
        if (!type) continue; // not a service (a parameters-only key)
        FakeService s;
        auto known = services_.find(ansiUpperCase(name));
        if (known != services_.end()) s = known->second;
        s.keyName = name;
        s.serviceType = *type;
        s.startType = static_cast<StartType>(
            registry_->readDWord(RootKey::LocalMachine, key, "Start").value_or(3));
        s.binaryPath = registry_->readString(RootKey::LocalMachine, key, "ImagePath").value_or("");
        // Without a display name a service shows its key name.
        s.displayName =
            registry_->readString(RootKey::LocalMachine, key, "DisplayName").value_or(name);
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
}

void FakeServices::setState(const std::string& keyName, ServiceState state) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(ansiUpperCase(keyName));
    if (it != services_.end()) it->second.state = state;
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
