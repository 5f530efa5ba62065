#pragma once
// The task manager's lines for the full report log and its "End Task".

#include "engine/protection.h"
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

// For each ticked process in order: asks every process of its file name to
// end (all instances, ticked or not; failures pass in silence) and, with
// `deleteFiles`, deletes the file right after when it is present, without
// waiting for the processes to end: a file still held fails and goes to
// `notDeleted`, and the next one follows. The program's own process and a
// critical one are refused (`refused` gets why): nothing of theirs is ended
// or deleted. The program's own files (`programFolder` and below) and
// protected system objects are never deleted; they go to `notDeleted`.
void EndTasks(Machine& machine, const std::vector<RunningProcess>& ticked, bool deleteFiles,
              const std::string& programFolder,
              const std::function<void(const std::string& path)>& notDeleted,
              const std::function<void(const std::string& path, Protection why)>& refused);

} // namespace vq
