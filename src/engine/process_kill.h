#pragma once
// Ending the running processes of a detected file, during a scan or a fix.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vq {

class Processes;

// A kill waits until each process has ended (a delete may follow at once),
// or only asks each to end and goes on (the task manager's "End Task").
enum class KillWait { UntilEnded, AskOnly };

// For the task list and the report manager, which end programs by name:
// terminates (exit code 0) every process whose executable file name, or
// whose whole executable text as listed, equals `name` (ASCII letters
// compared without case). The program's own process is never ended. Returns 1 when the last
// termination tried succeeded, -1 when it failed or none was tried (also when the list cannot be
// read). `ended`, when given, gets the number of processes ended. A process for which `spare` says
// true is left running (the scan spares ignored files).
int KillProcessesByName(Processes& processes, const std::string& name, std::size_t* ended = nullptr,
                        const std::function<bool(std::uint32_t pid)>& spare = {},
                        KillWait wait = KillWait::UntilEnded);

// Terminates (exit code 0) every process whose image is the file `path`
// itself: its full image path names the same file (compared as Windows
// compares paths); namesakes elsewhere keep running. A process whose
// image path cannot be read is left running, as is the program's own
// process. Results, `ended` and `spare` as for KillProcessesByName.
int KillProcessesOfFile(Processes& processes, const std::string& path, std::size_t* ended = nullptr,
                        const std::function<bool(std::uint32_t pid)>& spare = {});

} // namespace vq
