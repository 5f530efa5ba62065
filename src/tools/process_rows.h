#pragma once
// Rows of the task manager's list ("Task" column).

#include "system/process_list.h"
#include "ui/list_view.h"

#include <vector>

namespace vq {

// The path as caption and one empty sub-item; unticked; the process id as data.
std::vector<ListRow> processRows(const std::vector<RunningProcess>& processes);

} // namespace vq
