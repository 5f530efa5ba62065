/*
 * Reads services from the Services key of HKLM's SYSTEM branch through the Registry interface.
 * read() turns one subkey's values into a Service, and readAll() reads every subkey, skips those
 * that are no service, and rebuilds the display-name map under the mutex. The public queries each
 * read the registry again, so they see changes made since the last call. Only keyName() uses the
 * map, and it checks each hit against the key. State is always Stopped, start and stop get fixed
 * codes, and the only change made is setStartType()'s write of Start.
 */
#include "platform/offline/offline_services.h"

#include "base/ansi_text.h"
#include "platform/pe_version.h"
#include "platform/registry.h"

#include <functional>
#include <set>

namespace vq {

namespace {

// Every service key is a direct subkey of this one; read() appends a single name to it.
const std::string ServicesKey = "SYSTEM\\CurrentControlSet\\Services";
// Dependency chains deeper than this are cut (a crafted hive could chain
// thousands of services).
constexpr int MaxDependencyDepth = 256;

// Every entry is Stopped, since nothing runs offline.
ServiceStatusEntry entryOf(const std::string& keyName, const ServiceConfig& config) {
    return ServiceStatusEntry{keyName, config.displayName, ServiceState::Stopped,
                              config.serviceType};
}

// True when either driver bit is set in the stored Type; setStartType() uses it to allow boot and
// system start.
bool isDriver(std::uint32_t type) {
    return (type & (ServiceType::KernelDriver | ServiceType::FileSystemDriver)) != 0;
}

} // namespace

OfflineServices::OfflineServices(Registry& registry, Files& files)
    : registry_(registry), files_(files) {}

Result<OfflineServices::Service> OfflineServices::read(const std::string& keyName) {
    // A backslash would let the name reach a key deeper than one level below Services, so such
    // names are refused before any lookup.
    if (keyName.empty() || keyName.find('\\') != std::string::npos)
        return Failure{WinError::InvalidName};
    auto values = registry_.readValues(RootKey::LocalMachine, ServicesKey + "\\" + keyName);
    if (!values) {
        // A missing key means there is no such service; any other failure passes through
        // unchanged.
        if (values.error() == WinError::FileNotFound) return Failure{WinError::ServiceDoesNotExist};
        return values.failure();
    }
    Service s;
    // As asked; a listing asks with the stored names.
    s.keyName = keyName;
    bool typed = false;
    std::optional<std::string> display;
    // Value names compare without case. A Type, Start or ErrorControl that is no DWORD is ignored,
    // while an ImagePath or DependOnService of the wrong kind reads as empty. For a repeated name,
    // the last one that is read wins.
    for (const NamedValue& v : *values) {
        if (sameText(v.name, "Type")) {
            if (auto type = Registry::dwordOf(v.value)) {
                s.config.serviceType = *type;
                typed = true;
            }
        } else if (sameText(v.name, "Start")) {
            if (auto start = Registry::dwordOf(v.value))
                s.config.startType = static_cast<StartType>(*start);
        } else if (sameText(v.name, "ErrorControl")) {
            if (auto control = Registry::dwordOf(v.value)) s.config.errorControl = *control;
        } else if (sameText(v.name, "ImagePath")) {
            s.config.binaryPath = Registry::stringOf(v.value).valueOr("");
        } else if (sameText(v.name, "DisplayName")) {
            display = Registry::stringOf(v.value).optional();
        } else if (sameText(v.name, "DependOnService")) {
            s.dependsOn = Registry::multiStringOf(v.value).valueOr({});
        }
    }
    // A key without a type (a driver's parameters, a removed service's
    // leftovers) is no service.
    if (!typed) return Failure{WinError::ServiceDoesNotExist};
    // An empty or missing DisplayName falls back to the key name as asked, so key "Foo" with
    // DisplayName "" shows as "Foo".
    s.config.displayName = display && !display->empty() ? *display : keyName;
    return s;
}

Result<std::vector<OfflineServices::Service>> OfflineServices::readAll() {
    auto names = registry_.subKeys(RootKey::LocalMachine, ServicesKey);
    if (!names) return names.failure();
    std::vector<Service> all;
    std::map<std::string, std::string> byDisplayName;
    for (const std::string& name : *names) {
        auto s = read(name);
        // Subkeys that are no service or cannot be read are skipped, so they do not fail the whole
        // listing.
        if (!s) continue;
        // The first of services sharing a display name, as a walk finds it.
        byDisplayName.emplace(ansiUpperCase(s->config.displayName), s->keyName);
        all.push_back(std::move(*s));
    }
    // The lock covers only the swap, so the registry reads run unlocked and a concurrent keyName()
    // sees either the old map or the new one.
    std::lock_guard lock(mutex_);
    byDisplayName_ = std::move(byDisplayName);
    return all;
}

Result<std::vector<ServiceStatusEntry>> OfflineServices::list() {
    auto all = readAll();
    if (!all) return all.failure();
    std::vector<ServiceStatusEntry> out;
    for (const Service& s : *all)
        if (s.config.serviceType & ServiceType::Win32) out.push_back(entryOf(s.keyName, s.config));
    return out;
}

Result<std::string> OfflineServices::keyName(const std::string& displayName) {
    std::optional<std::string> known;
    {
        std::lock_guard lock(mutex_);
        auto found = byDisplayName_.find(ansiUpperCase(displayName));
        if (found != byDisplayName_.end()) known = found->second;
    }
    // The cached key is read again and its display name compared again, because the service may
    // have been renamed or removed since the map was built.
    if (known) {
        auto s = read(*known);
        if (s && sameText(s->config.displayName, displayName)) return *known;
    }
    // A miss or a stale hit falls back to a full scan, which also refreshes the map; the first
    // service in registry order with that name wins.
    auto all = readAll();
    if (!all) return all.failure();
    for (const Service& s : *all)
        if (sameText(s.config.displayName, displayName)) return s.keyName;
    return Failure{WinError::ServiceDoesNotExist};
}

Result<ServiceConfig> OfflineServices::config(const std::string& keyName) {
    auto s = read(keyName);
    if (!s) return s.failure();
    return s->config;
}

Result<ServiceState> OfflineServices::state(const std::string& keyName) {
    auto s = read(keyName);
    if (!s) return s.failure();
    // The key is read only so that a missing service gives the same errors as config().
    return ServiceState::Stopped;
}

ServiceDetails OfflineServices::details(const std::string& keyName) {
    ServiceDetails d;
    auto s = read(keyName);
    if (!s) {
        d.error = ServiceReadError::CannotOpen;
        d.errorCode = s.error();
        return d;
    }
    d.config = s->config;
    d.state = ServiceState::Stopped;
    return d;
}

Status OfflineServices::requestStart(const std::string& keyName) {
    auto s = read(keyName);
    if (!s) return s.failure();
    // Disabled is checked first so the answer matches a running Windows; any other service still
    // cannot start here.
    if (s->config.startType == StartType::Disabled) return Failure{WinError::ServiceDisabled};
    return Failure{WinError::InvalidFunction};
}

Status OfflineServices::requestStop(const std::string& keyName) {
    auto s = read(keyName);
    if (!s) return s.failure();
    return Failure{WinError::ServiceNotActive};
}

Status OfflineServices::setStartType(const std::string& keyName, StartType type) {
    // The service is read first, so a missing key gives ServiceDoesNotExist before the start type
    // is checked.
    auto s = read(keyName);
    if (!s) return s.failure();
    const auto value = static_cast<std::uint32_t>(type);
    if (value > static_cast<std::uint32_t>(StartType::Disabled))
        return Failure{WinError::InvalidParameter};
    // Only drivers start with the boot loader or the kernel.
    if (value < static_cast<std::uint32_t>(StartType::Automatic) &&
        !isDriver(s->config.serviceType))
        return Failure{WinError::InvalidParameter};
    // Only Start is written; the registry's own failure is returned as it is.
    return registry_.writeDWord(RootKey::LocalMachine, ServicesKey + "\\" + keyName, "Start",
                                value);
}

Result<std::vector<ServiceStatusEntry>> OfflineServices::dependents(const std::string& keyName,
                                                                    bool runningOnly) {
    auto self = read(keyName);
    if (!self) return self.failure();
    std::vector<ServiceStatusEntry> out;
    // Nothing runs offline, so asking only for running dependents gives an empty list once the
    // service is known to exist.
    if (runningOnly) return out;
    auto all = readAll();
    if (!all) return all.failure();
    // Depth first: a dependent's own dependents go before it; each service
    // once, however many paths lead to it.
    std::set<std::string> visited{ansiUpperCase(keyName)};
    // Post-order: if B depends on A and C on B, walk(A) marks B, walks B to push C, then pushes B,
    // giving C, B. The visited set, seeded with the starting key, stops cycles and repeats.
    std::function<void(const std::string&, int)> walk = [&](const std::string& needed, int depth) {
        // Deeper chains are cut silently, and the dependents found so far are kept.
        if (depth >= MaxDependencyDepth) return;
        for (const Service& other : *all) {
            const std::string key = ansiUpperCase(other.keyName);
            if (visited.count(key)) continue;
            bool depends = false;
            for (const std::string& d : other.dependsOn)
                depends = depends || sameText(d, needed);
            if (!depends) continue;
            visited.insert(key);
            walk(other.keyName, depth + 1);
            out.push_back(entryOf(other.keyName, other.config));
        }
    };
    walk(keyName, 0);
    return out;
}

Result<std::string> OfflineServices::fileVersionValue(const std::string& path,
                                                      const std::string& name) {
    // Delegates to the PE version reader over files_; nothing is cached.
    return ReadFileVersionValue(files_, path, name);
}

bool OfflineServices::systemFileProtected(const std::string&) {
    return false;
}

} // namespace vq
