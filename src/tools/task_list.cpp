/*
 * Writes the task manager's report lines and ends ticked processes. EndTasks checks each process
 * against ProtectedObjects, then asks every process of its file name to end without waiting. When
 * asked, it then deletes the file unless its path is protected, and reports refusals and failed
 * deletions through the callbacks.
 */
#include "tools/task_list.h"

#include "base/ansi_text.h"
#include "engine/file_presence.h"
#include "engine/message_ids.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "platform/machine.h"
#include "shared/message_table.h"

namespace vq {

void WriteTaskListReport(const std::vector<RunningProcess>& processes, const MessageTable& messages,
                         const std::function<void(const std::string&)>& line,
                         const std::function<void(const std::string&)>& status) {
    // The message text opens the count and this line closes it: three processes give the message
    // text followed by "3)".
    line(messages[Msg::RunningProcesses] + std::to_string(processes.size()) + ")");
    for (const RunningProcess& process : processes) {
        if (status) status(process.path);
        line(process.path);
    }
    line("");
}

void EndTasks(Machine& machine, const std::vector<RunningProcess>& ticked, bool deleteFiles,
              const std::string& programFolder,
              const std::function<void(const std::string& path)>& notDeleted,
              const std::function<void(const std::string& path, Protection why)>& refused) {
    Files& files = machine.files();
    ProtectedObjects guard(machine, programFolder);
    for (const RunningProcess& process : ticked) {
        const std::string& path = process.path;
        if (const Protection why = guard.ofProcess(process.pid); why != Protection::None) {
            if (refused) refused(path, why);
            continue;
        }
        (void)KillProcessesByName(machine.processes(), extractFileName(path), nullptr,
                                  guard.spareProcesses(), KillWait::AskOnly);
        if (!deleteFiles || !FilePresent(files, path)) continue;
        // A protected path counts as not deleted; the && skips deleteFile, so the file is never
        // touched.
        const bool deleted = guard.ofPath(path) == Protection::None && files.deleteFile(path).ok();
        if (!deleted && notDeleted) notDeleted(path);
    }
}

} // namespace vq
