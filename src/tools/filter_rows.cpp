/*
 * Turns keyboard filters and INI autostart lines into list rows. Each list shows a single
 * placeholder row with its own text when it has nothing to list.
 */
#include "tools/filter_rows.h"

namespace vq {

namespace {

// A row has no sub-items and no tick unless they are given.
ListRow row(std::string caption, std::vector<std::string> subItems = {}, bool checked = false) {
    ListRow r;
    r.caption = std::move(caption);
    r.subItems = std::move(subItems);
    r.checked = checked;
    return r;
}

} // namespace

std::vector<ListRow> keyboardFilterRows(const std::vector<KeyboardFilter>& filters) {
    // The placeholder has no "Path" sub-item, which is how callers can tell it from a real filter
    // row.
    if (filters.empty()) return {row(NoKeyboardFilterText)};
    std::vector<ListRow> rows;
    rows.reserve(filters.size());
    for (const KeyboardFilter& filter : filters)
        rows.push_back(row(filter.name, {filter.driverFile}));
    return rows;
}

std::vector<ListRow> iniRows(const std::vector<IniAutostart>& lines) {
    if (lines.empty()) return {row(NoAdditionalDriverText)};
    std::vector<ListRow> rows;
    rows.reserve(lines.size());
    for (const IniAutostart& line : lines)
        rows.push_back(row(line.line, {}, line.active));
    return rows;
}

} // namespace vq
