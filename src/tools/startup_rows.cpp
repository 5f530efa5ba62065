/*
 * Turns startup entries and Run values into list rows. Registry and folder entries get three
 * sub-items and an icon looked up by program path, and an empty entry list gives one placeholder
 * row captioned NoStartupProgramText. Run values give name and data only, with no placeholder.
 */
#include "tools/startup_rows.h"

namespace vq {

namespace {

std::vector<ListRow> placeholder() {
    ListRow row;
    row.caption = NoStartupProgramText;
    return {row};
}

} // namespace

std::vector<ListRow> startupRegistryRows(const std::vector<StartupEntry>& entries,
                                         const IconIndexFor& iconFor) {
    if (entries.empty()) return placeholder();
    std::vector<ListRow> rows;
    rows.reserve(entries.size());
    for (const StartupEntry& entry : entries) {
        ListRow row;
        row.caption = entry.name;
        row.subItems = {entry.command, startupLocation(entry), entry.executable};
        row.checked = entry.live;
        // The row data holds the liveness at build time as 1 or 0, apart from the tick the user
        // may change.
        row.data = entry.live ? 1 : 0;
        row.imageIndex = iconFor(entry.executable);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ListRow> startupFolderRows(const std::vector<StartupFolderEntry>& entries,
                                       const IconIndexFor& iconFor) {
    if (entries.empty()) return placeholder();
    std::vector<ListRow> rows;
    rows.reserve(entries.size());
    for (const StartupFolderEntry& entry : entries) {
        ListRow row;
        row.caption = entry.name;
        row.subItems = {entry.target, entry.label, entry.path};
        row.imageIndex = iconFor(entry.target);
        rows.push_back(std::move(row));
    }
    return rows;
}

// An empty value list gives no rows here, unlike the two entry functions above.
std::vector<ListRow> startupValueRows(const std::vector<StartupF>& values) {
    std::vector<ListRow> rows;
    rows.reserve(values.size());
    for (const StartupF& value : values) {
        ListRow row;
        row.caption = value.valueName;
        row.subItems = {value.valueData};
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vq
