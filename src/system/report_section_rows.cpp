/*
 * Copies the system lists into the rows the full report log prints, each in its source order
 * except the services, which follow the sorted list order. Startup entries, INI lines and keyboard
 * filters are copied field for field. Services go through serviceColumns, so a failed read shows
 * its reason.
 */
#include "system/report_section_rows.h"

#include <utility>

namespace vq {

namespace {

// Missing columns read as empty: a service whose read failed has only one or two columns, so its
// status comes out empty and its reason takes the path's place.
std::string column(const std::vector<std::string>& columns, std::size_t index) {
    return index < columns.size() ? columns[index] : std::string();
}

std::vector<std::string> iniTexts(const std::vector<IniAutostart>& lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const IniAutostart& line : lines)
        texts.push_back(line.line);
    return texts;
}

} // namespace

SystemSectionRows SystemSectionRowsFrom(
    std::vector<std::string> snapshot, const std::vector<StartupFolderEntry>& startupFolder,
    const std::vector<IniAutostart>& winIni, const std::vector<IniAutostart>& systemIni,
    const std::vector<KeyboardFilter>& keyboardFilters, ServiceListing listing,
    const std::vector<ServiceRecord>& services, const std::string& listFailedText) {
    SystemSectionRows rows;
    rows.snapshot = std::move(snapshot);
    for (const StartupFolderEntry& entry : startupFolder)
        rows.startupFolder.push_back({entry.name, entry.target});
    rows.winIni = iniTexts(winIni);
    rows.systemIni = iniTexts(systemIni);
    for (const KeyboardFilter& filter : keyboardFilters)
        rows.keyboardDrivers.push_back({filter.name, filter.driverFile});
    if (listing != ServiceListing::Listed) {
        // A single row with an empty name and status carries the reason there are no services.
        rows.services.push_back({"", "", serviceListingText(listing, listFailedText)});
        return rows;
    }
    for (const ServiceRecord* service : servicesInListOrder(services)) {
        const std::vector<std::string> columns = serviceColumns(*service);
        rows.services.push_back({service->displayName, column(columns, 1), column(columns, 0)});
    }
    return rows;
}

} // namespace vq
