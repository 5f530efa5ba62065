#include "tools/service_rows.h"

#include "base/ansi_text.h"

#include <algorithm>

namespace vq {

void addServiceColumns(ListView& list) {
    list.addColumn("Name", 150);
    list.addColumn("Path", 265);
    list.addColumn("Status", 60);
    list.addColumn("StartupType", 85);
}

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

namespace {

ListRow serviceRow(const ServiceRecord& service, ServiceIcons icons) {
    ListRow row;
    row.caption = service.displayName;
    if (icons == ServiceIcons::ByMaker) row.imageIndex = ServiceIcon;
    switch (service.error) {
    case ServiceReadError::CannotOpen:
        row.subItems = {"Can not open service!"};
        return row;
    case ServiceReadError::CannotGetInfo:
        row.subItems = {"Can not get information!"};
        return row;
    case ServiceReadError::CannotQueryInfo:
        row.subItems = {"Can not query information!", service.keyName};
        return row;
    case ServiceReadError::None:
        break;
    }
    row.subItems = {service.binaryPath, serviceStatusText(service.state),
                    serviceStartTypeText(service.startType), service.keyName};
    if (icons == ServiceIcons::ByMaker && !service.microsoft)
        row.imageIndex = NonMicrosoftServiceIcon;
    return row;
}

ListRow placeholderRow(std::string text) {
    ListRow row;
    row.subItems = {std::move(text)};
    return row;
}

} // namespace

std::vector<ListRow> serviceRows(ServiceListing listing, const std::vector<ServiceRecord>& services,
                                 ServiceIcons icons, const std::string& listFailedText) {
    switch (listing) {
    case ServiceListing::NotNt:
        return {placeholderRow("For Windows NT/2000/XP only!")};
    case ServiceListing::ListFailed:
        return {placeholderRow(listFailedText)};
    case ServiceListing::Listed:
        break;
    }
    std::vector<ListRow> rows;
    rows.reserve(services.size());
    for (const ServiceRecord& service : services)
        rows.push_back(serviceRow(service, icons));
    // A sorted list view compares captions without case.
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
        return compareText(a.caption, b.caption) < 0;
    });
    return rows;
}

} // namespace vq
