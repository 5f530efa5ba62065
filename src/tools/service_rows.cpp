/*
 * Builds the rows of a service list: the four column headers, one row per service in list order
 * with its sub-items from serviceColumns, and icons by maker when asked. A listing that is not
 * Listed becomes a single placeholder row instead.
 */
#include "tools/service_rows.h"

#include <utility>

namespace vq {

void addServiceColumns(ListView& list) {
    list.addColumn("Name", 130);
    list.addColumn("Path", 280);
    list.addColumn("Status", 60);
    list.addColumn("StartupType", 70);
}

namespace {

ListRow serviceRow(const ServiceRecord& service, ServiceIcons icons) {
    ListRow row;
    row.caption = service.displayName;
    row.subItems = serviceColumns(service);
    // With ByMaker, a service read without error whose record is not marked microsoft gets
    // NonMicrosoftServiceIcon, and any other gets ServiceIcon. With None, imageIndex keeps its
    // ListRow default.
    if (icons == ServiceIcons::ByMaker)
        row.imageIndex = service.error == ServiceReadError::None && !service.microsoft
                             ? NonMicrosoftServiceIcon
                             : ServiceIcon;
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
    if (listing != ServiceListing::Listed)
        return {placeholderRow(serviceListingText(listing, listFailedText))};
    std::vector<ListRow> rows;
    rows.reserve(services.size());
    for (const ServiceRecord* service : servicesInListOrder(services))
        rows.push_back(serviceRow(*service, icons));
    return rows;
}

} // namespace vq
