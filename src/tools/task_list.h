#pragma once
// The task manager's lines for the full report log and its "End Task".

#include "system/process_list.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class Machine;
class MessageTable;

// "Running processes: (N)", one line per process path (each also given to
// `status` as it is written), then an empty line.
void WriteTaskListReport(const std::vector<RunningProcess>& processes, const MessageTable& messages,
                         const std::function<void(const std::string&)>& line,
                         const std::function<void(const std::string&)>& status);

// For each path in order: ends every process of its file name (all
// instances, ticked or not; failures pass in silence), then, with
// `deleteFiles`, deletes the file when it is present. The deletion does not
// wait for the process to end: a file still locked fails and goes to
// `notDeleted`, and the next path follows. The program's own files
// (`programFolder` and below, its executable) and protected system objects
// (ProtectedObjects) are never deleted; they go to `notDeleted` too. No
// critical process and not the program itself is ended.
void EndTasks(Machine& machine, const std::vector<std::string>& paths, bool deleteFiles,
              const std::string& programFolder,
              const std::function<void(const std::string& path)>& notDeleted);

} // namespace vq
