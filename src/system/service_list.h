#pragma once
// The service manager's list: every Win32 service with its program, state
// and start type, and whether its program names Microsoft as its maker.

#include "platform/services.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

class Machine;

// One service as the service manager lists it.
struct ServiceRecord {
    std::string displayName;
    std::string keyName; // "" when the lookup by display name failed
    // How far reading the service got; the fields below hold only when None.
    ServiceReadError error = ServiceReadError::None;
    std::string binaryPath;            // as configured: quotes and arguments included
    std::optional<ServiceState> state; // nullopt when the status query failed
    StartType startType = StartType::Manual;
    // False when the copyright text of the code the service runs does not
    // name Microsoft (or the file or its version strings are missing): its
    // program, or for a service hosted by svchost.exe its service DLL. A
    // service without a program path counts as Microsoft's.
    bool microsoft = true;
};

enum class ServiceListing {
    Listed,
    ListFailed, // the service manager could not be opened or enumerated
    NotNt,      // the Windows 9x family has no services
};

class ServiceList {
  public:
    explicit ServiceList(Machine& machine) : machine_(machine) {}

    // Reads every service afresh, in the order the service manager lists
    // them; a service that cannot be read completely stays in the list with
    // the step that failed.
    ServiceListing refresh();
    ServiceListing listing() const { return listing_; }
    const std::vector<ServiceRecord>& services() const { return services_; }

  private:
    ServiceRecord read(const ServiceStatusEntry& entry);
    bool namesMicrosoft(const std::string& keyName, const std::string& binaryPath);

    Machine& machine_;
    ServiceListing listing_ = ServiceListing::ListFailed;
    std::vector<ServiceRecord> services_;
};

// What the service lists show of a service after its name: path, status,
// start type and key name; for a service that could not be read, why (and
// the key name when it was found).
std::vector<std::string> serviceColumns(const ServiceRecord& service);
const char* serviceStatusText(std::optional<ServiceState> state);
const char* serviceStartTypeText(StartType type);
// The services in the order the sorted lists show them: by display name
// without case, equal names as listed.
std::vector<const ServiceRecord*> servicesInListOrder(const std::vector<ServiceRecord>& services);
// The one text a list shows when there is no service to list ("" when listed).
std::string serviceListingText(ServiceListing listing, const std::string& listFailedText);

// The program file of a configured binary path: trimmed, an opening quote
// dropped; then cut at the closing quote, else after ".exe", else at the
// first blank with ".exe" appended.
std::string ServiceImagePath(const std::string& binaryPath);
// The same cut; a cut at the blank appends ".exe" only with `exeAtBlank`.
std::string ServiceProgramPart(const std::string& binaryPath, bool exeAtBlank);

// The file whose maker a service is judged by ("" without a program path):
// the program cut out of the binary path, or, when that program is
// svchost.exe, the "ServiceDll" of the service's Parameters key; variables
// expanded, a system-folder path as this program reaches the real file.
std::string serviceCodeFile(Machine& machine, const std::string& keyName,
                            const std::string& binaryPath);

// The version strings read in their order up to "LegalCopyright": a string
// counts only when every one before it exists.
std::string legalCopyrightOf(Services& services, const std::string& path);

} // namespace vq
