/*
 * Builds the service manager's list and the texts its columns show. ServiceList::refresh checks
 * the platform, enumerates the services and reads each one, looking up its key name, configuration
 * and state. It then judges the maker through serviceCodeFile, which cuts the program out of the
 * binary path (or, for svchost.exe, takes the ServiceDll), and legalCopyrightOf. The free
 * functions turn records into column texts and list order.
 */
#include "system/service_list.h"

#include "base/ansi_text.h"
#include "engine/environment_text.h"
#include "engine/system_view.h"
#include "platform/machine.h"

#include <algorithm>
#include <utility>

namespace vq {

const char* serviceStatusText(std::optional<ServiceState> state) {
    if (!state) return "Unknown";
    switch (*state) {
    case ServiceState::Paused:
        return "Paused";
    case ServiceState::Running:
        return "Running";
    default:
        return "Stopped";
    }
}

const char* serviceStartTypeText(StartType type) {
    switch (type) {
    case StartType::Disabled:
        return "Disabled";
    case StartType::Manual:
        return "Manual";
    default:
        return "Automatic"; // boot and system drivers too
    }
}

std::vector<std::string> serviceColumns(const ServiceRecord& service) {
    // A failed read yields fewer columns: one for CannotOpen and CannotGetInfo, and two for
    // CannotQueryInfo, so callers cannot assume four.
    switch (service.error) {
    case ServiceReadError::CannotOpen:
        return {"Can not open service!"};
    case ServiceReadError::CannotGetInfo:
        return {"Can not get information!"};
    case ServiceReadError::CannotQueryInfo:
        return {"Can not query information!", service.keyName};
    case ServiceReadError::None:
        break;
    }
    return {service.binaryPath, serviceStatusText(service.state),
            serviceStartTypeText(service.startType), service.keyName};
}

std::vector<const ServiceRecord*> servicesInListOrder(const std::vector<ServiceRecord>& services) {
    std::vector<const ServiceRecord*> ordered;
    ordered.reserve(services.size());
    for (const ServiceRecord& service : services)
        ordered.push_back(&service);
    // A sorted list view compares captions without case.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ServiceRecord* a, const ServiceRecord* b) {
                         return compareText(a->displayName, b->displayName) < 0;
                     });
    return ordered;
}

std::string serviceListingText(ServiceListing listing, const std::string& listFailedText) {
    switch (listing) {
    case ServiceListing::NotNt:
        return "For Windows NT/2000/XP only!";
    case ServiceListing::ListFailed:
        return listFailedText;
    case ServiceListing::Listed:
        break;
    }
    return "";
}

ServiceListing ServiceList::refresh() {
    services_.clear();
    const Result<VersionRecord> version = machine_.systemInfo().version();
    // GetVersion's high bit: Win32s and the 9x family.
    if (version && version->platformId != 2) return listing_ = ServiceListing::NotNt;
    Result<std::vector<ServiceStatusEntry>> entries = machine_.services().list();
    if (!entries) return listing_ = ServiceListing::ListFailed;
    services_.reserve(entries->size());
    for (const ServiceStatusEntry& entry : *entries)
        services_.push_back(read(entry));
    return listing_ = ServiceListing::Listed;
}

ServiceRecord ServiceList::read(const ServiceStatusEntry& entry) {
    Services& services = machine_.services();
    ServiceRecord record;
    record.displayName = entry.displayName;
    // A failed lookup leaves keyName empty, and details is still asked for that empty name.
    record.keyName = services.keyName(entry.displayName).valueOr("");
    const ServiceDetails details = services.details(record.keyName);
    record.error = details.error;
    // On a failed step the record keeps its defaults: empty path, no state, Manual and microsoft
    // true.
    if (record.error != ServiceReadError::None) return record;
    record.binaryPath = details.config.binaryPath;
    record.startType = details.config.startType;
    record.state = details.state;
    record.microsoft = namesMicrosoft(record.keyName, record.binaryPath);
    return record;
}

std::string serviceCodeFile(Machine& machine, const std::string& keyName,
                            const std::string& binaryPath) {
    SystemInfo& info = machine.systemInfo();
    std::string file = ServiceImagePath(binaryPath);
    if (file.empty()) return file;
    // A shared host runs the code of the DLLs its services name.
    if (sameText(extractFileName(expandEnvironmentText(info, file)), "svchost.exe") &&
        !keyName.empty()) {
        const std::string parameters =
            "SYSTEM\\CurrentControlSet\\Services\\" + keyName + "\\Parameters";
        const std::string dll =
            trim(machine.registry()
                     .readString(RootKey::LocalMachine, parameters, "ServiceDll")
                     .valueOr(""));
        if (!dll.empty()) file = dll;
    }
    return nativeSystemPath(info, expandEnvironmentText(info, file));
}

bool ServiceList::namesMicrosoft(const std::string& keyName, const std::string& binaryPath) {
    const std::string program = serviceCodeFile(machine_, keyName, binaryPath);
    if (program.empty()) return true;
    // Exact case, as the copyright line of Windows' own programs reads.
    return legalCopyrightOf(machine_.services(), program).find("Microsoft Corp") !=
           std::string::npos;
}

std::string ServiceProgramPart(const std::string& binaryPath, bool exeAtBlank) {
    std::string path = trim(binaryPath);
    // Example: "\"C:\Prog\a.exe\" -x" is cut at the closing quote to C:\Prog\a.exe; "C:\bin\tool
    // -x" gives "C:\bin\tool.exe" when exeAtBlank is set.
    if (!path.empty() && path.front() == '"') path = trim(path.substr(1));
    if (const std::size_t quote = path.find('"'); quote != std::string::npos)
        return path.substr(0, quote);
    // The ".exe" search is case-sensitive and comes before the blank test, so an unquoted path
    // with spaces still ends at its ".exe".
    if (const std::size_t exe = path.find(".exe"); exe != std::string::npos)
        return path.substr(0, exe + 4);
    if (const std::size_t blank = path.find(' '); blank != std::string::npos)
        return path.substr(0, blank) + (exeAtBlank ? ".exe" : "");
    return path;
}

std::string ServiceImagePath(const std::string& binaryPath) {
    return ServiceProgramPart(binaryPath, true);
}

std::string legalCopyrightOf(Services& services, const std::string& path) {
    static constexpr const char* Order[] = {"CompanyName", "FileDescription", "FileVersion",
                                            "InternalName", "LegalCopyright"};
    std::string value;
    for (const char* name : Order) {
        Result<std::string> read = services.fileVersionValue(path, name);
        if (!read) return {};
        value = std::move(*read);
    }
    return value;
}

} // namespace vq
