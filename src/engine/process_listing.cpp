/*
 * Turns the process list into display lines, one per listed process in list order. Each name is
 * replaced with its image path when full paths are asked for and the path can be read.
 */
#include "engine/process_listing.h"

#include "platform/processes.h"

namespace vq {

std::vector<ProcessLine> ListProcesses(Processes& processes, bool fullPaths) {
    std::vector<ProcessLine> lines;
    // A snapshot that cannot be taken lists nothing.
    for (const ProcessEntry& entry : processes.list().valueOr({})) {
        ProcessLine line{entry.pid, entry.exeName};
        // Process 0 gets a fixed label and is never asked for a path.
        if (entry.pid == 0) {
            line.text = "System Idle Process";
        } else if (fullPaths) {
            if (Result<std::string> path = processes.imagePath(entry.pid))
                line.text = std::move(*path);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace vq
