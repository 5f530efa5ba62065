/*
 * Turns each running process into one unticked list row: its path as caption, one empty sub-item,
 * and its process id as the row's data.
 */
#include "tools/process_rows.h"

namespace vq {

std::vector<ListRow> processRows(const std::vector<RunningProcess>& processes) {
    std::vector<ListRow> rows;
    rows.reserve(processes.size());
    for (const RunningProcess& process : processes) {
        ListRow row;
        row.caption = process.path;
        row.subItems = {""};
        row.data = static_cast<std::intptr_t>(process.pid);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vq
