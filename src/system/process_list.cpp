/*
 * Rebuilds the task list from one snapshot, keeping the entries whose text names a present file;
 * the old list is replaced only once the new one is built.
 */
#include "system/process_list.h"

#include "engine/file_presence.h"
#include "engine/process_listing.h"
#include "platform/machine.h"

#include <utility>

namespace vq {

const std::vector<RunningProcess>& ProcessList::refresh() {
    std::vector<RunningProcess> found;
    for (ProcessLine& line : ListProcesses(machine_.processes(), true)) {
        if (!FilePresent(machine_.files(), line.text)) continue;
        found.push_back({line.pid, std::move(line.text)});
    }
    processes_ = std::move(found);
    return processes_;
}

} // namespace vq
